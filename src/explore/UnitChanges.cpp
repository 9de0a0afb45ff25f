/*
 * Moves on one unit that several operations share: reflectInto and roundRandomly bring a stepped
 * number back to a whole value in range, optionHeld finds which combination a several-byte choice
 * holds, drawOtherValue picks a value that is not the current one, and stepRandomly moves a
 * numeric byte by a random step. Each call that takes an ExploreRandom draws from it, so the order
 * of calls decides the result of a seed.
 */
#include "explore/UnitChanges.h"

#include <cmath>

namespace lumo::explore::unitchange
{
int reflectInto (int value, int minimum, int maximum) noexcept
{
    // With minimum 0 and maximum 100, 107 comes back to 93; the value is reflected once only, so
    // 250 becomes -50, which the clamp turns into 0.
    if (value > maximum)
        value = maximum - (value - maximum);
    else if (value < minimum)
        value = minimum + (minimum - value);
    return juce::jlimit (minimum, maximum, value);
}

int roundRandomly (double x, ExploreRandom& random) noexcept
{
    const auto below = std::floor (x);
    // 3.25 gives 3, or 4 with the chance 0.25; for -1.5, floor is -2 and the fraction 0.5.
    return (int) below + (random.chance (x - below) ? 1 : 0);
}

int optionHeld (const ExploreUnit& unit, const Patch& patch) noexcept
{
    for (size_t o = 0; o < unit.options.size(); ++o)
    {
        bool same = true;
        for (size_t b = 0; b < unit.indices.size(); ++b)
            same = same && patch[(size_t) unit.indices[b]] == unit.options[o][b];
        if (same)
            return (int) o;
    }
    return -1;
}

void drawOtherValue (const ExploreUnit& unit, Patch& patch, ExploreRandom& random) noexcept
{
    if (unit.kind != ParameterKind::choice)
        return;

    if (! unit.isSingleByte())
    {
        const auto count = (int) unit.options.size();
        const auto held = optionHeld (unit, patch);
        // Draws among the options other than the held one and steps past it: with 4 options and
        // option 1 held, 0, 1, 2 become 0, 2, 3, each equally likely; holding none, any option may
        // come.
        auto option = held < 0 ? random.below (count) : random.below (count - 1);
        if (held >= 0 && option >= held)
            ++option;
        for (size_t b = 0; b < unit.indices.size(); ++b)
            patch[(size_t) unit.indices[b]] = unit.options[(size_t) option][b];
        return;
    }

    auto& byte = patch[(size_t) unit.index()];
    const auto count = unit.maximum - unit.minimum + 1;
    const bool inRange = byte >= unit.minimum && byte <= unit.maximum;
    // Same skip over the current byte: range 0 to 3 with byte 2 turns 0, 1, 2 into 0, 1, 3; a byte
    // outside the range may get any legal value.
    auto value = unit.minimum + (inRange ? random.below (count - 1) : random.below (count));
    if (inRange && value >= byte)
        ++value;
    byte = (Byte) juce::jlimit (unit.minimum, unit.maximum, value);
}

void stepRandomly (const ExploreUnit& unit, Patch& patch, double spread, ExploreRandom& random) noexcept
{
    auto& byte = patch[(size_t) unit.index()];
    const auto range = unit.maximum - unit.minimum;
    // triangular() is in (-1, 1), mostly near 0, so with range 0 to 127 and spread 0.25 the step
    // is at most 32 either way and usually small.
    const auto step = random.triangular() * spread * (range + 1);
    byte = (Byte) reflectInto (byte + (int) std::lround (step), unit.minimum, unit.maximum);
}
} // namespace lumo::explore::unitchange
