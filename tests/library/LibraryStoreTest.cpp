// Identity, names, sources, marks and deleting: what the library keeps of each patch it sees.

#include "library/Library.h"
#include "library/LibraryFixtures.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::library;
using namespace lumo::test;

namespace
{
// Each test builds its own library in a new temporary folder, so no sound, list or id carries over
// between tests. temp is declared before library because members are built in declaration order:
// the folder exists when the library opens its file, and the library is destroyed before the
// folder.
struct FreshLibrary
{
    TemporaryFolder temp;
    Library library { temp.file ("library.sqlite") };

    // Adds a batch of one sighting and fails the test, with the library's message, if the batch
    // did not succeed. When no patch comes back it returns a default AddedPatch instead of reading
    // an empty vector, so the test still reaches its own checks.
    AddedPatch add (const PatchBytes& patch, PatchSource source = {}, TimeMs time = 1000)
    {
        const auto result = library.add ({ PatchSighting::of (patch.data(), source, time) });
        EXPECT_TRUE (result.result.wasOk()) << result.result.getErrorMessage();
        return result.patches.empty() ? AddedPatch {} : result.patches.front();
    }
};

// Every name byte is set to a space first, so the bytes after the given ones hold the padding a
// stored name carries. The names used here are 13 bytes at most.
NameBytes nameBytes (std::initializer_list<int> bytes)
{
    NameBytes name;
    name.fill (' ');
    size_t i = 0;
    for (int b : bytes)
        name[i++] = (Byte) b;
    return name;
}
} // namespace

TEST (LibraryStore, ByteIdenticalPatchIsStoredOnceWithEverySource)
{
    FreshLibrary f;
    juce::Random random (1);
    const auto patch = randomPatch (random, "Warm Strings");

    // The same bytes arrive twice: first from a bank fetch at time 1000, then from a file, with
    // bank -1, at 2000.
    const auto first = f.add (patch, { SourceKind::bankFetch, 2, 17, {} }, 1000);
    const auto second = f.add (patch, { SourceKind::file, -1, 5, "/music/banks/Strings.syx" }, 2000);

    EXPECT_TRUE (first.newSound);
    EXPECT_FALSE (second.newSound);
    EXPECT_FALSE (second.newName);
    EXPECT_EQ (first.sound, second.sound);
    // An empty query counts every sound, so a count of one shows that the second sighting made no
    // sound of its own.
    EXPECT_EQ (f.library.count ({}), 1);

    const auto details = f.library.details (first.sound);
    ASSERT_TRUE (details);
    ASSERT_EQ (details->names.size(), 1u);
    // There is one name, since the bytes, name included, are identical. There are two sources,
    // listed in the order they were seen.
    ASSERT_EQ (details->sources.size(), 2u);
    EXPECT_EQ (details->sources[0].source.kind, SourceKind::bankFetch);
    EXPECT_EQ (details->sources[0].source.bank, 2);
    EXPECT_EQ (details->sources[0].source.slot, 17);
    EXPECT_EQ (details->sources[0].time, 1000);
    EXPECT_EQ (details->sources[1].source.kind, SourceKind::file);
    EXPECT_EQ (details->sources[1].source.bank, -1);
    EXPECT_EQ (details->sources[1].source.slot, 5);
    EXPECT_EQ (details->sources[1].source.path, "/music/banks/Strings.syx");
    // The row's last source follows the newest sighting (file, 2000), while firstSeen keeps the
    // earliest (1000).
    EXPECT_EQ (details->row.lastSourceKind, SourceKind::file);
    EXPECT_EQ (details->row.lastSourceTime, 2000);
    EXPECT_EQ (details->row.firstSeen, 1000);
}

