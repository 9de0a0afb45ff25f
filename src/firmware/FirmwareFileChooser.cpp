/*
 * Asks the user, through a blocking JUCE file dialog, for one .syx file to send.
 */
#include "firmware/FirmwareFileChooser.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumo
{
std::optional<juce::File> chooseFirmwareFileWithDialog()
{
    juce::FileChooser chooser ("Choose Lumo Firmware Upgrade SysEx file to load",
                               juce::File::getCurrentWorkingDirectory(),
                               "*.syx");
    // False when the user dismisses the dialog.
    if (! chooser.browseForFileToOpen())
        return std::nullopt;
    return chooser.getResult();
}
} // namespace lumo
