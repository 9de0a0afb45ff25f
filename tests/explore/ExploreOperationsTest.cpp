// What each operation promises beyond a valid patch: morph corners, merge ends, nudge
// direction, randomise spread, evolution's inheritance, variation names, and the random
// numbers behind them all.

#include "ExploreFixtures.h"

#include "explore/Evolution.h"
#include "explore/ExploreRandom.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace lumo;
using namespace lumo::explore;
using namespace lumo::test;

namespace
{
/** The patch expected where an operation takes a sound's free bytes whole: those of `free`,
    the held ones of `reference`. */
Patch freeBytesOf (const Patch& free, const Patch& reference, const LockSet& locks)
{
    const auto held = heldBytes (locks);
    auto expected = free;
    for (size_t i = 0; i < expected.size(); ++i)
        if (held[i])
            expected[i] = reference[i];
    return expected;
}

bool isNumeric (int index) { return kindOf (ParameterCatalogue()[(size_t) index]) == ParameterKind::numeric; }
bool isChoice (int index) { return kindOf (ParameterCatalogue()[(size_t) index]) == ParameterKind::choice; }
} // namespace

TEST (ExploreRandom, DrawsTheNumbersOfXoshiro256StarStarSeededBySplitmix64)
{
    // Reference outputs of the published algorithms: a change here changes every sound a user
    // kept by its seed.
    const struct
    {
        std::uint64_t seed;
        std::uint64_t first[3];
    } cases[] = {
        { 0, { 0x99ec5f36cb75f2b4ull, 0xbf6e1f784956452aull, 0x1a5f849d4933e6e0ull } },
        { 20261213, { 0x66abdd193bbbca15ull, 0x8d5954713b84391dull, 0xbd963ea42101d936ull } },
    };
    for (const auto& c : cases)
    {
        ExploreRandom random (c.seed);
        for (auto expected : c.first)
            EXPECT_EQ (random.next(), expected) << c.seed;
    }

    ExploreRandom random (7);
    for (int n = 0; n < 10000; ++n)
    {
        const auto count = 1 + n % 130;
        const auto value = random.below (count);
        ASSERT_TRUE (value >= 0 && value < count);
        const auto unit = random.unit();
        ASSERT_TRUE (unit >= 0.0 && unit < 1.0);
    }
}

TEST (ExploreMorph, AtEachCornerGivesThatCornersFreeBytesAndBetweenThemTheirWeightedMean)
{
    juce::Random random (34);
    for (const auto& locks : { LockSet(), LockSet::defaults() })
    {
        const auto reference = randomPatch (random);
        const std::array<Patch, numMorphCorners> corners { randomPatch (random), randomPatch (random), randomPatch (random), randomPatch (random) };
        const MorphPoint cornerPoints[numMorphCorners] = { { 0.0, 0.0 }, { 1.0, 0.0 }, { 0.0, 1.0 }, { 1.0, 1.0 } };
        for (size_t c = 0; c < corners.size(); ++c)
            EXPECT_EQ (morph (reference, corners, cornerPoints[c], locks), freeBytesOf (corners[c], reference, locks)) << "corner " << c;

        // Halfway along the top edge: the mean of the top corners; the choices of the first.
        const auto half = morph (reference, corners, { 0.5, 0.0 }, locks);
        const auto held = heldBytes (locks);
        for (int i = 0; i < numPatchParameters; ++i)
        {
            if (held[(size_t) i] || isMatrixByte (i) || i == 29 || i == 45)
                continue;
            if (isNumeric (i))
                EXPECT_NEAR (half[(size_t) i], (corners[0][(size_t) i] + corners[1][(size_t) i]) / 2.0, 0.5) << i;
            else if (isChoice (i))
                EXPECT_EQ (half[(size_t) i], corners[0][(size_t) i]) << i;
        }
    }
}

