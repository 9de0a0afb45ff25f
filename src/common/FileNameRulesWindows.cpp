/*
 * Tells the user when a file name is a reserved Windows device name.
 */
#include "common/FileNameRules.h"

#include "common/WindowsPaths.h"

namespace lumo
{
juce::String reservedNameSentence (const juce::File& file)
{
    if (! windows::isReservedDeviceName (file.getFileName()))
        return {};
    // The device is the part before the first dot, in upper case: "nul.txt" names NUL.
    return "\"" + file.getFileName() + "\" cannot be used: Windows keeps the name "
           + file.getFileName().upToFirstOccurrenceOf (".", false, false).trimEnd().toUpperCase()
           + " for a device in every folder. Choose another name.";
}
} // namespace lumo
