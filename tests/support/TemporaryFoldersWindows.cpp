/*
 * Makes a fresh folder under the temporary folder on Windows, named from the prefix, the process
 * id and a random hex number.
 */
#include "support/TemporaryFolders.h"

#include "common/WindowsApi.h"
#include "common/WindowsPaths.h"

namespace lumo::test
{
juce::File uniqueTemporaryFolder (const juce::String& prefix)
{
    const auto parent = juce::File::getSpecialLocation (juce::File::tempDirectory);
    juce::Random random;
    juce::File candidate;
    // The loop stops as soon as the folder is made, or when making it fails for any reason other
    // than the name being taken.
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        candidate = parent.getChildFile (prefix + "-" + juce::String ((int) GetCurrentProcessId()) + "-"
                                         + juce::String::toHexString (random.nextInt64()));
        // CreateDirectory either makes the folder or fails: nobody else can have it afterwards.
        if (CreateDirectoryW (windows::widePath (candidate).c_str(), nullptr) || GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    // After 1000 taken names, the last candidate comes back unmade.
    return candidate;
}
} // namespace lumo::test
