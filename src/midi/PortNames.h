#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace lumo
{
/** The mark of a Lumo's MIDI port: ports whose names contain it are chosen without asking. */
constexpr const char* lumoPortMarker = "Lumo";

/** The first of the names that contains "Lumo" (upper and lower case as written) and is not a
    simulator's; -1 when there is none. */
int findLumoPort (const juce::StringArray& names, const std::function<bool (const juce::String&)>& isSimulated);
} // namespace lumo
