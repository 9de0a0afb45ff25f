// Nudge and Merge: a sound moved toward (or away from) others.

#include "explore/ExploreOperations.h"
#include "explore/UnitChanges.h"
#include "explore/ValidResult.h"

#include "store/ModulationRoutes.h"

#include <algorithm>
#include <cmath>

namespace lumo::explore
{
namespace
{
    /** The target whose value of the unit most targets share; the first on a tie. */
    const Patch& mostCommon (const ExploreUnit& unit, const std::vector<Patch>& targets) noexcept
    {
        size_t best = 0;
        int bestCount = 0;
        for (size_t t = 0; t < targets.size(); ++t)
        {
            int count = 0;
            for (const auto& other : targets)
                count += unit.sameIn (targets[t], other) ? 1 : 0;
            if (count > bestCount)
            {
                best = t;
                bestCount = count;
            }
        }
        return targets[best];
    }

    bool heldByATarget (const ExploreUnit& unit, const Patch& patch, const std::vector<Patch>& targets) noexcept
    {
        for (const auto& target : targets)
            if (unit.sameIn (patch, target))
                return true;
        return false;
    }

    /** Away from the targets' value: a value none of them holds, where the list has one. */
    void chooseAway (const ExploreUnit& unit, Patch& patch, const std::vector<Patch>& targets, ExploreRandom& random) noexcept
    {
        // A handful of draws finds a free value in every list but the shortest; a list whose
        // every value a target holds keeps the value it has.
        for (int attempt = 0; attempt < 16; ++attempt)
        {
            auto tried = patch;
            unitchange::drawOtherValue (unit, tried, random);
            if (! heldByATarget (unit, tried, targets))
            {
                unit.copy (tried, patch);
                return;
            }
        }
    }

    void nudgeNumber (const ExploreUnit& unit, Patch& patch, const std::vector<Patch>& targets, NudgeDirection direction, double amount,
                      ExploreRandom& random) noexcept
    {
        auto& byte = patch[(size_t) unit.index()];
        double mean = 0.0;
        for (const auto& target : targets)
            mean += target[(size_t) unit.index()];
        mean /= (double) targets.size();
        const double value = byte;

        double moved;
        if (direction == NudgeDirection::toward)
            moved = value + (mean - value) * amount;
        else if (std::abs (value - mean) >= 0.5)
            moved = value + (value - mean) * amount;
        else
            moved = value + (random.chance (0.5) ? 1.0 : -1.0) * amount * (unit.maximum - unit.minimum) / 4.0;

        auto rounded = unitchange::roundRandomly (moved, random);
        if (direction == NudgeDirection::toward)
        {
            // Rounding never takes the value past the mean of several targets.
            rounded = juce::jlimit ((int) std::ceil (std::min (value, mean)), (int) std::floor (std::max (value, mean)), rounded);
        }
        byte = (Byte) juce::jlimit (unit.minimum, unit.maximum, rounded);
    }

    /** Where each byte is headed: the targets' mean for a number, the most common value for a
        choice. */
    std::array<double, numPatchParameters> goalsOf (const std::vector<Patch>& targets)
    {
        std::array<double, numPatchParameters> goals {};
        for (const auto& unit : exploreUnits())
        {
            if (unit.kind == ParameterKind::numeric)
            {
                for (const auto& target : targets)
                    goals[(size_t) unit.index()] += target[(size_t) unit.index()];
                goals[(size_t) unit.index()] /= (double) targets.size();
            }
            else
            {
                const auto& wanted = mostCommon (unit, targets);
                for (auto i : unit.indices)
                    goals[(size_t) i] = wanted[(size_t) i];
            }
        }
        return goals;
    }

    bool movesAway (const Patch& source, const Patch& moved, int index, const std::array<double, numPatchParameters>& goals) noexcept
    {
        const auto i = (size_t) index;
        const auto goal = goals[i];
        if (kindOf (ParameterCatalogue()[i]) == ParameterKind::numeric)
            return std::abs (moved[i] - goal) > std::abs (source[i] - goal) + 1.0e-9;
        return source[i] == goal && moved[i] != goal;
    }

