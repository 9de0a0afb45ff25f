// What the program sees goes into the library by itself: a bank fetched from the simulated
// synthesizer through the sound store, with a source for each of its 128 patches; nothing
// while recording is off, except what the user adds.

#include "library/AsyncLibrary.h"
#include "library/LibraryFixtures.h"
#include "library/LibraryRecorder.h"
#include "store/SoundStore.h"
#include "support/MessagePump.h"
#include "support/SimulatorRig.h"

#include <gtest/gtest.h>

#include <set>

using namespace lumo;
using namespace lumo::library;
using namespace lumo::test;

namespace
{
struct RecordingRig
{
    RecordingRig() { store.setPatchSightings (&recorder); }
    ~RecordingRig() { store.setPatchSightings (nullptr); }

    /** Every sound's sources, once everything recorded so far is written. */
    std::vector<SoundDetails> everything() { return everySoundIn (library); }

    TemporaryFolder temp;
    SimulatorRig rig;
    RecordingNotifier notifier;
    SoundStore store { rig.context, rig.manager, notifier };
    InMemoryLibrarySettings settings;
    AsyncLibrary library { temp.file ("library.sqlite") };
    LibraryRecorder recorder { library, settings };
};
} // namespace

TEST (Recording, AFetchedBankLandsInTheLibraryWithItsSourceForEachPatch)
{
    RecordingRig r;
    // Bank C of the simulator, with a few patches of the user's own among its factory ones.
    juce::Random random (25);
    for (int program : { 0, 64, 127 })
    {
        const auto patch = randomPatch (random);
        r.rig.simulator.setPatch (2, program, Bytes (patch.begin(), patch.end()));
    }

    r.store.requestBank (1, 2);
    r.rig.settle();

    std::set<std::pair<int, int>> places;
    int sources = 0;
    for (const auto& sound : r.everything())
        for (const auto& s : sound.sources)
        {
            ++sources;
            EXPECT_EQ (s.source.kind, SourceKind::bankFetch);
            places.insert ({ s.source.bank, s.source.slot });
            const auto stored = r.store.getSlot (1, s.source.slot);
            EXPECT_EQ (s.name, stored.name().trimEnd());
        }
    EXPECT_EQ (sources, 128);
    EXPECT_EQ (places.size(), 128u);
    EXPECT_EQ (places.begin()->first, 2);
    EXPECT_EQ (places.rbegin()->first, 2);
}

TEST (Recording, WithRecordingOffNothingIsRecordedButWhatTheUserAdds)
{
    RecordingRig r;
    r.settings.setRecordingEveryPatch (false);

    r.store.requestBank (0, 5);
    r.rig.settle();
    r.store.commitEditBuffer (0, 3);
    const auto file = r.temp.file ("Bank A.syx");
    r.store.saveBankFile (0, file);
    r.store.loadPatchFile (1, 0, file);
    EXPECT_TRUE (r.everything().empty());

    r.recorder.patchSeen (r.store.getSlot (0, 7).parameters(), { SourceKind::addToLibrary, -1, 7, {} });
    const auto all = r.everything();
    ASSERT_EQ (all.size(), 1u);
    ASSERT_EQ (all[0].sources.size(), 1u);
    EXPECT_EQ (all[0].sources[0].source.kind, SourceKind::addToLibrary);

    // Back on, the next exchange is recorded again.
    r.settings.setRecordingEveryPatch (true);
    r.store.commitEditBuffer (1, 9);
    int commits = 0;
    for (const auto& sound : r.everything())
        for (const auto& s : sound.sources)
            commits += s.source.kind == SourceKind::commit ? 1 : 0;
    EXPECT_EQ (commits, 1);
}

TEST (Recording, SyncFromSynthIsRecordedAsLumosEditBuffer)
{
    // The edit buffer's reply names no bank or slot: it is not a bank fetch.
    RecordingRig r;
    const auto editBuffer = r.rig.simulator.getEditBuffer();

    r.store.requestEditBuffer();
    r.rig.settle();

    const auto all = r.everything();
    ASSERT_EQ (all.size(), 1u);
    ASSERT_EQ (all[0].sources.size(), 1u);
    const auto& source = all[0].sources[0].source;
    EXPECT_EQ (source.kind, SourceKind::editBuffer);
    EXPECT_EQ (source.bank, -1);
    EXPECT_EQ (source.slot, -1);
    EXPECT_EQ (all[0].row.lastSourceKind, SourceKind::editBuffer);
    EXPECT_EQ (all[0].row.name, PatchRecord::fromParameters (editBuffer.data()).name().trimEnd());
    EXPECT_EQ (sourceText (source), "Lumo edit buffer");

    SoundQuery fromLumo;
    fromLumo.sourceKind = SourceKind::editBuffer;
    std::optional<std::int64_t> count;
    r.library.read<std::int64_t> (r.library.makeChannel(), [fromLumo] (Library& l) { return l.count (fromLumo); },
                                  [&] (std::int64_t n) { count = n; });
    ASSERT_TRUE (pumpUntil ([&] { return count.has_value(); }));
    EXPECT_EQ (*count, 1);
}