TEST (LibraryStore, RenamedCopyIsOneSoundWithTwoNamesAndTheLatestShows)
{
    FreshLibrary f;
    juce::Random random (2);
    const auto patch = randomPatch (random, "Init Lead");

    const auto first = f.add (patch, { SourceKind::commit, 0, 3, {} }, 1000);
    // renamed changes only the name bytes, and the name is the one part of the bytes left out of a
    // sound. So this lands on the first sound, as a new name.
    const auto second = f.add (renamed (patch, "Screamer"), { SourceKind::addToLibrary }, 5000);

    EXPECT_EQ (first.sound, second.sound);
    EXPECT_TRUE (second.newName);
    const auto details = f.library.details (first.sound);
    ASSERT_TRUE (details);
    ASSERT_EQ (details->names.size(), 2u);
    EXPECT_EQ (details->names[0].text, "Init Lead");
    EXPECT_EQ (details->names[0].firstSeen, 1000);
    EXPECT_EQ (details->names[1].text, "Screamer");
    EXPECT_EQ (details->names[1].firstSeen, 5000);
    // The row shows the name seen last, and each source remembers the name it came under.
    EXPECT_EQ (details->row.name, "Screamer");
    EXPECT_EQ (details->sources[0].name, "Init Lead");
    EXPECT_EQ (details->sources[1].name, "Screamer");

    const auto patchBack = f.library.patch (first.sound);
    ASSERT_TRUE (patchBack);
    // Only the first numParameters bytes are compared, and they must be the renamed patch with
    // "Screamer" in it.
    EXPECT_TRUE (std::equal (patchBack->bytes.begin(), patchBack->bytes.begin() + PatchRecord::numParameters,
                             renamed (patch, "Screamer").begin()));
}

TEST (LibraryStore, ACategoryChangeMakesAnotherSound)
{
    // The category is part of the patch's bytes, and only the name is left out of a sound.
    FreshLibrary f;
    juce::Random random (3);
    auto patch = randomPatch (random, "Pluck");
    // The two patches differ only in the category byte, 4 and then 9, which the library reads as
    // Bass and Leads below.
    patch[PatchRecord::categoryIndex] = 4;
    const auto bass = f.add (patch);
    patch[PatchRecord::categoryIndex] = 9;
    const auto lead = f.add (patch);
    EXPECT_NE (bass.sound, lead.sound);
    EXPECT_EQ (f.library.row (bass.sound)->categoryName(), "Bass");
    EXPECT_EQ (f.library.row (lead.sound)->categoryName(), "Leads");
}

TEST (LibraryStore, NamesComeBackExactlyAsStored)
{
    FreshLibrary f;
    juce::Random random (4);
    // The names hold quotes, percent signs, underscores, a backslash, bytes above 0x7F and leading
    // spaces. These are characters that mean something in SQL strings and LIKE patterns, or that a
    // text conversion could alter.
    const std::vector<NameBytes> names {
        nameBytes ({ '"', 'Q', '"', '\'', 's', ' ', '1', '0', '0', '%', '_', '_', '%' }),
        nameBytes ({ 'C', 'a', 'f', 0xE9, ' ', 0xFF, 0x80, '\\', '%' }),
        nameBytes ({ ' ', ' ', 'x', ' ', ' ' }),
    };

    for (const auto& name : names)
    {
        auto patch = randomPatch (random, {});
        std::copy (name.begin(), name.end(), patch.begin() + PatchRecord::nameOffset);
        const auto added = f.add (patch);

        const auto back = f.library.patch (added.sound);
        ASSERT_TRUE (back);
        // The raw name bytes come back unchanged, padding included.
        EXPECT_TRUE (std::equal (name.begin(), name.end(), back->bytes.begin() + PatchRecord::nameOffset));
        const auto details = f.library.details (added.sound);
        ASSERT_TRUE (details);
        EXPECT_EQ (details->names.front().bytes, name);
        // The text is the decoded name with its trailing spaces trimmed, while bytes keeps them.
        EXPECT_EQ (details->names.front().text, nameFromBytes (name.data(), PatchRecord::nameLength).trimEnd());
    }

    // Only the second name holds the byte E9, so exactly one sound matches.
    SoundQuery query;
    query.text = juce::CharPointer_UTF8 ("CAF\xc3\x89"); // the byte E9 reads as é; case is ignored
    EXPECT_EQ (f.library.count (query), 1);
}

