// "More like this" on a library where the nearest sounds are known: variants of one sound among
// random ones, with the in-memory copy following every change.

#include "library/Library.h"
#include "library/LibraryFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace lumo;
using namespace lumo::library;
using namespace lumo::test;

namespace
{
constexpr int cutoffIndex = 52;    // range 0..127
constexpr int wavetableIndex = 28; // a list of names: same or different
// Byte index of the level, moved by one step to make the closest neighbours.
constexpr int levelIndex = 2;

// A library of 300 random sounds plus a base and four variants whose distance from the base is
// known.
struct Variants
{
    Variants()
    {
        juce::Random random (51);
        std::vector<PatchSighting> others;
        // 300 random patches as file sightings, so that the variants must be found among many.
        for (int i = 0; i < 300; ++i)
            others.push_back (PatchSighting::of (randomPatch (random).data(), { SourceKind::file }, 10));
        library.add (others);

        base = randomPatch (random, "Base");
        // Cutoff 60, level 20 and wavetable 10 are fixed so that the steps below stay in range.
        base[cutoffIndex] = 60;
        base[levelIndex] = 20;
        base[wavetableIndex] = 10;
        auto nearCutoff = base;
        nearCutoff[cutoffIndex] = 70;
        auto otherWavetable = base;
        otherWavetable[wavetableIndex] = 11;
        auto threeMoved = base;
        // Each of bytes 53, 56 and 57 moves by 64 modulo 128, so a byte at 100, for example, goes
        // to 36.
        for (int index : { 53, 56, 57 })
            threeMoved[(size_t) index] = (Byte) ((threeMoved[(size_t) index] + 64) % 128);

        baseId = add (base);
        // Only the name differs, so this is the base sound again and its id is not kept.
        add (renamed (base, "Base, renamed"));
        nearId = add (renamed (nearCutoff, "Near"));
        wavetableId = add (renamed (otherWavetable, "Other wavetable"));
        threeId = add (renamed (threeMoved, "Three moved"));
    }

    SoundId add (const PatchBytes& patch)
    {
        const auto result = library.add ({ PatchSighting::of (patch.data(), { SourceKind::addToLibrary }, 20) });
        // Returns 0 when the add gives back no patch.
        return result.patches.empty() ? 0 : result.patches.front().sound;
    }

    // Asks for 20 neighbours and keeps the first n ids, nearest first.
    std::vector<SoundId> nearest (int n = 3, bool includeHidden = false)
    {
        std::vector<SoundId> ids;
        for (const auto& neighbour : library.moreLikeThis (baseId, 20, includeHidden))
            if ((int) ids.size() < n)
                ids.push_back (neighbour.row.id);
        return ids;
    }

    TemporaryFolder temp;
    Library library { temp.file ("library.sqlite") };
    PatchBytes base {};
    SoundId baseId = 0, nearId = 0, wavetableId = 0, threeId = 0;
};
} // namespace

TEST (MoreLikeThis, FindsTheKnownNeighboursNearestFirst)
{
    Variants v;
    // Given only the id, moreLikeThis returns 20 neighbours, as the next check requires.
    const auto neighbours = v.library.moreLikeThis (v.baseId);
    ASSERT_EQ (neighbours.size(), 20u);
    EXPECT_EQ (neighbours[0].row.id, v.nearId);
    // Cutoff 60 to 70 on its 0..127 range gives 10 / 127, about 0.079.
    EXPECT_NEAR (neighbours[0].distance, 10.0 / 127.0, 0.01) << "a tenth of the way along one range";
    EXPECT_EQ (neighbours[1].row.id, v.wavetableId);
    EXPECT_NEAR (neighbours[1].distance, 1.0, 0.001) << "another wavetable counts as one, however far its number";
    EXPECT_EQ (neighbours[2].row.id, v.threeId);
    // The three moved bytes put that variant third, and the first random sound is farther still.
    EXPECT_GT (neighbours[3].distance, neighbours[2].distance);
    for (const auto& n : neighbours)
        EXPECT_NE (n.row.id, v.baseId) << "the sound itself (under any name) is not its own neighbour";
    EXPECT_TRUE (std::is_sorted (neighbours.begin(), neighbours.end(),
                                 [] (const Neighbour& a, const Neighbour& b) { return a.distance < b.distance; }));
}

TEST (MoreLikeThis, FollowsMarksDeletionsAndNewSounds)
{
    Variants v;
    EXPECT_EQ (v.nearest(), (std::vector<SoundId> { v.nearId, v.wavetableId, v.threeId }));

    // A hidden sound drops out of the neighbours unless includeHidden is set.
    v.library.setHidden ({ v.nearId }, true);
    EXPECT_EQ (v.nearest (1), std::vector<SoundId> { v.wavetableId });
    EXPECT_EQ (v.nearest (1, true), std::vector<SoundId> { v.nearId });

    // A deleted sound drops out whether or not hidden sounds are included.
    v.library.deleteSounds ({ v.wavetableId });
    EXPECT_EQ (v.nearest (1), std::vector<SoundId> { v.threeId });

    auto closest = v.base;
    // Cutoff 61 is 1 / 127 from the base, nearer than the Near variant's 10 / 127.
    closest[cutoffIndex] = 61;
    const auto closestId = v.add (closest);
    EXPECT_EQ (v.nearest (1), std::vector<SoundId> { closestId });
}

