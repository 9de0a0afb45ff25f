#include "settings/Settings.h"

namespace lumo
{
// %APPDATA%\Lumo Manager: the roaming application data folder, which JUCE asks Windows for.
juce::File Settings::defaultFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Lumo Manager");
}
} // namespace lumo
