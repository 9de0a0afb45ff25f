// Lists in the user's order, and what leaves the library as an editor bank or a bank file.

#include "library/Library.h"
#include "library/LibraryFixtures.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::library;
using namespace lumo::test;

namespace
{
struct LibraryWithSounds
{
    // Seed 31 and names "Sound 0" onward. Each sighting is a bank fetch at slot i % 128, so 130
    // sounds wrap back to slot 0. Each sighting also carries a distinct value, 1000 + i.
    explicit LibraryWithSounds (int n)
    {
        juce::Random random (31);
        std::vector<PatchSighting> sightings;
        for (int i = 0; i < n; ++i)
        {
            patches.push_back (randomPatch (random, "Sound " + juce::String (i)));
            sightings.push_back (PatchSighting::of (patches.back().data(), { SourceKind::bankFetch, 0, i % 128, {} }, 1000 + i));
        }
        // ids keeps the order of the sightings, so ids[i] is the sound made from patches[i].
        for (const auto& p : library.add (sightings).patches)
            ids.push_back (p.sound);
    }

    ListId makeList (const juce::String& name)
    {
        juce::Result result = juce::Result::ok();
        const auto id = library.createList (name, result);
        // A failure marks the test as failed but still returns the id, which is 0 when creation
        // failed.
        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        return id;
    }

    TemporaryFolder temp;
    // Declared after temp, so the folder outlives the library's file.
    Library library { temp.file ("library.sqlite") };
    std::vector<PatchBytes> patches;
    std::vector<SoundId> ids;
};
} // namespace

TEST (LibraryLists, KeepTheUsersOrder)
{
    LibraryWithSounds l (6);
    const auto live = l.makeList ("Live set");
    const auto& id = l.ids;

    ASSERT_TRUE (l.library.addToList (live, { id[3], id[1], id[4] }).wasOk());
    // id[1] is already in the list and 987654 names no sound; only id[0] is appended, giving the
    // order 3, 1, 4, 0.
    ASSERT_TRUE (l.library.addToList (live, { id[1], id[0], 987654 }).wasOk()) << "present and unknown sounds are passed over";
    EXPECT_EQ (l.library.listSoundIds (live), (std::vector<SoundId> { id[3], id[1], id[4], id[0] }));

    // The moved sounds keep their list order (3 before 0) and go in at index 1 of what remains. 1,
    // 4 becomes 1, 3, 0, 4.
    ASSERT_TRUE (l.library.moveInList (live, { id[0], id[3] }, 1).wasOk());
    EXPECT_EQ (l.library.listSoundIds (live), (std::vector<SoundId> { id[1], id[3], id[0], id[4] }));
    // A position past the end puts the sound last.
    ASSERT_TRUE (l.library.moveInList (live, { id[1] }, 99).wasOk());
    EXPECT_EQ (l.library.listSoundIds (live), (std::vector<SoundId> { id[3], id[0], id[4], id[1] }));

    ASSERT_TRUE (l.library.removeFromList (live, { id[0] }).wasOk());
    const auto rows = l.library.listSounds (live);
    ASSERT_EQ (rows.size(), 3u);
    EXPECT_EQ (rows[0].name, "Sound 3");
    EXPECT_EQ (rows[2].name, "Sound 1");
}

TEST (LibraryLists, CreateRenameDelete)
{
    LibraryWithSounds l (2);
    const auto basses = l.makeList ("Basses");
    const auto live = l.makeList ("Live set");
    l.library.addToList (basses, l.ids);

    juce::Result result = juce::Result::ok();
    // A failed creation returns 0 and leaves the reason in result.
    EXPECT_EQ (l.library.createList ("Basses", result), 0);
    EXPECT_TRUE (result.getErrorMessage().contains ("already a list named \"Basses\""));
    EXPECT_EQ (l.library.createList ("   ", result), 0);
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (l.library.renameList (live, "Basses").failed());
    EXPECT_TRUE (l.library.renameList (live, "Live set 'Friday' 100%").wasOk());
    // Renaming a list to the name it already has is not a clash.
    EXPECT_TRUE (l.library.renameList (basses, "Basses").wasOk()) << "its own name again";

    auto lists = l.library.lists();
    ASSERT_EQ (lists.size(), 2u);
    EXPECT_EQ (lists[0].name, "Basses");
    EXPECT_EQ (lists[0].size, 2);
    EXPECT_EQ (lists[1].name, "Live set 'Friday' 100%");

    ASSERT_TRUE (l.library.deleteList (basses).wasOk());
    EXPECT_EQ (l.library.lists().size(), 1u);
    EXPECT_EQ (l.library.count ({}), 2) << "deleting a list keeps its sounds";
    // The deleted list's id no longer accepts sounds.
    EXPECT_TRUE (l.library.addToList (basses, l.ids).failed());
}

