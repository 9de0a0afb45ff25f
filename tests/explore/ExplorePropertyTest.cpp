// Random operations with random amounts, seeds and lock sets: every result must be a patch Lumo
// can play, keep what was locked, and come out the same for the same seed.

#include "ExploreFixtures.h"

#include "explore/Evolution.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::explore;
using namespace lumo::test;

namespace
{
enum class Operation
{
    randomise,
    nudgeToward,
    nudgeAway,
    merge,
    morph,
    evolve,
    variations,
    count
};

const char* operationName (Operation operation)
{
    switch (operation)
    {
        case Operation::randomise: return "randomise";
        case Operation::nudgeToward: return "nudge toward";
        case Operation::nudgeAway: return "nudge away";
        case Operation::merge: return "merge";
        case Operation::morph: return "morph";
        case Operation::evolve: return "evolve";
        case Operation::variations: return "variations";
        case Operation::count: break;
    }
    return "?";
}

/** Lock sets as users make them: the defaults, none, a page, every choice, or a scatter of
    single parameters (which splits the voice mode and the matrix as a careless click would). */
LockSet randomLocks (juce::Random& random)
{
    static const ParameterView pages[] = { patchView, oscillatorView, envelopeView, lfoView, modMatrix123View, modMatrix456View, filterAmpView };
    LockSet locks;
    switch (random.nextInt (5))
    {
        case 0: locks = LockSet::defaults(); break;
        case 1: break;
        case 2: locks.setPageLocked (pages[random.nextInt ((int) std::size (pages))], true); break;
        case 3: locks.setChoicesLocked (true); break;
        default:
            for (int n = random.nextInt (12); n > 0; --n)
                locks.setLocked (random.nextInt (numPatchParameters), true);
            break;
    }
    return locks;
}

struct Inputs
{
    Operation operation;
    Patch source;
    std::vector<Patch> others;
    int amount;
    std::uint64_t seed;
    LockSet locks;
    MorphPoint point;
};

/** The operation's results: one patch, or a generation, or the variations. */
std::vector<Patch> perform (const Inputs& in)
{
    switch (in.operation)
    {
        case Operation::randomise: return { randomise (in.source, in.amount, in.locks, in.seed) };
        case Operation::nudgeToward: return { nudge (in.source, in.others, NudgeDirection::toward, in.amount, in.locks, in.seed) };
        case Operation::nudgeAway: return { nudge (in.source, in.others, NudgeDirection::away, in.amount, in.locks, in.seed) };
        case Operation::merge: return { merge (in.source, in.others.front(), in.amount, in.locks, in.seed) };
        case Operation::morph:
            return { morph (in.source, { in.others[0], in.others[1], in.others[2], in.others[3] }, in.point, in.locks) };
        case Operation::evolve: return breedGeneration (in.others, in.source, in.locks, in.seed);
        case Operation::variations: return variations (in.source, 1 + (int) (in.seed % 3), in.amount, in.locks, in.seed);
        case Operation::count: break;
    }
    return {};
}
} // namespace

TEST (ExploreProperty, EveryResultIsAPlayablePatchThatKeepsItsLocksAndFollowsItsSeed)
{
    constexpr int operations = 100000;
    juce::Random random (20261213);
    const auto nameBytes = [] {
        ByteSet bytes;
        for (int i = 0; i < PatchRecord::nameLength; ++i)
            bytes[(size_t) (PatchRecord::nameOffset + i)] = true;
        return bytes;
    }();

    for (int n = 0; n < operations; ++n)
    {
        Inputs in;
        in.operation = (Operation) random.nextInt ((int) Operation::count);
        // A quarter of the sources have untidy routes, as patches edited by hand do.
        in.source = randomPatch (random, random.nextInt (4) != 0);
        const auto othersWanted = in.operation == Operation::morph ? 4 : 1 + random.nextInt (in.operation == Operation::evolve ? 3 : 4);
        for (int o = 0; o < othersWanted; ++o)
            in.others.push_back (randomPatch (random, random.nextBool()));
        // Amounts past both ends as well: the operations bring them into range.
        in.amount = random.nextInt (110) - 5;
        in.seed = (std::uint64_t) random.nextInt64();
        in.locks = randomLocks (random);
        in.point = { random.nextDouble() * 1.2 - 0.1, random.nextDouble() * 1.2 - 0.1 };

        const auto results = perform (in);
        SCOPED_TRACE (juce::String (operationName (in.operation)) + " #" + juce::String (n) + ", amount " + juce::String (in.amount));
        ASSERT_FALSE (results.empty());

        auto held = heldBytes (in.locks);
        // Variations are named after their source on purpose, the name lock notwithstanding.
        if (in.operation == Operation::variations)
            held &= ~nameBytes;
        const auto matrixHeld = [&held] {
            for (int i = modulation::firstIndex; i <= modulation::lastIndex; ++i)
                if (held[(size_t) i])
                    return true;
            return false;
        }();

        for (const auto& result : results)
        {
            ASSERT_TRUE (allInRange (result));
            ASSERT_EQ (firstDifferenceIn (result, in.source, held), -1) << "a locked byte changed";
            // A held byte in an untidy matrix keeps the matrix as it was; otherwise the routes
            // come out clean.
            if (hasCleanRoutes (in.source) || ! matrixHeld)
                ASSERT_TRUE (hasCleanRoutes (result));
        }

        ASSERT_EQ (perform (in), results) << "the same seed gave other bytes";
    }
}
