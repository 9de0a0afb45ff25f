#include "support/TemporaryFolders.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace lumo::test
{
juce::File uniqueTemporaryFolder (const juce::String& prefix)
{
    const auto parent = juce::File::getSpecialLocation (juce::File::tempDirectory);
    juce::Random random;
    juce::File candidate;
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        candidate = parent.getChildFile (prefix + "-" + juce::String ((int) ::getpid()) + "-" + juce::String::toHexString (random.nextInt64()));
        // mkdir either makes the folder or fails: nobody else can have it afterwards.
        if (::mkdir (candidate.getFullPathName().toRawUTF8(), 0700) == 0 || errno != EEXIST)
            break;
    }
    return candidate;
}
} // namespace lumo::test
