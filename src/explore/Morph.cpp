// Morph: the sound at a point of a pad whose corners hold four sounds.

#include "explore/ExploreOperations.h"
#include "explore/ValidResult.h"

#include <cmath>

namespace lumo::explore
{
Patch morph (const Patch& reference, const std::array<Patch, numMorphCorners>& corners, MorphPoint point, const LockSet& locks)
{
    const auto x = juce::jlimit (0.0, 1.0, std::isfinite (point.x) ? point.x : 0.0);
    const auto y = juce::jlimit (0.0, 1.0, std::isfinite (point.y) ? point.y : 0.0);
    const std::array<double, numMorphCorners> weights { (1.0 - x) * (1.0 - y), x * (1.0 - y), (1.0 - x) * y, x * y };

    size_t nearest = 0;
    for (size_t c = 1; c < weights.size(); ++c)
        if (weights[c] > weights[nearest])
            nearest = c;

    const auto held = heldBytes (locks);
    auto result = reference;
    for (const auto& unit : exploreUnits())
    {
        if (! isFree (unit, held))
            continue;
        if (unit.kind == ParameterKind::numeric)
        {
            // At a corner its weight is exactly 1 and the others' exactly 0, so the mean is
            // that corner's value with no rounding.
            double mean = 0.0;
            for (size_t c = 0; c < corners.size(); ++c)
                mean += weights[c] * corners[c][(size_t) unit.index()];
            result[(size_t) unit.index()] = (Byte) juce::jlimit (0, 255, (int) std::lround (mean));
        }
        else
            unit.copy (corners[nearest], result);
    }
    return validResult (reference, result, held);
}
} // namespace lumo::explore
