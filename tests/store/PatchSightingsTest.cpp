// Every patch that reaches the sound store intact is reported with where it came from: replies,
// loaded files, commits and saved files; damaged ones and failures are not.

#include "StoreTestSupport.h"

#include "common/SafeFileWriter.h"
#include "store/PatchFile.h"
#include "support/TemporaryFolders.h"

using namespace lumo;
using namespace lumo::test;

namespace
{
// One sighting as reported. It holds its own copy of the 224 parameter bytes, so later changes to
// the store's buffers cannot alter what was recorded, together with where the patch came from.
struct Seen
{
    Bytes patch;
    PatchSource source;
};

class RecordingSightings final : public PatchSightings
{
public:
    // Copies numParameters bytes starting at the pointer into a new entry at the end of seen, so
    // entries keep the order in which they arrived.
    void patchSeen (const Byte* patch224, const PatchSource& source) override
    {
        seen.push_back ({ Bytes (patch224, patch224 + PatchRecord::numParameters), source });
    }
    std::vector<Seen> seen;
};

struct SightingsRig : FakeStoreRig
{
    // Hooks the recorder into the store at construction, so every test sees sightings from its
    // first call on.
    SightingsRig() { store.setPatchSightings (&sightings); }

    juce::File tempFile (const juce::String& name) const { return folder.getChildFile (name); }

    RecordingSightings sightings;
    juce::File folder = lumo::test::uniqueTemporaryFolder ("lumo-sightings");
    // Removes the temporary folder and whatever the test wrote into it. Tests that write files
    // call createDirectory on the folder first.
    ~SightingsRig() { folder.deleteRecursively(); }
};

// Builds count tagged patches whose names carry the prefix, the index in double quotes, a percent
// sign and an underscore, so each patch in a bank differs.
std::vector<PatchRecord> namedPatches (int count, const juce::String& prefix)
{
    std::vector<PatchRecord> patches;
    for (int i = 0; i < count; ++i)
        patches.push_back (taggedPatch (prefix + " \"" + juce::String (i) + "\" 50%_"));
    return patches;
}
} // namespace

TEST (PatchSightings, RepliesAreSeenWithTheSynthesizersBankAndProgramAndDamagedOnesNot)
{
    SightingsRig rig;
    const auto patch = taggedPatch ("Reply Ü_%");
    rig.store.requestBank (1, 4);
    rig.store.receivePatchReply (patch.parameters(), patch.checksum(), 4, 99);
    // This checksum is off by one within seven bits, so the reply for slot 100 must not be
    // reported.
    rig.store.receivePatchReply (patch.parameters(), (Byte) ((patch.checksum() + 1) & 0x7F), 4, 100);
    rig.store.receivePatchReply (patch.parameters(), patch.checksum(), sysex::editBufferBank, 0x7F);

    // Only the good reply for bank 4, slot 99 and the edit buffer reply count; the damaged one is
    // dropped.
    ASSERT_EQ (rig.sightings.seen.size(), 2u);
    EXPECT_EQ (rig.sightings.seen[0].patch, parametersOf (patch));
    EXPECT_EQ (rig.sightings.seen[0].source.kind, SourceKind::bankFetch);
    EXPECT_EQ (rig.sightings.seen[0].source.bank, 4);
    EXPECT_EQ (rig.sightings.seen[0].source.slot, 99);
    // The edit buffer's reply (Sync from Synth) names no stored patch, and is no bank fetch.
    EXPECT_EQ (rig.sightings.seen[1].source.kind, SourceKind::editBuffer);
    EXPECT_EQ (rig.sightings.seen[1].source.bank, -1);
    EXPECT_EQ (rig.sightings.seen[1].source.slot, -1);
}

