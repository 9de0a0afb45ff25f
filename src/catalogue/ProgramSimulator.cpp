/*
 * Gives the application's simulated synthesizer a patch shaper. The shaper folds each out-of-range
 * byte back into the legal range taken from the catalogue's minima and maxima.
 */
#include "catalogue/ProgramSimulator.h"

#include "catalogue/ParameterCatalogue.h"

namespace lumo
{
void bringIntoParameterRanges (Bytes& patch)
{
    const auto& minima = ParameterMinima();
    const auto& maxima = ParameterMaxima();
    for (size_t i = 0; i < patch.size() && i < maxima.size(); ++i)
    {
        if (patch[i] >= minima[i] && patch[i] <= maxima[i])
            continue;
        const int span = maxima[i] - minima[i] + 1;
        // A range 32..126 gives span 95, so 200 becomes 32 + 200 % 95 = 42. A reserved index has
        // minimum and maximum 0, so its span is 1 and the byte becomes 0.
        patch[i] = span <= 1 ? minima[i] : (Byte) (minima[i] + patch[i] % span);
    }
}

SimulatedLumo::Options applicationSimulatorOptions()
{
    // The simulator stands in for a synthesizer, whose patches hold legal values only.
    SimulatedLumo::Options options;
    options.shapePatch = bringIntoParameterRanges;
    return options;
}

std::unique_ptr<SimulatedLumo> makeApplicationSimulator()
{
    return std::make_unique<SimulatedLumo> (applicationSimulatorOptions());
}
} // namespace lumo
