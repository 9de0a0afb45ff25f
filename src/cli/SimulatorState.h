#pragma once

#include "midi/SimulatedLumo.h"

#include <juce_core/juce_core.h>

namespace lumo::cli
{
/** The simulator's RAM banks kept in a file between runs (a hidden option for the tests: each
    run makes a fresh simulator). The file holds the 224 bytes of every patch of banks A to G
    in order; a file of any other size is not read, and the simulator keeps its own patches. */
void loadSimulatorState (SimulatedLumo& simulator, const juce::File& file);

/** Writes the RAM banks to the file; false when it could not be written. */
bool saveSimulatorState (const SimulatedLumo& simulator, const juce::File& file);
} // namespace lumo::cli
