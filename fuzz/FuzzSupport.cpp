#include "FuzzSupport.h"

#include "support/StandaloneJuce.h"

#include <memory>

#include <unistd.h>

namespace lumo::fuzz
{
void initialiseJuce()
{
    // Kept until the process ends: shutting JUCE down from a static destructor would run after
    // JUCE's own statics are gone.
    static auto* juce = new test::StandaloneJuce();
    juce::ignoreUnused (juce);
}

void writeScratch (const juce::File& file, const void* data, size_t size)
{
    // Unlike replaceWithData, an empty input gives an empty file, not a missing one.
    juce::FileOutputStream out (file);
    out.setPosition (0);
    out.truncate();
    out.write (data, size);
}

juce::File scratchFile (const char* name)
{
    juce::File shm ("/dev/shm");
    auto folder = (shm.isDirectory() ? shm : juce::File::getSpecialLocation (juce::File::tempDirectory))
                      .getChildFile ("lumo-fuzz-" + juce::String ((int) ::getpid()));
    folder.createDirectory();
    return folder.getChildFile (name);
}
} // namespace lumo::fuzz
