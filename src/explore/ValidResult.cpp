/*
 * Turns what an operation put together into the patch it returns. heldBytes widens the locks to
 * whole units and the fixed bytes; the operations skip units that isFree rejects for that set and
 * pass the same set to validResult. validResult builds the result byte by byte from the source or
 * the clamped candidate, then bounds each free wave number by its wavetable, and only then cleans
 * the modulation routes, so cleaning sees in-range bytes.
 */
#include "explore/ValidResult.h"

#include "catalogue/NameTables.h"
#include "store/ModulationRoutes.h"

#include <algorithm>

namespace lumo::explore
{
namespace
{
    struct WaveParameters
    {
        int wavetable, waveNumber;
    };

    // Osc 1 and Osc 2: each wave number counts within the wavetable beside it.
    constexpr WaveParameters waveParameters[] = { { 28, 29 }, { 44, 45 } };

    modulation::Matrix matrixOf (const Patch& patch) noexcept
    {
        modulation::Matrix matrix;
        std::copy_n (patch.begin() + modulation::firstIndex, modulation::numBytes, matrix.begin());
        return matrix;
    }

    void writeMatrix (Patch& patch, const modulation::Matrix& matrix) noexcept
    {
        std::copy (matrix.begin(), matrix.end(), patch.begin() + modulation::firstIndex);
    }
} // namespace

ByteSet heldBytes (const LockSet& locks)
{
    // A unit with any locked or fixed byte is held entirely, so a voice mode never mixes a locked
    // byte with changed ones.
    auto held = locks.bytes() | fixedBytes();
    for (const auto& unit : exploreUnits())
        if (! isFree (unit, held))
            for (auto i : unit.indices)
                held[(size_t) i] = true;
    return held;
}

bool isFree (const ExploreUnit& unit, const ByteSet& held) noexcept
{
    for (auto i : unit.indices)
        if (held[(size_t) i])
            return false;
    return true;
}

Patch validResult (const Patch& source, const Patch& candidate, const ByteSet& held) noexcept
{
    const auto& minima = ParameterMinima();
    const auto& maxima = ParameterMaxima();
    Patch result;
    for (size_t i = 0; i < result.size(); ++i)
        result[i] = held[i] ? source[i] : juce::jlimit (minima[i], maxima[i], candidate[i]);

    for (const auto& wave : waveParameters)
    {
        // The wavetable byte is clamped only for the lookup, since a held one may be out of range;
        // the byte itself stays.
        const auto table = juce::jlimit (0, numWavetables - 1, (int) result[(size_t) wave.wavetable]);
        const auto last = WavetableSize()[(size_t) table] - 1;
        auto& number = result[(size_t) wave.waveNumber];
        if (! held[(size_t) wave.waveNumber] && number > last)
            number = (Byte) last;
    }

    const auto cleaned = modulation::cleanRoutes (matrixOf (result));
    bool keepsHeld = true;
    for (int i = 0; i < modulation::numBytes; ++i)
        if (held[(size_t) (modulation::firstIndex + i)] && cleaned[(size_t) i] != source[(size_t) (modulation::firstIndex + i)])
            keepsHeld = false;
    // When cleaning would change a held byte, the source's matrix is taken as it stands,
    // uncleaned.
    writeMatrix (result, keepsHeld ? cleaned : matrixOf (source));
    return result;
}

bool hasCleanRoutes (const Patch& patch) noexcept
{
    const auto matrix = matrixOf (patch);
    // Cleaning a matrix that is already clean leaves it equal to itself.
    return modulation::cleanRoutes (matrix) == matrix;
}
} // namespace lumo::explore
