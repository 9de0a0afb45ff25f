// "More like this" on a library where the nearest sounds are known: variants of one sound among
// random ones, with the in-memory copy following every change.

#include "library/Library.h"
#include "library/LibraryFixtures.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::library;
using namespace lumo::test;

namespace
{
constexpr int cutoffIndex = 52;    // range 0..127
constexpr int wavetableIndex = 28; // a list of names: same or different
constexpr int levelIndex = 2;

struct Variants
{
    Variants()
    {
        juce::Random random (51);
        std::vector<PatchSighting> others;
        for (int i = 0; i < 300; ++i)
            others.push_back (PatchSighting::of (randomPatch (random).data(), { SourceKind::file }, 10));
        library.add (others);

        base = randomPatch (random, "Base");
        base[cutoffIndex] = 60;
        base[levelIndex] = 20;
        base[wavetableIndex] = 10;
        auto nearCutoff = base;
        nearCutoff[cutoffIndex] = 70;
        auto otherWavetable = base;
        otherWavetable[wavetableIndex] = 11;
        auto threeMoved = base;
        for (int index : { 53, 56, 57 })
            threeMoved[(size_t) index] = (Byte) ((threeMoved[(size_t) index] + 64) % 128);

        baseId = add (base);
        add (renamed (base, "Base, renamed"));
        nearId = add (renamed (nearCutoff, "Near"));
        wavetableId = add (renamed (otherWavetable, "Other wavetable"));
        threeId = add (renamed (threeMoved, "Three moved"));
    }

    SoundId add (const PatchBytes& patch)
    {
        const auto result = library.add ({ PatchSighting::of (patch.data(), { SourceKind::addToLibrary }, 20) });
        return result.patches.empty() ? 0 : result.patches.front().sound;
    }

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
    const auto neighbours = v.library.moreLikeThis (v.baseId);
    ASSERT_EQ (neighbours.size(), 20u);
    EXPECT_EQ (neighbours[0].row.id, v.nearId);
    EXPECT_NEAR (neighbours[0].distance, 10.0 / 127.0, 0.01) << "a tenth of the way along one range";
    EXPECT_EQ (neighbours[1].row.id, v.wavetableId);
    EXPECT_NEAR (neighbours[1].distance, 1.0, 0.001) << "another wavetable counts as one, however far its number";
    EXPECT_EQ (neighbours[2].row.id, v.threeId);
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

    v.library.setHidden ({ v.nearId }, true);
    EXPECT_EQ (v.nearest (1), std::vector<SoundId> { v.wavetableId });
    EXPECT_EQ (v.nearest (1, true), std::vector<SoundId> { v.nearId });

    v.library.deleteSounds ({ v.wavetableId });
    EXPECT_EQ (v.nearest (1), std::vector<SoundId> { v.threeId });

    auto closest = v.base;
    closest[cutoffIndex] = 61;
    const auto closestId = v.add (closest);
    EXPECT_EQ (v.nearest (1), std::vector<SoundId> { closestId });
}

TEST (MoreLikeThis, SeesWhatAnotherConnectionWrote)
{
    Variants v;
    v.nearest();
    auto closest = v.base;
    closest[levelIndex] = 21;
    SoundId closestId = 0;
    {
        Library elsewhere (v.temp.file ("library.sqlite")); // as the command line would, beside the program
        closestId = elsewhere.add ({ PatchSighting::of (closest.data(), { SourceKind::file }, 30) }).patches.front().sound;
    }
    EXPECT_EQ (v.nearest (1), std::vector<SoundId> { closestId });
    EXPECT_TRUE (v.library.moreLikeThis (987654).empty());
}
