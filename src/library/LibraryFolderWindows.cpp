#include "library/LibraryFile.h"

namespace lumo::library
{
// Beside the settings, in %APPDATA%\Lumo Manager: the roaming application data folder, as the
// environment names it (JUCE's user application data folder when it does not).
juce::File defaultLibraryFile()
{
    const auto appData = juce::SystemStats::getEnvironmentVariable ("APPDATA", {});
    const auto base = juce::File::isAbsolutePath (appData) ? juce::File (appData)
                                                            : juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    return base.getChildFile ("Lumo Manager").getChildFile ("library.sqlite");
}
} // namespace lumo::library
