// The folded texts short searches look through, shared by a process's connections: writes of
// this process are followed without reading every text again, and a search finds exactly what
// a connection reading the file afresh finds; a write by another process makes them load again.

#include "library/Library.h"
#include "library/LibraryFixtures.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::library;
using namespace lumo::test;

namespace
{
juce::StringArray namesFound (Library& library, const char* text)
{
    SoundQuery query;
    query.text = juce::String::fromUTF8 (text);
    juce::StringArray names;
    for (const auto& row : library.page (query, 0, 1000).rows)
        names.add (row.name);
    return names;
}

AddResult addNamed (Library& library, const std::vector<PatchBytes>& patches, TimeMs time)
{
    std::vector<PatchSighting> sightings;
    for (const auto& patch : patches)
        sightings.push_back (PatchSighting::of (patch.data(), { SourceKind::file, -1, -1, "/tmp/x.syx" }, time));
    auto added = library.add (sightings);
    EXPECT_TRUE (added.result.wasOk());
    return added;
}
} // namespace

TEST (SharedSearchTexts, WritesOfThisProcessAreFollowedAndSearchesFindWhatTheFileHolds)
{
    TemporaryFolder temp;
    const auto file = temp.file ("library.sqlite");
    const LibraryCopies copies;
    Library reader (file, copies), writer (file, copies);
    juce::Random random (7);

    auto tuba = randomPatch (random, "Tuba Ba");
    const auto first = addNamed (writer, { randomPatch (random, "Fat Bass"), randomPatch (random, "Pad"), tuba,
                                           randomPatch (random, juce::String::fromUTF8 ("Caf\xc3\xa9 Bass")), randomPatch (random, "Brass 2") },
                                 1000);
    addNamed (writer, { randomPatch (random, juce::String::fromUTF8 ("\xc3\x91" "andu \"Str\xc3\xadngs\" 50%")),
                        randomPatch (random, "Ring-Mod_*Lead*") },
              1500);
    // Short texts, and longer ones, which a connection whose copy is not loaded (the fresh one
    // here) finds through the trigram index and the loaded copy finds in memory.
    const char* searches[] = { "ba", "b", "s", "\xc3\xa9", "tu", "2", "q", "bass", "BAS", "caf\xc3\xa9 b", "ss 2", "horn s",
                               "\xc3\xb1" "and", "\"str\xc3\x8dngs\"", "50%", "-mod_*", "*lead*", "pad", "tuba ba", "xyz" };

    // Each step changes the library one way; after each, the shared copy (loaded once) and a
    // fresh connection agree on every search.
    const std::function<void()> steps[] = {
        [] {},
        [&] { addNamed (writer, { randomPatch (random, "Big Bass"), randomPatch (random, "Sub") }, 2000); },  // new sounds
        [&] { addNamed (writer, { renamed (tuba, "Horn Section") }, 3000); },                                  // a sound gains a name
        [&] { EXPECT_TRUE (writer.deleteSounds ({ first.patches[0].sound, first.patches[4].sound }).wasOk()); }, // sounds go
        [&] { addNamed (writer, { randomPatch (random, "Bassoon"), renamed (tuba, "Brass Tuba") }, 4000); },   // both at once
    };
    for (size_t step = 0; step < std::size (steps); ++step)
    {
        steps[step]();
        for (const auto* text : searches)
        {
            SCOPED_TRACE ("step " + std::to_string (step) + ", search \"" + text + "\"");
            Library fresh (file);
            EXPECT_EQ (namesFound (reader, text), namesFound (fresh, text));
        }
    }
    EXPECT_EQ (copies.searchTexts->timesLoaded(), 1) << "the writes were followed, not read again";
    EXPECT_TRUE (namesFound (reader, "ba").contains ("Bassoon"));
    EXPECT_TRUE (namesFound (reader, "Bassoo").contains ("Bassoon"));
    EXPECT_FALSE (namesFound (reader, "ba").contains ("Fat Bass"));

    // Another process writes: the copy cannot know what changed, and loads again.
    Library otherProcess (file);
    addNamed (otherProcess, { randomPatch (random, "Bass from elsewhere") }, 5000);
    EXPECT_TRUE (namesFound (reader, "ba").contains ("Bass from elsewhere"));
    EXPECT_EQ (copies.searchTexts->timesLoaded(), 2);
}