    /** Cleaning the routes can undo a nudge toward: an amount that lands on 64 ends its route
        (its destination becomes none), and a slot left empty lets the later slots move up.
        Where the cleaned matrix would hold a byte further from the targets than the source
        did, the slot of that byte goes back to the source's, until none does (at the latest
        when the whole matrix is the source's). */
    void keepRoutesToward (const Patch& source, Patch& result, const std::array<double, numPatchParameters>& goals) noexcept
    {
        using namespace modulation;
        for (int round = 0; round <= numSlots; ++round)
        {
            Matrix matrix;
            std::copy_n (result.begin() + firstIndex, numBytes, matrix.begin());
            auto cleaned = result;
            const auto tidy = cleanRoutes (matrix);
            std::copy (tidy.begin(), tidy.end(), cleaned.begin() + firstIndex);

            bool away = false;
            for (int i = 0; i < numBytes; ++i)
            {
                if (! movesAway (source, cleaned, firstIndex + i, goals))
                    continue;
                away = true;
                const auto slotStart = firstIndex + (i / bytesPerSlot) * bytesPerSlot;
                std::copy_n (source.begin() + slotStart, bytesPerSlot, result.begin() + slotStart);
            }
            if (! away)
            {
                result = cleaned;
                return;
            }
        }
        std::copy_n (source.begin() + firstIndex, numBytes, result.begin() + firstIndex);
    }
} // namespace

Patch nudge (const Patch& source, const std::vector<Patch>& allTargets, NudgeDirection direction, int amountPercent, const LockSet& locks,
             std::uint64_t seed)
{
    const auto held = heldBytes (locks);
    if (allTargets.empty())
        return validResult (source, source, held);

    const std::vector<Patch> targets (allTargets.begin(), allTargets.begin() + juce::jmin ((int) allTargets.size(), maximumNudgeTargets));
    const auto amount = juce::jlimit (0, maximumAmount, amountPercent) / 100.0;
    ExploreRandom random (seed);
    auto result = source;
    for (const auto& unit : exploreUnits())
    {
        if (! isFree (unit, held))
            continue;
        if (unit.kind == ParameterKind::numeric)
            nudgeNumber (unit, result, targets, direction, amount, random);
        else if (direction == NudgeDirection::toward)
        {
            const auto& wanted = mostCommon (unit, targets);
            if (! unit.sameIn (result, wanted) && random.chance (amount))
                unit.copy (wanted, result);
        }
        else if (unit.kind == ParameterKind::choice && heldByATarget (unit, result, targets) && random.chance (amount))
            chooseAway (unit, result, targets, random);
    }
    if (direction == NudgeDirection::toward)
        keepRoutesToward (source, result, goalsOf (targets));
    return validResult (source, result, held);
}

Patch merge (const Patch& source, const Patch& other, int amountPercent, const LockSet& locks, std::uint64_t seed)
{
    const auto amount = juce::jlimit (0, maximumAmount, amountPercent);
    const auto held = heldBytes (locks);
    ExploreRandom random (seed);
    auto result = source;
    for (const auto& unit : exploreUnits())
    {
        if (! isFree (unit, held))
            continue;
        if (unit.kind == ParameterKind::numeric)
        {
            // Whole numbers, rounded half away from zero: exact at 0 % and at 100 %.
            const auto from = (int) source[(size_t) unit.index()];
            const auto difference = ((int) other[(size_t) unit.index()] - from) * amount;
            const auto step = (difference >= 0 ? difference + 50 : difference - 50) / 100;
            result[(size_t) unit.index()] = (Byte) juce::jlimit (0, 255, from + step);
        }
        else if (random.chance (amount / 100.0))
            unit.copy (other, result);
    }
    return validResult (source, result, held);
}
} // namespace lumo::explore
