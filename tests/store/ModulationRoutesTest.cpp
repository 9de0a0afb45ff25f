// Cleaning the modulation matrix: the compaction itself, over many matrices, and the store
// operation that sets, sends and shows its result.

#include "StoreTestSupport.h"

#include "store/ModulationRoutes.h"
#include "support/ParameterChanges.h"

#include <random>

using namespace lumo;
using namespace lumo::test;
using namespace lumo::modulation;

namespace
{
// One route as two bytes, destination then amount, in the order they sit in the matrix.
struct RouteBytes
{
    Byte destination;
    Byte amount;
};

// One slot: the source byte followed by its routes, which matrixOf lays out as source, then
// destination and amount for each route in turn.
struct SlotBytes
{
    Byte source;
    std::array<RouteBytes, routesPerSlot> routes;
};

// The destination/amount pair that an unused route holds in the expected results.
constexpr RouteBytes none { 0, 64 };
// Source 0 with three unused routes; the cases use it for a slot that modulates nothing.
constexpr SlotBytes emptySlot { 0, { none, none, none } };

// A few slots as a patch would hold them (sources, destinations and amounts by their names).
constexpr Byte lfo1Bipolar = 25, envelope3 = 23, modWheel = 3, velocity = 30, aftertouch = 2, randomPerNote = 31;
constexpr Byte f1Cutoff = 26, og1Pitch = 1, ampPan = 37, f1Resonance = 27, og2Fine = 14, pulseWidth = 12;

constexpr SlotBytes wheelToCutoff { modWheel, { RouteBytes { f1Cutoff, 100 }, none, none } };
constexpr SlotBytes lfoVibrato { lfo1Bipolar, { RouteBytes { og1Pitch, 70 }, RouteBytes { og2Fine, 58 }, none } };
// Uses all three routes, so moving it checks that a full slot is copied whole.
constexpr SlotBytes velocityFilter { velocity, { RouteBytes { f1Cutoff, 90 }, RouteBytes { f1Resonance, 40 }, RouteBytes { ampPan, 12 } } };
constexpr SlotBytes envelopeWidth { envelope3, { RouteBytes { pulseWidth, 20 }, none, none } };
constexpr SlotBytes pressurePan { aftertouch, { RouteBytes { ampPan, 127 }, none, none } };
// The amount 1 is far from 64, so this route is used even though it is small.
constexpr SlotBytes randomPitch { randomPerNote, { RouteBytes { og1Pitch, 66 }, RouteBytes { f1Cutoff, 1 }, none } };

using Slots = std::array<SlotBytes, numSlots>;

// Slot s starts at s*bytesPerSlot, with the source at offset 0, route r's destination at 1+2r and
// its amount at 2+2r. For example, slot index 1, route index 1 puts the destination at 7+3 = 10
// with 7 bytes per slot.
Matrix matrixOf (const Slots& slots)
{
    Matrix matrix {};
    for (int s = 0; s < numSlots; ++s)
    {
        auto* bytes = matrix.data() + s * bytesPerSlot;
        bytes[0] = slots[(size_t) s].source;
        for (int r = 0; r < routesPerSlot; ++r)
        {
            bytes[1 + 2 * r] = slots[(size_t) s].routes[(size_t) r].destination;
            bytes[2 + 2 * r] = slots[(size_t) s].routes[(size_t) r].amount;
        }
    }
    return matrix;
}

// Prints each slot's bytes as decimals in brackets, for failure messages.
juce::String describe (const Matrix& matrix)
{
    juce::String text;
    for (int s = 0; s < numSlots; ++s)
    {
        text << "[";
        for (int b = 0; b < bytesPerSlot; ++b)
            text << (b == 0 ? "" : " ") << (int) matrix[(size_t) (s * bytesPerSlot + b)];
        text << "] ";
    }
    return text;
}

/** What a slot holds that matters: its source and its used routes, in order. */
struct UsedSlot
{
    // The slot's source byte as stored.
    Byte source;
    std::vector<std::pair<Byte, Byte>> routes;