TEST (PatchSightings, FilesCommitsAndSavesAreSeenWithTheirSources)
{
    struct Case
    {
        const char* what;
        std::function<void (SightingsRig&)> act;
        SourceKind kind;
        // bank and firstSlot are -1 where the source names none. A non-negative firstSlot is the
        // slot of the first sighting, and each later sighting counts up by one.
        int bank, firstSlot, count;
        juce::String file; // empty: no path
    };

    const auto bankPatches = namedPatches (128, "Bank");
    const auto single = taggedPatch ("Single 'one'");

    const std::vector<Case> cases {
        { "a loaded bank file, each record with its slot",
          [&] (SightingsRig& r) {
              r.folder.createDirectory();
              const auto bytes = patchfile::bankFile (17, bankPatches.data());
              r.tempFile ("My Bank.syx").replaceWithData (bytes.data(), bytes.size());
              // The bank and slot passed here play no part in the expected source: each record is
              // reported with its place in the file, starting at slot 0.
              r.store.loadPatchFile (1, 5, r.tempFile ("My Bank.syx"));
          },
          SourceKind::file, -1, 0, 128, "My Bank.syx" },
        { "a loaded single patch, without a slot",
          [&] (SightingsRig& r) {
              r.folder.createDirectory();
              const auto bytes = patchfile::singlePatchFile (17, single);
              r.tempFile ("One.SYX").replaceWithData (bytes.data(), bytes.size());
              r.store.loadPatchFile (0, 9, r.tempFile ("One.SYX"));
          },
          SourceKind::file, -1, -1, 1, "One.SYX" },
        { "a commit into an editor bank only",
          [&] (SightingsRig& r) { r.store.commitEditBuffer (0, 12); },
          SourceKind::commit, -1, 12, 1, {} },
        { "a commit also written to the synthesizer's bank C",
          [&] (SightingsRig& r) { r.store.commitEditBuffer (1, 40, 2); },
          SourceKind::commit, 2, 40, 1, {} },
        { "a saved bank, each patch with its slot",
          [&] (SightingsRig& r) {
              r.folder.createDirectory();
              r.store.placePatches (0, 0, bankPatches);
              // Placing the patches may report sightings of its own; clearing here leaves only
              // those of the save to be counted.
              r.sightings.seen.clear();
              r.store.saveBankFile (0, r.tempFile ("Saved Bank.syx"));
          },
          SourceKind::exportFile, -1, 0, 128, "Saved Bank.syx" },
        { "a saved single patch",
          [&] (SightingsRig& r) {
              r.folder.createDirectory();
              r.store.savePatchFile (0, 3, r.tempFile ("Saved One.syx"));
          },
          SourceKind::exportFile, -1, -1, 1, "Saved One.syx" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SightingsRig rig;
        c.act (rig);
        ASSERT_EQ ((int) rig.sightings.seen.size(), c.count);
        for (int i = 0; i < c.count; ++i)
        {
            const auto& source = rig.sightings.seen[(size_t) i].source;
            EXPECT_EQ (source.kind, c.kind);
            EXPECT_EQ (source.bank, c.bank);
            // For example, the sixth sighting of a loaded bank file (i = 5) must name slot 5,
            // while a single patch names slot -1.
            EXPECT_EQ (source.slot, c.firstSlot < 0 ? -1 : c.firstSlot + i);
            EXPECT_EQ (source.path, c.file.isEmpty() ? juce::String() : rig.tempFile (c.file).getFullPathName());
        }
        // Only the loaded bank case checks content as well, on one record taken from the middle of
        // the bank.
        if (c.kind == SourceKind::file && c.count == 128)
        {
            EXPECT_EQ (rig.sightings.seen[77].patch, parametersOf (bankPatches[77]));
        }
    }
}

TEST (PatchSightings, NothingIsSeenOfDamagedRecordsOrOfASaveThatFailed)
{
    SightingsRig rig;
    rig.folder.createDirectory();
    auto bytes = patchfile::bankFile (17, namedPatches (128, "Bank").data());
    // Records lie patchDumpSize bytes apart, so this flips one bit inside record 10.
    bytes[10 * sysex::patchDumpSize + 20] ^= 0x01; // one record's checksum no longer fits
    rig.tempFile ("Damaged.syx").replaceWithData (bytes.data(), bytes.size());
    rig.store.loadPatchFile (0, 0, rig.tempFile ("Damaged.syx"));
    // The other 127 records are still reported, and none of them with slot 10.
    EXPECT_EQ (rig.sightings.seen.size(), 127u);
    for (const auto& s : rig.sightings.seen)
        EXPECT_NE (s.source.slot, 10);

    rig.sightings.seen.clear();
    // The save targets a folder that does not exist, so it fails: there are no sightings, but the
    // failure reaches the notifier.
    rig.store.saveBankFile (0, rig.folder.getChildFile ("no such folder").getChildFile ("x.syx"));
    EXPECT_TRUE (rig.sightings.seen.empty());
    EXPECT_FALSE (rig.notifier.reports.empty());
}