TEST (MoreLikeThis, SeesWhatAnotherConnectionWrote)
{
    Variants v;
    // Runs a search first, so the in-memory copy is built before the other connection writes.
    v.nearest();
    auto closest = v.base;
    // Level 20 to 21 is one step, nearer than any variant already there.
    closest[levelIndex] = 21;
    SoundId closestId = 0;
    {
        Library elsewhere (v.temp.file ("library.sqlite")); // as the command line would, beside the program
        closestId = elsewhere.add ({ PatchSighting::of (closest.data(), { SourceKind::file }, 30) }).patches.front().sound;
    }
    // The first library must pick up the sound written through the other connection.
    EXPECT_EQ (v.nearest (1), std::vector<SoundId> { closestId });
    // An id with no sound gives an empty list.
    EXPECT_TRUE (v.library.moreLikeThis (987654).empty());
}

TEST (MoreLikeThis, AChoiceIsTheSameOrDifferentAndARangeIsNearOrFar)
{
    // The arpeggiator mode's options 0..4 are modes, not amounts: option 1 is no nearer to
    // option 0 than option 4 is. The cutoff is an amount: 10 steps away is nearer than 60.
    struct Case
    {
        const char* what;
        int index;
        Byte value;
        double distance;
    };
    const Case cases[] = {
        { "the next arpeggiator mode", 12, 1, 1.0 },
        { "the last arpeggiator mode", 12, 4, 1.0 },
        { "another arpeggiator range", 13, 1, 1.0 },
        { "the arpeggiator switched on", 11, 1, 1.0 },
        { "cutoff 10 steps up", cutoffIndex, 70, 10.0 / 127.0 },
        { "cutoff 60 steps up", cutoffIndex, 120, 60.0 / 127.0 },
    };

    TemporaryFolder temp;
    Library library { temp.file ("library.sqlite") };
    juce::Random random (52);
    auto base = randomPatch (random, juce::String (juce::CharPointer_UTF8 ("Arp \xC2\xB7 Base")));
    // The arpeggiator switch, mode and range start at 0, so each case moves one of them away.
    base[11] = 0;
    base[12] = 0;
    base[13] = 0;
    base[cutoffIndex] = 60;
    std::vector<PatchSighting> sightings { PatchSighting::of (base.data(), { SourceKind::file }, 10) };
    for (const auto& c : cases)
    {
        // Each variant is named after its case so a failure names it, and its one changed byte
        // makes it a sound of its own.
        auto variant = renamed (base, c.what);
        variant[(size_t) c.index] = c.value;
        sightings.push_back (PatchSighting::of (variant.data(), { SourceKind::file }, 10));
    }
    // The base comes first, so case i is added.patches[i + 1].
    const auto added = library.add (sightings);
    ASSERT_EQ (added.patches.size(), std::size (cases) + 1);

    // Asks for exactly as many neighbours as there are cases, six, so every variant must be among
    // them.
    const auto neighbours = library.moreLikeThis (added.patches.front().sound, (int) std::size (cases));
    ASSERT_EQ (neighbours.size(), std::size (cases));
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto found = std::find_if (neighbours.begin(), neighbours.end(),
                                         [&] (const Neighbour& n) { return n.row.id == added.patches[i + 1].sound; });
        ASSERT_NE (found, neighbours.end()) << cases[i].what;
        EXPECT_NEAR (found->distance, cases[i].distance, 0.005) << cases[i].what;
    }
}