    // Routes are compared in order, so a clean that reorders routes or drops one fails the
    // comparison, while gaps between them do not matter.
    bool operator== (const UsedSlot& other) const { return source == other.source && routes == other.routes; }
};

/** The slots that modulate something (a source and at least one used route), in order. */
std::vector<UsedSlot> usedSlotsOf (const Matrix& matrix)
{
    // Skips empty slots and unused routes, so the before and after lists match exactly when the
    // clean only closed gaps.
    std::vector<UsedSlot> used;
    for (int s = 0; s < numSlots; ++s)
    {
        const auto* bytes = matrix.data() + s * bytesPerSlot;
        UsedSlot slot { bytes[0], {} };
        for (int r = 0; r < routesPerSlot; ++r)
            if (isUsedRoute (bytes[1 + 2 * r], bytes[2 + 2 * r]))
                slot.routes.emplace_back (bytes[1 + 2 * r], bytes[2 + 2 * r]);
        if (slot.source != noSource && ! slot.routes.empty())
            used.push_back (slot);
    }
    return used;
}

/** A matrix as users leave them: many unused sources, destinations and amounts of 64, now and
    then a byte above its parameter's range. */
Matrix randomMatrix (std::mt19937& random)
{
    // Each coin has a one-in-three chance of 0. A source is then noSource, or else any byte 0..127
    // (possibly above 34), or 1..34; destinations are 1..82 or none, and amounts any byte or
    // noAmount.
    std::uniform_int_distribution<int> coin (0, 2), any (0, 127), source (1, 34), destination (1, 82);
    Matrix matrix {};
    for (int s = 0; s < numSlots; ++s)
    {
        auto* bytes = matrix.data() + s * bytesPerSlot;
        bytes[0] = coin (random) == 0 ? noSource : (Byte) (coin (random) == 0 ? any (random) : source (random));
        for (int r = 0; r < routesPerSlot; ++r)
        {
            bytes[1 + 2 * r] = coin (random) == 0 ? noDestination : (Byte) destination (random);
            bytes[2 + 2 * r] = coin (random) == 0 ? noAmount : (Byte) any (random);
        }
    }
    return matrix;
}

// Writes the 42 matrix bytes one by one into the store's edit buffer, starting at firstIndex.
void putMatrixIntoEditBuffer (SoundStore& store, const Matrix& matrix)
{
    for (int i = 0; i < numBytes; ++i)
        store.setParameter (firstIndex + i, matrix[(size_t) i], true);
}

// Reads the matrix bytes back from the edit buffer.
Matrix matrixInEditBuffer (const SoundStore& store)
{
    Matrix matrix;
    std::copy_n (store.getEditBuffer().bytes.begin() + firstIndex, numBytes, matrix.begin());
    return matrix;
}
} // namespace

// With 7 bytes per slot from 105: sourceIndex(4) = 105+21 = 126, destinationIndex(2,1) = 105+7+1 =
// 113, and amountIndex(6,3) = 105+35+6 = 146, the last matrix byte.
TEST (ModulationRoutes, IndicesOfTheSlots)
{
    EXPECT_EQ (numBytes, 42);
    EXPECT_EQ (sourceIndex (1), 105);
    EXPECT_EQ (sourceIndex (4), 126);
    EXPECT_EQ (destinationIndex (2, 1), 113);
    EXPECT_EQ (amountIndex (6, 3), 146);
    EXPECT_EQ (lastIndex, 146);
}

