#pragma once

#include "explore/ExploreOperations.h"
#include "explore/ValidResult.h"
#include "store/ModulationRoutes.h"

#include <juce_core/juce_core.h>

#include <iterator>

namespace lumo::test
{
/** A patch as Lumo could send it: every byte within the catalogue's range (reserved bytes 0),
    a name a user might type, and modulation routes as a user leaves them: tidy when `tidyRoutes`,
    otherwise with the gaps and dead routes a hand-edited matrix has. */
inline explore::Patch randomPatch (juce::Random& random, bool tidyRoutes = true)
{
    explore::Patch patch {};
    const auto& minima = ParameterMinima();
    const auto& maxima = ParameterMaxima();
    for (size_t i = 0; i < patch.size(); ++i)
        patch[i] = (Byte) (minima[i] + random.nextInt (maxima[i] - minima[i] + 1));

    static const char* const names[] = { "Warm Pad", "Bright Bell", "Sub \"Bass\" #3", "Glass ~ Choir", "A\\B/C", "Lead; rm -rf", "Strings%20" };
    explore::setName (patch, names[random.nextInt ((int) std::size (names))]);

    // Most routes of a real patch are empty: a route lives with one chance in three.
    for (int slot = 1; slot <= modulation::numSlots; ++slot)
        for (int route = 1; route <= modulation::routesPerSlot; ++route)
            if (random.nextInt (3) != 0)
            {
                patch[(size_t) modulation::destinationIndex (slot, route)] = modulation::noDestination;
                patch[(size_t) modulation::amountIndex (slot, route)] = modulation::noAmount;
            }
    if (! tidyRoutes)
        return patch;
    return explore::validResult (patch, patch, {});
}

/** Whether every byte lies within the catalogue's minimum and maximum. */
inline bool allInRange (const explore::Patch& patch)
{
    for (size_t i = 0; i < patch.size(); ++i)
        if (patch[i] < ParameterMinima()[i] || patch[i] > ParameterMaxima()[i])
            return false;
    return true;
}

/** The first byte in which the two patches differ among those the set flags; -1 for none. */
inline int firstDifferenceIn (const explore::Patch& a, const explore::Patch& b, const explore::ByteSet& where)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (where[i] && a[i] != b[i])
            return (int) i;
    return -1;
}

inline bool isMatrixByte (int index) { return index >= modulation::firstIndex && index <= modulation::lastIndex; }
} // namespace lumo::test