TEST (LibraryStore, MarksAndDeletingLeaveNothingBehind)
{
    FreshLibrary f;
    juce::Random random (5);
    const auto keep = f.add (randomPatch (random, "Keeper"));
    const auto doomedPatch = randomPatch (random, "Doomed");
    const auto doomed = f.add (doomedPatch);
    // A third sound whose name also contains "Doomed", so that a search after the delete must find
    // exactly this one.
    f.add (renamed (randomPatch (random, "x"), "Doomed Too"));

    juce::Result created = juce::Result::ok();
    const auto list = f.library.createList ("Live set", created);
    ASSERT_TRUE (created.wasOk());
    ASSERT_TRUE (f.library.addToList (list, { keep.sound, doomed.sound }).wasOk());

    EXPECT_TRUE (f.library.setFavourite ({ keep.sound }, true).wasOk());
    EXPECT_TRUE (f.library.setHidden ({ doomed.sound }, true).wasOk());
    EXPECT_TRUE (f.library.row (keep.sound)->favourite);
    EXPECT_TRUE (f.library.row (doomed.sound)->hidden);

    // The doomed sound is both in the list and hidden, and deleting it must remove it from both.
    ASSERT_TRUE (f.library.deleteSounds ({ doomed.sound }).wasOk());
    EXPECT_FALSE (f.library.row (doomed.sound));
    EXPECT_FALSE (f.library.details (doomed.sound));
    // The list keeps only the surviving entry.
    EXPECT_EQ (f.library.listSoundIds (list), std::vector<SoundId> { keep.sound });

    SoundQuery query;
    query.text = "Doomed";
    // The doomed sound was hidden, so includeHidden lets the count see it if anything of it were
    // left.
    query.includeHidden = true;
    EXPECT_EQ (f.library.count (query), 1) << "only \"Doomed Too\" is left";

    // A deleted sound seen again is a new sound.
    EXPECT_TRUE (f.add (doomedPatch).newSound);
}

TEST (LibraryStore, TheNewestSoundsIdIsNotGivenAgainAfterItIsDeleted)
{
    // A list, or anything else that keeps an id, must never come to mean another sound.
    FreshLibrary f;
    juce::Random random (6);
    const auto first = f.add (randomPatch (random, "Ana"));
    const auto newest = f.add (randomPatch (random, "Bea"));
    ASSERT_TRUE (f.library.deleteSounds ({ newest.sound }).wasOk());
    const auto next = f.add (randomPatch (random, "Cleo"));
    // The freed id is the largest yet, and the next sound still gets a larger one.
    EXPECT_GT (next.sound, newest.sound);

    // Not after the library is closed and opened again either.
    ASSERT_TRUE (f.library.deleteSounds ({ next.sound }).wasOk());
    // A second Library opens the same file while f.library is still open, and its ids must also
    // run on past the deleted ones.
    Library reopened (f.temp.file ("library.sqlite"));
    const auto later = reopened.add ({ PatchSighting::of (randomPatch (random, "Dee").data(), {}, 2000) });
    ASSERT_TRUE (later.result.wasOk());
    EXPECT_GT (later.patches[0].sound, next.sound);
    // The first sound is still there through the reopened library.
    EXPECT_TRUE (reopened.row (first.sound));
}