TEST (ModulationRoutes, CleansTheCasesUsersMeet)
{
    struct Case
    {
        const char* what;
        Slots before;
        Slots after;
    };
    // Short name so that the case tables stay readable.
    const auto E = emptySlot;
    const Case cases[] = {
        { "slot 2 empty: slot 3 moves into it",
          { wheelToCutoff, E, lfoVibrato, E, E, E },
          { wheelToCutoff, lfoVibrato, E, E, E, E } },
        { "slot 5 empty: slot 6 moves into it and nothing is lost",
          { wheelToCutoff, lfoVibrato, velocityFilter, envelopeWidth, E, pressurePan },
          { wheelToCutoff, lfoVibrato, velocityFilter, envelopeWidth, pressurePan, E } },
        { "slot 1 empty: every slot moves down one",
          { E, wheelToCutoff, lfoVibrato, velocityFilter, envelopeWidth, pressurePan },
          { wheelToCutoff, lfoVibrato, velocityFilter, envelopeWidth, pressurePan, E } },
        { "a source whose destinations are all 0 is cleared and its slot removed",
          { SlotBytes { modWheel, { RouteBytes { 0, 100 }, RouteBytes { 0, 3 }, none } }, lfoVibrato, E, E, E, E },
          { lfoVibrato, E, E, E, E, E } },
        { "a source whose amounts are all 64 is cleared and its slot removed",
          { lfoVibrato, SlotBytes { velocity, { RouteBytes { f1Cutoff, 64 }, RouteBytes { ampPan, 64 }, RouteBytes { og1Pitch, 64 } } }, pressurePan, E, E, E },
          { lfoVibrato, pressurePan, E, E, E, E } },
        { "routes without a source are cleared",
          { SlotBytes { 0, { RouteBytes { f1Cutoff, 100 }, RouteBytes { og1Pitch, 10 }, none } }, E, E, E, E, randomPitch },
          { randomPitch, E, E, E, E, E } },
        { "a route with destination 12 and amount 64 is cleared to destination 0",
          { SlotBytes { envelope3, { RouteBytes { f1Cutoff, 30 }, RouteBytes { pulseWidth, 64 }, none } }, E, E, E, E, E },
          { SlotBytes { envelope3, { RouteBytes { f1Cutoff, 30 }, none, none } }, E, E, E, E, E } },
        { "a route with destination 0 loses its amount",
          { SlotBytes { envelope3, { RouteBytes { f1Cutoff, 30 }, RouteBytes { 0, 99 }, none } }, E, E, E, E, E },
          { SlotBytes { envelope3, { RouteBytes { f1Cutoff, 30 }, none, none } }, E, E, E, E, E } },
        { "routes 1 and 2 empty: route 3 moves to route 1",
          { SlotBytes { velocity, { none, RouteBytes { og2Fine, 64 }, RouteBytes { ampPan, 0 } } }, E, E, E, E, E },
          { SlotBytes { velocity, { RouteBytes { ampPan, 0 }, none, none } }, E, E, E, E, E } },
        { "route 2 empty: route 3 moves to route 2",
          { SlotBytes { velocity, { RouteBytes { f1Cutoff, 90 }, none, RouteBytes { ampPan, 12 } } }, E, E, E, E, E },
          { SlotBytes { velocity, { RouteBytes { f1Cutoff, 90 }, RouteBytes { ampPan, 12 }, none } }, E, E, E, E, E } },
        { "route 1 empty: routes 2 and 3 move up one",
          { E, SlotBytes { aftertouch, { none, RouteBytes { og2Fine, 58 }, RouteBytes { ampPan, 12 } } }, E, E, E, E },
          { SlotBytes { aftertouch, { RouteBytes { og2Fine, 58 }, RouteBytes { ampPan, 12 }, none } }, E, E, E, E, E } },
        { "a full, gap-free matrix stays as it is",
          { wheelToCutoff, lfoVibrato, velocityFilter, envelopeWidth, pressurePan, randomPitch },
          { wheelToCutoff, lfoVibrato, velocityFilter, envelopeWidth, pressurePan, randomPitch } },
        { "an empty matrix stays empty", { E, E, E, E, E, E }, { E, E, E, E, E, E } },
    };

    for (const auto& c : cases)
    {
        // Each case cleans a matrix and compares all 42 bytes, printing both matrices on a
        // mismatch.
        const auto cleaned = cleanRoutes (matrixOf (c.before));
        EXPECT_EQ (cleaned, matrixOf (c.after)) << c.what << "\n got      " << describe (cleaned) << "\n expected "
                                                << describe (matrixOf (c.after));
    }
}

// A fixed seed makes the 20000 random matrices the same on every run, so a failure can be
// reproduced.
TEST (ModulationRoutes, AnyMatrixEndsCompactWithNothingUsedLost)
{
    std::mt19937 random (15);
    for (int run = 0; run < 20000; ++run)
    {
        const auto before = randomMatrix (random);
        const auto after = cleanRoutes (before);
        // Every assertion below reports the input matrix that caused it.
        SCOPED_TRACE (describe (before).toStdString());

        // Every used slot and route is still there, in its order, and nothing else is.
        ASSERT_TRUE (usedSlotsOf (after) == usedSlotsOf (before));

        // Once an empty slot has been seen, no used slot may follow it: used slots must be packed
        // at the front.
        bool emptySlotSeen = false;
        for (int s = 1; s <= numSlots; ++s)
        {
            const auto* bytes = after.data() + (s - 1) * bytesPerSlot;
            if (bytes[0] == noSource)
            {
                emptySlotSeen = true;
                for (int r = 0; r < routesPerSlot; ++r)
                    ASSERT_TRUE (bytes[1 + 2 * r] == noDestination && bytes[2 + 2 * r] == noAmount) << "slot " << s << " keeps a route without a source";
                continue;
            }
            ASSERT_FALSE (emptySlotSeen) << "used slot " << s << " follows an empty one";

            // Within a slot, used routes must likewise come before every unused route.
            bool emptyRouteSeen = false;
            for (int r = 0; r < routesPerSlot; ++r)
            {
                const auto destination = bytes[1 + 2 * r], amount = bytes[2 + 2 * r];
                if (isUsedRoute (destination, amount))
                {
                    ASSERT_FALSE (emptyRouteSeen) << "used route " << r + 1 << " of slot " << s << " follows an empty one";
                    continue;
                }
                emptyRouteSeen = true;
                ASSERT_TRUE (destination == noDestination && amount == noAmount) << "an unused route of slot " << s << " keeps a byte";
            }
            // A slot that keeps its source must have a destination in its first route.
            ASSERT_NE (bytes[1], noDestination) << "slot " << s << " keeps a source without a route";
        }

        // Cleaning must be idempotent: a second clean changes nothing.
        ASSERT_EQ (cleanRoutes (after), after) << "a second clean changed something";
    }
}

