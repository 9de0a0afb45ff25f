#include "library/LibraryFile.h"

namespace lumo::library
{
// Beside the settings, in %APPDATA%\Lumo Manager.
juce::File defaultLibraryFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Lumo Manager")
        .getChildFile ("library.sqlite");
}
} // namespace lumo::library
