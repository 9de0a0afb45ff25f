/*
 * Picks the settings folder on POSIX systems: XDG_CONFIG_HOME when it holds an absolute path,
 * otherwise ~/.config in the home folder, with the program's folder beneath.
 */
#include "settings/Settings.h"
#include "common/ProgramNames.h"

namespace lumo
{
juce::File Settings::defaultFolder()
{
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const auto base = juce::File::isAbsolutePath (configHome) ? juce::File (configHome)
                                                               : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
    return base.getChildFile (programnames::folder);
}
} // namespace lumo
