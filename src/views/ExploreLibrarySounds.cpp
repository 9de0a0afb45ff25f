/*
 * Reads library sounds on the AsyncLibrary's channel and hands them back as ExploreSounds through
 * a Done callback. Each reply first checks the shared `alive` flag, which the destructor clears,
 * so a reply that arrives after the object is gone is dropped. readFavourites picks its sounds
 * inside the read itself, by a seeded partial shuffle of the favourite ids.
 */
#include "views/ExploreLibrarySounds.h"

#include "explore/ExploreRandom.h"

namespace lumo
{
namespace
{
    std::vector<ExploreSound> soundsOf (const library::BankFromSounds& bank)
    {
        std::vector<ExploreSound> sounds;
        // Only the first bank.sounds patches are converted, in bank order.
        for (int i = 0; i < bank.sounds; ++i)
            sounds.push_back (ExploreSound::of (bank.patches[(size_t) i]));
        return sounds;
    }
} // namespace

ExploreLibrarySounds::ExploreLibrarySounds (library::AsyncLibrary& l) : library (l), channel (l.makeChannel()) {}

ExploreLibrarySounds::~ExploreLibrarySounds() { *alive = false; }

void ExploreLibrarySounds::read (const std::vector<library::SoundId>& sounds, int maximum, Done done)
{
    // Keeps at most the first `maximum` ids, in the order given.
    std::vector<library::SoundId> wanted (sounds.begin(), sounds.begin() + juce::jmin ((std::ptrdiff_t) maximum, (std::ptrdiff_t) sounds.size()));
    // With nothing to read, done is called at once with an empty list and the library is not
    // touched.
    if (wanted.empty())
        return done ({});
    library.read<library::BankFromSounds> (
        channel, [wanted] (library::Library& l) { return l.bankFrom (wanted); },
        [alive = alive, done = std::move (done)] (library::BankFromSounds bank) {
            if (*alive)
                done (soundsOf (bank));
        });
}

void ExploreLibrarySounds::readFavourites (int count, std::uint64_t seed, Done done)
{
    library.read<library::BankFromSounds> (
        channel,
        [count, seed] (library::Library& l) {
            library::SoundQuery query;
            query.marks = library::MarkFilter::favourite;
            auto ids = l.ids (query);
            // A partial shuffle by the seed: the first `count` are the chosen ones.
            explore::ExploreRandom random (seed);
            // A negative count counts as zero, and the count is capped by how many favourites
            // exist.
            const auto chosen = juce::jmin ((size_t) juce::jmax (0, count), ids.size());
            for (size_t i = 0; i < chosen; ++i)
                std::swap (ids[i], ids[i + (size_t) random.below ((int) (ids.size() - i))]);
            ids.resize (chosen);
            return l.bankFrom (ids);
        },
        [alive = alive, done = std::move (done)] (library::BankFromSounds bank) {
            if (*alive)
                done (soundsOf (bank));
        });
}
} // namespace lumo
