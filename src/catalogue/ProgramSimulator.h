#pragma once

#include "common/Bytes.h"
#include "midi/SimulatedLumo.h"

#include <memory>

namespace lumo
{
/** Brings every byte of a 224-byte patch into its parameter's range; a byte already in range
    (the name's characters, for one) stays as it is. */
void bringIntoParameterRanges (Bytes& patch224);

/** The simulated synthesizer the running program offers (the window and the command line
    alike), its patches within their ranges. */
SimulatedLumo::Options applicationSimulatorOptions();
std::unique_ptr<SimulatedLumo> makeApplicationSimulator();
} // namespace lumo