TEST (LibraryStore, ASourceSeenAgainIsCountedOnItsRow)
{
    FreshLibrary f;
    juce::Random random (7);
    const auto patch = randomPatch (random, "Init Patch");
    const PatchSource file { SourceKind::file, -1, 12, juce::CharPointer_UTF8 ("/m\xc3\xbcsic/Bank #1.syx") };
    const PatchSource fetch { SourceKind::bankFetch, 2, 12, {} };
    const PatchSource added { SourceKind::addToLibrary };
    // Seven imports of one folder, fetches, a few adds: four distinct sources (the file
    // under a second name is one more).
    for (TimeMs time = 1000; time <= 7000; time += 1000)
        f.add (patch, file, time);
    f.add (patch, fetch, 1500);
    f.add (patch, fetch, 2500);
    f.add (patch, added, 3000);
    f.add (patch, added, 300); // a clock put back: the first and last times stay in order
    // The same file under a new name is listed as a source of its own, as the fourth expected
    // entry shows.
    f.add (renamed (patch, "Init Patch 2"), file, 8000);

    // This third add-to-library sighting gives that source the times 3000, 300 and 9000, so its
    // first time is 300, its last 9000 and its count 3.
    const auto details = f.library.details (f.add (patch, added, 9000).sound);
    ASSERT_TRUE (details);
    struct Expected
    {
        SourceKind kind;
        const char* name;
        TimeMs first, last;
        int count;
    };
    // The entries are in ascending first time (300, 1000, 1500, 8000), which is the order details
    // gives back.
    const Expected expected[] = {
        { SourceKind::addToLibrary, "Init Patch", 300, 9000, 3 },
        { SourceKind::file, "Init Patch", 1000, 7000, 7 },
        { SourceKind::bankFetch, "Init Patch", 1500, 2500, 2 },
        { SourceKind::file, "Init Patch 2", 8000, 8000, 1 },
    };
    ASSERT_EQ (details->sources.size(), std::size (expected));
    for (size_t i = 0; i < std::size (expected); ++i)
    {
        SCOPED_TRACE (i);
        const auto& got = details->sources[i];
        EXPECT_EQ (got.source.kind, expected[i].kind);
        EXPECT_EQ (got.name, expected[i].name);
        EXPECT_EQ (got.time, expected[i].first);
        EXPECT_EQ (got.lastTime, expected[i].last);
        EXPECT_EQ (got.count, expected[i].count);
    }
    // The path, with its UTF-8 and '#', comes back as given.
    EXPECT_EQ (details->sources[1].source.path, file.path);
    EXPECT_EQ (details->sources[1].source.slot, 12);
    EXPECT_EQ (details->sources[2].source.bank, 2);
    EXPECT_EQ (details->row.lastSourceKind, SourceKind::addToLibrary);
    EXPECT_EQ (details->row.lastSourceTime, 9000);
}

TEST (LibraryStore, ASoundUnderManyNamesIsFoundByEachAndGoesWhole)
{
    // An init patch saved under many names: each name is searchable, by the index and by the
    // short search, and deleting the sound leaves none of them behind.
    FreshLibrary f;
    juce::Random random (8);
    const auto init = randomPatch (random, "Init");
    std::vector<PatchSighting> sightings;
    // Makes 300 names of one sound, and every seventh (Take 0, Take 7, ...) ends in a quoted q.
    // Slots wrap at 128 and times run from 1000 to 1299.
    for (int i = 0; i < 300; ++i)
        sightings.push_back (PatchSighting::of (renamed (init, "Take " + juce::String (i) + (i % 7 == 0 ? " \"q\"" : "")).data(),
                                                { SourceKind::file, -1, i % 128, "/banks/Inits.syx" }, 1000 + i));
    // Another sound, which the searches and the delete must leave alone.
    const auto other = f.add (randomPatch (random, "Something Else"));
    ASSERT_TRUE (f.library.add (sightings).result.wasOk());
    // Adding the first sighting again gives back the sound's id. It also makes "Take 0 \"q\"" the
    // name seen last, though its time of 1000 is the earliest.
    const auto sound = f.library.add ({ sightings[0] }).patches[0].sound;

    // Each text matches one name or many, but rows are sounds, so all matches fold into one row.
    // "e 15" matches only inside a word, and "\"q" carries an unbalanced quote.
    for (const char* text : { "take 299", "TAKE 0", "\"q\"", "e 15", "\"q" })
    {
        SoundQuery q;
        q.text = text;
        const auto rows = f.library.rows (q, 0, 10);
        ASSERT_EQ (rows.size(), 1u) << text;
        EXPECT_EQ (rows[0].id, sound) << text;
    }
    const auto details = f.library.details (sound);
    ASSERT_TRUE (details);
    EXPECT_EQ (details->names.size(), 300u);
    // The row shows the name of the sighting added last, at the re-add above.
    EXPECT_EQ (details->row.name, "Take 0 \"q\"");

    ASSERT_TRUE (f.library.deleteSounds ({ sound }).wasOk());
    // With the sound gone, none of its 300 names can be found, hidden or not.
    for (const char* text : { "take", "\"q" })
    {
        SoundQuery q;
        q.text = text;
        q.includeHidden = true;
        EXPECT_EQ (f.library.count (q), 0) << text;
    }
    // Only the other sound is left.
    EXPECT_EQ (f.library.count ({}), 1);
    EXPECT_TRUE (f.library.row (other.sound));
}
