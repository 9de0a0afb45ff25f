// Library sounds as the Explore page's sources: the Library page's selection in its order, and
// "Breed from Favourites" choosing among the favourites by the seed.

#include "library/LibraryFixtures.h"
#include "support/MessagePump.h"
#include "views/ExploreLibrarySounds.h"

#include <gtest/gtest.h>

#include <set>

using namespace lumo;
using namespace lumo::library;
using namespace lumo::test;

namespace
{
// Builds a temporary library of six random patches whose names contain quotes, a percent sign and
// other punctuation, and runs ExploreLibrarySounds reads against it. Library writes and Explore
// reads both finish in callbacks, so each helper pumps messages until its result arrives, with a
// limit of 20000. ids keeps the added sounds in the same order as names, and the tests index it to
// pick a selection or mark favourites. library is declared before sounds, which is built on it.
struct LibraryWithFavourites
{
    LibraryWithFavourites()
    {
        // A fixed seed keeps the random patches the same on every run.
        juce::Random random (77);
        std::vector<PatchSighting> sightings;
        for (int i = 0; i < names.size(); ++i)
        {
            const auto patch = randomPatch (random, names[i]);
            // Each sighting gets file position i and a timestamp offset by i.
            sightings.push_back (PatchSighting::of (patch.data(), { SourceKind::file, -1, i, "/home/me/Odd (set).syx" }, 1700000000000 + i));
        }
        std::optional<AddResult> added;
        library.write<AddResult> ([sightings] (Library& l) { return l.add (sightings); }, [&] (AddResult r) { added = std::move (r); });
        pumpUntil ([&] { return added.has_value(); }, 20000);
        for (const auto& p : added->patches)
            ids.push_back (p.sound);
    }

    void markFavourites (const std::vector<SoundId>& marked)
    {
        bool done = false;
        library.write<juce::Result> ([marked] (Library& l) { return l.setFavourite (marked, true); }, [&] (juce::Result) { done = true; });
        pumpUntil ([&] { return done; }, 20000);
    }

    juce::StringArray favourites (int count, std::uint64_t seed)
    {
        std::optional<std::vector<ExploreSound>> read;
        sounds.readFavourites (count, seed, [&] (std::vector<ExploreSound> s) { read = std::move (s); });
        pumpUntil ([&] { return read.has_value(); }, 20000);
        juce::StringArray found;
        // If the read never arrived in time, the result is an empty list.
        for (const auto& s : read.value_or (std::vector<ExploreSound> {}))
            found.add (s.name);
        return found;
    }

    const juce::StringArray names { "Fat \"Bass\"", "100% Wet", "O'Brien Lead", "Glass*Bell", "Warm Strings", "Choir ~ Air" };
    TemporaryFolder temp;
    AsyncLibrary library { temp.file ("library.sqlite") };
    ExploreLibrarySounds sounds { library };
    std::vector<SoundId> ids;
};
} // namespace

TEST (ExploreLibrarySounds, TheSelectionComesInItsOrderUpToTheRoomLeft)
{
    LibraryWithFavourites l;
    std::optional<std::vector<ExploreSound>> read;
    // Three ids are asked for with room for two, so only the first two come back, in the given
    // order: ids[4], then ids[0].
    l.sounds.read ({ l.ids[4], l.ids[0], l.ids[2] }, 2, [&] (std::vector<ExploreSound> s) { read = std::move (s); });
    ASSERT_TRUE (pumpUntil ([&] { return read.has_value(); }, 20000));
    ASSERT_EQ (read->size(), 2u);
    EXPECT_EQ ((*read)[0].name, "Warm Strings");
    EXPECT_EQ ((*read)[1].name, "Fat \"Bass\"");
}

TEST (ExploreLibrarySounds, FavouritesAreChosenAmongTheFavouritesByTheSeed)
{
    LibraryWithFavourites l;
    EXPECT_TRUE (l.favourites (3, 1).isEmpty()) << "no favourites yet";

    l.markFavourites ({ l.ids[1], l.ids[3], l.ids[4], l.ids[5] });
    const juce::StringArray favourite { l.names[1], l.names[3], l.names[4], l.names[5] };
    std::set<juce::String> seen;
    for (std::uint64_t seed : { 1u, 2u, 3u, 4u, 5u, 6u })
    {
        const auto chosen = l.favourites (3, seed);
        ASSERT_EQ (chosen.size(), 3);
        for (const auto& name : chosen)
        {
            EXPECT_TRUE (favourite.contains (name)) << name;
            seen.insert (name);
        }
        // Reading again with the same seed must give the same names in the same order.
        EXPECT_EQ (l.favourites (3, seed), chosen) << "the same seed, the same choice";
    }
    // Six seeds, each choosing three of the four favourites, must together cover all four.
    EXPECT_EQ (seen.size(), 4u) << "every favourite gets its turn";
}
