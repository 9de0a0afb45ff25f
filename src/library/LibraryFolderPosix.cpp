/*
 * Builds the default library path under XDG_DATA_HOME, or under ~/.local/share in the home folder
 * when that variable is not an absolute path.
 */
#include "library/LibraryFile.h"
#include "common/ProgramNames.h"

namespace lumo::library
{
juce::File defaultLibraryFile()
{
    juce::File base;
    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    if (juce::File::isAbsolutePath (xdg))
        base = juce::File (xdg);
    else
        base = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
    return base.getChildFile (programnames::folder).getChildFile ("library.sqlite");
}
} // namespace lumo::library
