#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace lumo::library
{
/** Where a sound made by the Explore operations came from: its parents (by fingerprint, as
    SoundIdentity's fingerprintOf gives it, in the order the operation took them), what was
    done, how much, and the seed that reproduces it. Kept with the sound when it enters the
    library, so that a user can follow its family. */
struct SoundLineage
{
    /** "randomise", "nudge toward", "nudge away", "merge", "morph", "evolve", "variation". */
    juce::String operation;
    /** 0..100; morph keeps the point's weight of the first corner. */
    int amountPercent = 0;
    std::uint64_t seed = 0;
    std::vector<std::uint64_t> parentFingerprints;
    /** The parents' names as they were when the sound was made, for a parent that never
        entered the library. Same order as the fingerprints. */
    juce::StringArray parentNames;

    bool empty() const noexcept { return operation.isEmpty(); }
};
} // namespace lumo::library