TEST (LibraryLists, AListBecomesAnEditorBank)
{
    LibraryWithSounds l (3);
    const auto list = l.makeList ("Three");
    // The list order, not the order of the ids, decides the slots: ids[2] goes to slot 0.
    l.library.addToList (list, { l.ids[2], l.ids[0], l.ids[1] });

    const auto bank = l.library.bankFrom (l.library.listSoundIds (list));
    ASSERT_EQ (bank.patches.size(), 128u);
    EXPECT_EQ (bank.sounds, 3);
    EXPECT_EQ (bank.leftOut, 0);
    EXPECT_TRUE (std::equal (l.patches[2].begin(), l.patches[2].end(), bank.patches[0].bytes.begin()));
    EXPECT_TRUE (std::equal (l.patches[0].begin(), l.patches[0].end(), bank.patches[1].bytes.begin()));
    // Slots after the list's sounds are filled with the default patch, up to slot 127.
    EXPECT_TRUE (bank.patches[3].samePatchAs (makeDefaultPatch()));
    EXPECT_TRUE (bank.patches[127].samePatchAs (makeDefaultPatch()));
}

TEST (LibraryLists, SoundsAfterTheBanksLastSlotAreLeftOutAndCounted)
{
    // 130 sounds against 128 slots: the first 128 are placed in order and the last two are counted
    // in leftOut.
    LibraryWithSounds l (130);
    const auto bank = l.library.bankFrom (l.ids);
    EXPECT_EQ (bank.patches.size(), 128u);
    EXPECT_EQ (bank.sounds, 128);
    EXPECT_EQ (bank.leftOut, 2);
    EXPECT_TRUE (std::equal (l.patches[127].begin(), l.patches[127].end(), bank.patches[127].bytes.begin()));
}

TEST (LibraryLists, ExportWritesABankFileAndNotesItAsASource)
{
    LibraryWithSounds l (4);
    const auto file = l.temp.file ("export/My 'bank' 100%.syx");
    file.getParentDirectory().createDirectory();

    // The file name carries quotes and a percent sign. Only two sounds are given, so slots 2 to
    // 127 are filled with the default patch.
    const auto exported = l.library.exportBankFile ({ l.ids[1], l.ids[3] }, file, 17);
    EXPECT_EQ (exported.outcome, SaveOutcome::saved);
    EXPECT_EQ (exported.soundsWritten, 2);
    EXPECT_TRUE (exported.message.isEmpty());

    juce::MemoryBlock content;
    ASSERT_TRUE (file.loadFileAsData (content));
    const auto records = patchfile::readRecords (static_cast<const Byte*> (content.getData()), content.getSize());
    ASSERT_EQ (records.size(), 128u);
    EXPECT_TRUE (std::equal (l.patches[1].begin(), l.patches[1].end(), records[0].parameters.begin()));
    EXPECT_TRUE (std::equal (l.patches[3].begin(), l.patches[3].end(), records[1].parameters.begin()));
    EXPECT_TRUE (std::equal (records[2].parameters.begin(), records[2].parameters.end(), makeDefaultPatch().bytes.begin()));

    const auto details = l.library.details (l.ids[3]);
    ASSERT_TRUE (details);
    const auto& last = details->sources.back();
    EXPECT_EQ (last.source.kind, SourceKind::exportFile);
    EXPECT_EQ (last.source.path, file.getFullPathName());
    // ids[3] was the second sound passed, so it lands in slot 1 of the exported bank.
    EXPECT_EQ (last.source.slot, 1);
    EXPECT_EQ (l.library.count ({}), 4) << "the init patches that fill the bank are not recorded";
}