// Checks the store operation end to end: the 42 bytes sent, the edit buffer contents, the rest of
// the patch, and the view refreshes.
TEST (SoundStoreCleanAllRoutes, SendsAll42MatrixBytesInOrderAndShowsTheResult)
{
    FakeStoreRig rig;
    RecordingView matrixView (4), otherView (7);
    rig.store.attachView (PatchViewSlot::modMat123EditorPage, matrixView);
    rig.store.attachView (PatchViewSlot::phaserChorusReverbEditorPage, otherView);

    std::mt19937 random (42);
    for (int run = 0; run < 300; ++run)
    {
        // The rest of the patch is tagged, to see that the clean leaves it alone.
        const auto before = randomMatrix (random);
        // Index 100 lies before the matrix, which starts at 105, so a stray write there shows up.
        // run%128 keeps the tag within 0..127.
        rig.store.setParameter (100, (Byte) (run % 128), true);
        putMatrixIntoEditBuffer (rig.store, before);
        auto patchBefore = rig.store.getEditBuffer();
        // Earlier output is cleared so that only what cleanAllRoutes sends and shows is checked.
        rig.clearSent();
        matrixView.clear();
        otherView.clear();

        rig.store.cleanAllRoutes();

        const auto expected = cleanRoutes (before);
        std::vector<ParameterChange> expectedChanges;
        // All 42 bytes are expected in index order, whether or not they changed.
        for (int i = 0; i < numBytes; ++i)
            expectedChanges.push_back ({ firstIndex + i, expected[(size_t) i] });
        ASSERT_EQ (parameterChangesIn (rig.sentFrames()), expectedChanges) << describe (before);

        ASSERT_EQ (matrixInEditBuffer (rig.store), expected);
        const auto patchAfter = rig.store.getEditBuffer();
        // The expected matrix is written into the old snapshot, so samePatchAs then compares
        // everything outside the matrix.
        std::copy (expected.begin(), expected.end(), patchBefore.parameters() + firstIndex);
        ASSERT_TRUE (patchAfter.samePatchAs (patchBefore)) << "the clean changed a byte outside the matrix";

        // Every view was refreshed from the cleaned edit buffer.
        for (auto* view : { &matrixView, &otherView })
        {
            // Each view gets one update per parameter, in index order, carrying the cleaned value.
            ASSERT_EQ (view->updates.size(), (size_t) PatchRecord::numParameters);
            for (int i = 0; i < PatchRecord::numParameters; ++i)
                ASSERT_EQ (view->updates[(size_t) i], std::make_pair (i, patchAfter.bytes[(size_t) i]));
        }
    }
}

TEST (SoundStoreCleanAllRoutes, CleanMatrixStillSendsEveryByteAndKeepsTheEditBufferUnmodified)
{
    FakeStoreRig rig;
    const auto full = matrixOf ({ wheelToCutoff, lfoVibrato, velocityFilter, envelopeWidth, pressurePan, randomPitch });
    putMatrixIntoEditBuffer (rig.store, full);
    // Committing makes the edit buffer equal to the committed patch, so isModified afterwards
    // shows whether the clean changed anything.
    rig.store.commitEditBuffer (0, 0);
    rig.clearSent();

    rig.store.cleanAllRoutes();

    const auto changes = parameterChangesIn (rig.sentFrames());
    ASSERT_EQ (changes.size(), (size_t) numBytes);
    for (int i = 0; i < numBytes; ++i)
        EXPECT_EQ (changes[(size_t) i], (ParameterChange { firstIndex + i, full[(size_t) i] }));
    EXPECT_EQ (matrixInEditBuffer (rig.store), full);
    EXPECT_FALSE (rig.store.isModified()) << "nothing changed, so the committed patch is still the edit buffer";
}

TEST (SoundStoreCleanAllRoutes, ChangedMatrixMarksTheEditBufferModified)
{
    FakeStoreRig rig;
    // Slot 1 is empty, so cleaning must move wheelToCutoff down into it.
    putMatrixIntoEditBuffer (rig.store, matrixOf ({ emptySlot, wheelToCutoff, emptySlot, emptySlot, emptySlot, emptySlot }));
    rig.store.commitEditBuffer (0, 0);

    rig.store.cleanAllRoutes();

    EXPECT_EQ (matrixInEditBuffer (rig.store), matrixOf ({ wheelToCutoff, emptySlot, emptySlot, emptySlot, emptySlot, emptySlot }));
    // The matrix differs from what was committed, so the edit buffer counts as modified.
    EXPECT_TRUE (rig.store.isModified());
}