TEST (ExploreMerge, AtNoneIsTheEditBufferAndAtAllTheOtherSoundsFreeBytes)
{
    juce::Random random (35);
    for (int n = 0; n < 200; ++n)
    {
        const auto source = randomPatch (random), other = randomPatch (random);
        const auto locks = n % 2 == 0 ? LockSet::defaults() : LockSet();
        const auto seed = (std::uint64_t) random.nextInt64();
        ASSERT_EQ (merge (source, other, 0, locks, seed), source);
        ASSERT_EQ (merge (source, other, 100, locks, seed), freeBytesOf (other, source, locks));

        // In between, each number lies between the two sounds'.
        const auto mixed = merge (source, other, 30, locks, seed);
        for (int i = 0; i < numPatchParameters; ++i)
            if (isNumeric (i) && ! isMatrixByte (i))
                ASSERT_TRUE (mixed[(size_t) i] >= std::min (source[(size_t) i], other[(size_t) i])
                             && mixed[(size_t) i] <= std::max (source[(size_t) i], other[(size_t) i])) << i;
    }
}

TEST (ExploreNudge, TowardNeverMovesAParameterAwayFromTheSoundAndAwayNeverCloser)
{
    juce::Random random (36);
    for (int n = 0; n < 3000; ++n)
    {
        const auto source = randomPatch (random), target = randomPatch (random);
        const auto amount = 1 + random.nextInt (100);
        const auto seed = (std::uint64_t) random.nextInt64();
        LockSet locks;
        if (random.nextBool())
            locks = LockSet::defaults();

        const auto toward = nudge (source, { target }, NudgeDirection::toward, amount, locks, seed);
        const auto away = nudge (source, { target }, NudgeDirection::away, amount, locks, seed);
        for (int i = 0; i < numPatchParameters; ++i)
        {
            const auto s = (int) source[(size_t) i], t = (int) target[(size_t) i];
            const auto to = (int) toward[(size_t) i], from = (int) away[(size_t) i];
            // Numbers no further from the target; a choice that was the target's stays so, and
            // outside the matrix (where cleaning may end a route) a choice is one of the two.
            if (isNumeric (i))
                ASSERT_LE (std::abs (to - t), std::abs (s - t)) << "toward, parameter " << i << " at " << amount << " %";
            if (s == t)
                ASSERT_EQ (to, t) << "toward, parameter " << i;
            if (isChoice (i) && ! isMatrixByte (i))
                ASSERT_TRUE (to == s || to == t) << "toward, parameter " << i;
            if (isNumeric (i) && ! isMatrixByte (i) && i != 29 && i != 45)
                ASSERT_GE (std::abs (from - t), std::abs (s - t)) << "away, parameter " << i << " at " << amount << " %";
        }
    }

    // All the way, toward one sound is that sound's free bytes; with no sound, nothing moves.
    const auto source = randomPatch (random), target = randomPatch (random);
    EXPECT_EQ (nudge (source, { target }, NudgeDirection::toward, 100, LockSet::defaults(), 1), freeBytesOf (target, source, LockSet::defaults()));
    EXPECT_EQ (nudge (source, {}, NudgeDirection::away, 100, {}, 1), source);
}

TEST (ExploreRandomise, SpreadGrowsWithTheAmount)
{
    juce::Random random (37);
    for (int n = 0; n < 100; ++n)
    {
        const auto source = randomPatch (random);
        const auto seed = (std::uint64_t) random.nextInt64();

        // At 1 %: numbers move a step at most, and nearly every choice stays.
        const auto slight = randomise (source, 1, {}, seed);
        int choicesChanged = 0, choices = 0;
        for (int i = 0; i < numPatchParameters; ++i)
        {
            if (isMatrixByte (i) || i == 29 || i == 45)
                continue;
            if (isNumeric (i))
                ASSERT_LE (std::abs (slight[(size_t) i] - source[(size_t) i]), 1) << i;
            if (isChoice (i))
            {
                ++choices;
                choicesChanged += slight[(size_t) i] != source[(size_t) i] ? 1 : 0;
            }
        }
        EXPECT_LT (choicesChanged, choices / 5);

        // At 100 %: every choice outside the matrix changes (the voice mode as a whole), and
        // the name never does.
        const auto wild = randomise (source, 100, {}, seed);
        for (const auto& unit : exploreUnits())
            if (unit.kind == ParameterKind::choice && ! isMatrixByte (unit.index()))
                ASSERT_FALSE (unit.sameIn (wild, source)) << unit.index();
        EXPECT_EQ (nameOf (wild), nameOf (source));
    }
}