TEST (MoreLikeThis, TheNearestAreThoseOfEverySoundMeasuredExactly)
{
    // Against every sound measured one by one, for sounds with close variants (small moves,
    // other choices) and without.
    TemporaryFolder temp;
    Library library { temp.file ("library.sqlite") };
    juce::Random random (53);
    std::vector<PatchSighting> sightings;
    std::vector<PatchBytes> bases;
    // 1500 random sounds take positions 0 to 1499 of the batch.
    for (int i = 0; i < 1500; ++i)
        sightings.push_back (PatchSighting::of (randomPatch (random).data(), { SourceKind::file }, 10));
    for (int b = 0; b < 4; ++b)
    {
        bases.push_back (randomPatch (random, juce::String (juce::CharPointer_UTF8 ("Base \xE2\x80\x94 ")) + juce::String (b)));
        sightings.push_back (PatchSighting::of (bases.back().data(), { SourceKind::file }, 10));
        // Each base is followed by its 30 variants, so the bases sit at 1500, 1531, 1562 and 1593.
        for (int v = 0; v < 30; ++v)
        {
            auto variant = renamed (bases.back(), "Variant " + juce::String (b) + "/" + juce::String (v));
            // One to four bytes are each set to a random value within that parameter's maximum.
            for (int moves = 1 + random.nextInt (4); moves-- > 0;)
            {
                const int index = random.nextInt (soundBodySize);
                variant[(size_t) index] = (Byte) random.nextInt (ParameterMaxima()[(size_t) index] + 1);
            }
            sightings.push_back (PatchSighting::of (variant.data(), { SourceKind::file }, 10));
        }
    }
    const auto added = library.add (sightings);
    ASSERT_TRUE (added.result.wasOk());

    // The vectors come from the bytes the library stored, so the expectation measures the same
    // data the library does.
    std::map<SoundId, SoundVector> vectors;
    for (const auto& p : added.patches)
        if (auto patch = library.patch (p.sound))
            vectors[p.sound] = SoundVector::of (patch->bytes.data());

    // The first three bases, which have close variants, and random sound 7, which has none.
    for (auto target : { added.patches[1500].sound, added.patches[1531].sound, added.patches[1562].sound, added.patches[7].sound })
    {
        std::vector<std::pair<std::uint32_t, SoundId>> exact;
        for (const auto& [id, vector] : vectors)
        {
            if (id != target)
                exact.emplace_back (scaledDistance (vectors[target], vector), id);
        }
        std::sort (exact.begin(), exact.end());
        const auto nearest = library.moreLikeThis (target, 25);
        ASSERT_EQ (nearest.size(), 25u);
        for (size_t i = 0; i < nearest.size(); ++i)
        {
            EXPECT_EQ (nearest[i].row.id, exact[i].second) << "sound " << target << ", neighbour " << i;
            // The reported distance must equal the scaled distance times distanceUnit exactly.
            EXPECT_DOUBLE_EQ (nearest[i].distance, exact[i].first * distanceUnit);
        }
    }
}

TEST (MoreLikeThis, StaysExactThroughManyDeletionsOneByOneAndAtOnce)
{
    // Deleted sounds leave marked rows behind, swept out once they are many: through both, the
    // nearest stay those measured one by one, and no deleted sound comes back.
    TemporaryFolder temp;
    Library library { temp.file ("library.sqlite") };
    juce::Random random (54);
    std::vector<PatchSighting> sightings;
    for (int i = 0; i < 2600; ++i)
        sightings.push_back (PatchSighting::of (randomPatch (random).data(), { SourceKind::file }, 10));
    const auto added = library.add (sightings);
    ASSERT_TRUE (added.result.wasOk());

    // alive tracks which sounds still exist, for the exact expectation.
    std::map<SoundId, SoundVector> alive;
    for (const auto& p : added.patches)
        alive[p.sound] = SoundVector::of (library.patch (p.sound)->bytes.data());
    const auto target = added.patches[5].sound;

    // Measures the target against every living sound and requires the library's 30 nearest to
    // match, in order.
    const auto expectExact = [&] (const char* when) {
        std::vector<std::pair<std::uint32_t, SoundId>> exact;
        for (const auto& [id, vector] : alive)
            if (id != target)
                exact.emplace_back (scaledDistance (alive[target], vector), id);
        std::sort (exact.begin(), exact.end());
        const auto nearest = library.moreLikeThis (target, 30);
        ASSERT_EQ (nearest.size(), 30u) << when;
        for (size_t i = 0; i < nearest.size(); ++i)
            EXPECT_EQ (nearest[i].row.id, exact[i].second) << when << ", neighbour " << i;
    };
    expectExact ("loaded");

    // The nearest first, so that what was found must change.
    auto order = library.moreLikeThis (target, 700);
    for (const auto& n : order)
    {
        ASSERT_TRUE (library.deleteSounds ({ n.row.id }).wasOk());
        alive.erase (n.row.id);
    }
    expectExact ("after 700 deletions one by one");

    std::vector<SoundId> many;
    // Up to 1000 more, never the target, go in one call, leaving 899 sounds besides the target.
    for (const auto& [id, vector] : alive)
        if (id != target && many.size() < 1000)
            many.push_back (id);
    ASSERT_TRUE (library.deleteSounds (many).wasOk());
    for (auto id : many)
        alive.erase (id);
    expectExact ("after 1000 more at once");

    // A new sound, a copy of the target but for its level, is its nearest.
    auto closest = library.patch (target)->bytes;
    // The level moves by one step, modulo 128.
    closest[levelIndex] = (Byte) ((closest[levelIndex] + 1) % 128);
    const auto closestId = library.add ({ PatchSighting::of (closest.data(), { SourceKind::file }, 20) }).patches.front().sound;
    // The new sound must come first among the target's neighbours.
    EXPECT_EQ (library.moreLikeThis (target, 1).front().row.id, closestId);
}
