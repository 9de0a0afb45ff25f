/*
 * Shows each report as an asynchronous JUCE alert box, so notify returns at once rather than
 * waiting for the user to close it.
 */
#include "app/AlertWindowNotifier.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumo
{
void AlertWindowNotifier::notify (Kind kind, const juce::String& title, const juce::String& message)
{
    // Warnings get the warning icon; every other kind gets the info icon.
    juce::AlertWindow::showMessageBoxAsync (kind == Kind::warning ? juce::MessageBoxIconType::WarningIcon
                                                                  : juce::MessageBoxIconType::InfoIcon,
                                            title,
                                            message);
}
} // namespace lumo