TEST (ExploreEvolution, ANextGenerationFromThreeMarkedCandidatesKeepsSomethingOfEach)
{
    juce::Random random (38);
    for (int round = 0; round < 20; ++round)
    {
        const auto editBuffer = randomPatch (random);
        const auto locks = LockSet::defaults();
        Evolution evolution;
        ASSERT_FALSE (evolution.nextGeneration (1));
        ASSERT_TRUE (evolution.start ({ editBuffer }, editBuffer, locks, (std::uint64_t) random.nextInt64()));
        ASSERT_EQ ((int) evolution.candidates().size(), candidatesPerGeneration);
        const auto first = evolution.candidates();

        // Up to three marks, in order; a fourth is refused, and a second click takes a mark off.
        for (auto candidate : { 9, 2, 14 })
            ASSERT_TRUE (evolution.toggleMark (candidate));
        EXPECT_FALSE (evolution.toggleMark (5));
        EXPECT_EQ (evolution.marks(), (std::vector<int> { 9, 2, 14 }));
        std::vector<Patch> parents { first[9], first[2], first[14] };

        ASSERT_TRUE (evolution.nextGeneration ((std::uint64_t) random.nextInt64()));
        EXPECT_EQ (evolution.generationNumber(), 2);
        for (const auto& child : evolution.candidates())
            for (size_t p = 0; p < parents.size(); ++p)
            {
                bool keepsOwn = false;
                for (const auto& unit : exploreUnits())
                {
                    const bool own = unit.sameIn (child, parents[p]) && ! unit.sameIn (parents[p], parents[(p + 1) % 3])
                                     && ! unit.sameIn (parents[p], parents[(p + 2) % 3]);
                    keepsOwn = keepsOwn || own;
                }
                EXPECT_TRUE (keepsOwn) << "parent " << p << " left nothing of its own";
            }

        // Back shows the first generation again, with its marks.
        ASSERT_TRUE (evolution.back());
        EXPECT_EQ (evolution.candidates(), first);
        EXPECT_EQ (evolution.marks(), (std::vector<int> { 9, 2, 14 }));
        EXPECT_FALSE (evolution.back());
    }
}

TEST (ExploreVariations, AreNamedAfterTheSourceWithANumberThatFitsTheName)
{
    const struct
    {
        const char* source;
        int number;
        const char* expected;
    } cases[] = {
        { "Warm Pad", 17, "Warm Pad v017" },
        { "Warm Pad              ", 1, "Warm Pad v001" },
        { "A Very Long Patch Name", 128, "A Very Long Patch v128" },
        { "Eighteen chars ab ", 5, "Eighteen chars ab v005" },
        { "Sixteen chars a  b", 5, "Sixteen chars a v005" },
        { "", 3, " v003" },
        { "Bell", 1000, "Bell v1000" },
    };
    for (const auto& c : cases)
    {
        const auto name = variationName (c.source, c.number);
        EXPECT_EQ (name, juce::String (c.expected)) << c.source;
        EXPECT_LE (name.length(), PatchRecord::nameLength);
    }

    juce::Random random (39);
    auto source = randomPatch (random);
    setName (source, "Glass ~ Choir");
    const auto made = variations (source, 12, 20, LockSet::defaults(), 99);
    ASSERT_EQ (made.size(), 12u);
    EXPECT_EQ (nameOf (made[0]).trimEnd(), "Glass ~ Choir v001");
    EXPECT_EQ (nameOf (made[11]).trimEnd(), "Glass ~ Choir v012");
    // Variation 5 is the same however many are made around it, and each differs.
    EXPECT_EQ (variations (source, 5, 20, LockSet::defaults(), 99).back(), made[4]);
    EXPECT_NE (made[3], made[4]);
}
