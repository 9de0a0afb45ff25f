#include "explore/ExploreRandom.h"

namespace lumo::explore
{
namespace
{
    std::uint64_t splitmix64 (std::uint64_t& x) noexcept
    {
        std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    constexpr std::uint64_t rotateLeft (std::uint64_t x, int k) noexcept { return (x << k) | (x >> (64 - k)); }
} // namespace

ExploreRandom::ExploreRandom (std::uint64_t seed) noexcept
{
    // splitmix64 never gives four zero words, the one state xoshiro cannot leave.
    for (auto& word : state)
        word = splitmix64 (seed);
}

std::uint64_t ExploreRandom::next() noexcept
{
    const auto result = rotateLeft (state[1] * 5, 7) * 9;
    const auto t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = rotateLeft (state[3], 45);
    return result;
}

int ExploreRandom::below (int count) noexcept
{
    if (count <= 1)
        return 0;
    const auto range = (std::uint64_t) count;
    // Numbers in the incomplete last run of `range` are drawn again.
    const auto limit = UINT64_MAX - UINT64_MAX % range;
    for (;;)
        if (const auto x = next(); x < limit)
            return (int) (x % range);
}

double ExploreRandom::unit() noexcept
{
    return (double) (next() >> 11) * (1.0 / 9007199254740992.0);
}

bool ExploreRandom::chance (double p) noexcept
{
    if (p <= 0.0)
        return false;
    if (p >= 1.0)
        return true;
    return unit() < p;
}

double ExploreRandom::triangular() noexcept
{
    // Two statements: the order in which the operands of one expression are evaluated is the
    // compiler's choice, and the sign of the result would follow it.
    const auto first = unit();
    const auto second = unit();
    return first - second;
}

std::uint64_t ExploreRandom::derivedSeed (std::uint64_t seed, std::uint64_t part) noexcept
{
    std::uint64_t x = seed ^ (part * 0xD1B54A32D192ED03ull);
    return splitmix64 (x);
}
} // namespace lumo::explore
