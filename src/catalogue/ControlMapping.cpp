/*
 * Converts stored parameter values to control values and back for each display rule, and derives a
 * control's range from a catalogue row. Conversions back to stored values go through truncateToInt
 * and saturate, so NaN and huge doubles still give a defined int.
 */
#include "catalogue/ControlMapping.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace lumo
{
namespace
{
    int saturate (std::int64_t value) noexcept
    {
        constexpr auto lowest = static_cast<std::int64_t> (std::numeric_limits<int>::min());
        constexpr auto highest = static_cast<std::int64_t> (std::numeric_limits<int>::max());
        return static_cast<int> (value < lowest ? lowest : (value > highest ? highest : value));
    }

    // Adds in 64 bits, so an offset on an already saturated int, such as INT_MAX + 64, cannot
    // overflow before saturate clamps it.
    int offsetBy (double control, int offset) noexcept
    {
        return saturate (static_cast<std::int64_t> (truncateToInt (control)) + offset);
    }
} // namespace

int truncateToInt (double value) noexcept
{
    // NaN is tested first because every comparison with it is false, so it would otherwise reach
    // the cast, whose result is undefined.
    if (std::isnan (value))
        return 0;
    if (value <= static_cast<double> (std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (value >= static_cast<double> (std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int> (value);
}

double controlFromValue (DisplayRule rule, int value) noexcept
{
    switch (rule)
    {
        case DisplayRule::minus64: return static_cast<double> (value) - 64.0;
        case DisplayRule::minus24: return static_cast<double> (value) - 24.0;
        case DisplayRule::quarterSteps: return (static_cast<double> (value) - 64.0) * 0.25;
        case DisplayRule::selectorItem: return static_cast<double> (value) + 1.0;
        case DisplayRule::toggle: return value == 1 ? 1.0 : 0.0;
        case DisplayRule::none:
        case DisplayRule::value:
        case DisplayRule::listPosition:
        case DisplayRule::radio:
        case DisplayRule::voiceMode:
        case DisplayRule::packedRadio:
        case DisplayRule::text: break;
    }
    return static_cast<double> (value);
}

int valueFromControl (DisplayRule rule, double control) noexcept
{
    switch (rule)
    {
        case DisplayRule::minus64: return offsetBy (control, 64);
        case DisplayRule::minus24: return offsetBy (control, 24);
        // Quarter steps: control -1.5 gives 4 × -1.5 = -6, and -6 + 64 = 58. controlFromValue
        // turns 58 back into (58 - 64) × 0.25 = -1.5.
        case DisplayRule::quarterSteps: return offsetBy (4.0 * control, 64);
        case DisplayRule::selectorItem: return offsetBy (control, -1);
        case DisplayRule::toggle: return (std::isnan (control) || control == 0.0) ? 0 : 1;
        case DisplayRule::none:
        case DisplayRule::value:
        case DisplayRule::listPosition:
        case DisplayRule::radio:
        case DisplayRule::voiceMode:
        case DisplayRule::packedRadio:
        case DisplayRule::text: break;
    }
    return truncateToInt (control);
}

ControlRange controlRangeFor (const ParameterInfo& info) noexcept
{
    // Both ends go through controlFromValue. Osc 1 Coarse Tune (0..48, minus24) gets -24..24 with
    // step 1, and a quarter-step gain (0..127) gets -16..15.75 with step 0.25.
    const auto interval = info.rule == DisplayRule::quarterSteps ? 0.25 : 1.0;
    return { controlFromValue (info.rule, info.minimum), controlFromValue (info.rule, info.maximum), interval };
}
} // namespace lumo
