#pragma once

#include <cstdint>

namespace lumo::explore
{
/** The random numbers of every Explore operation: xoshiro256** seeded through splitmix64, both
    fixed algorithms with integer arithmetic only, so that a seed gives the same sound with any
    compiler and standard library (the standard distributions differ between libraries, and a
    user who keeps a seed must get the same patch back years later). */
class ExploreRandom
{
public:
    explicit ExploreRandom (std::uint64_t seed) noexcept;

    std::uint64_t next() noexcept;

    /** A whole number from 0 to count - 1 (count > 0), without the bias of a plain modulo. */
    int below (int count) noexcept;

    /** A number in [0, 1), 53 bits of it. */
    double unit() noexcept;

    /** True with the probability p (0 never, 1 always). */
    bool chance (double p) noexcept;

    /** A number in (-1, 1), most often near 0: the sum of two uniform numbers, centred. */
    double triangular() noexcept;

    /** Seed of an operation's n-th part (a variation, a candidate), so that each part is the
        same whatever the count asked for around it. */
    static std::uint64_t derivedSeed (std::uint64_t seed, std::uint64_t part) noexcept;

private:
    std::uint64_t state[4];
};
} // namespace lumo::explore
