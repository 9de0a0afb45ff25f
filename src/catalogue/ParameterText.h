#pragma once

#include <juce_core/juce_core.h>

namespace lumo
{
/** How a patch parameter reads where the user is told about a change of it ("Undo: Filter 1
    Cutoff 64 → 80"): the catalogue's name, and a value as far as the catalogue knows how the
    parameter's control shows it. */

/** The catalogue's name; "Parameter n" for a byte no control sets or an index outside 0..223. */
juce::String parameterName (int index);

/** A stored value as its control shows it: the name from the parameter's name table, "On" or
    "Off" for a switch, the signed offset for centred values (coarse tune, bipolar amounts),
    the gain for the EQ's quarter steps, the character of a name byte; the number otherwise. */
juce::String parameterValueText (int index, int value);
} // namespace lumo
