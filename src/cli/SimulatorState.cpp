/*
 * Keeps the simulated synthesizer's RAM patches in one flat file: every program of each RAM bank
 * in turn, sysex::patchSize bytes each. Loading reads only a file of exactly that total size, and
 * reads it whole before setting any patch. Otherwise the simulator keeps what it holds. Saving
 * gathers the patches in the same order and writes them through writeFileSafely.
 */
#include "cli/SimulatorState.h"

#include "common/SafeFileWriter.h"
#include "midi/SysexFrame.h"

namespace lumo::cli
{
namespace
{
    constexpr int numPatches = SimulatedLumo::numRamBanks * SimulatedLumo::numPrograms;
    constexpr std::int64_t stateSize = (std::int64_t) numPatches * sysex::patchSize;
} // namespace

void loadSimulatorState (SimulatedLumo& simulator, const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() != stateSize)
        return;

    juce::FileInputStream in (file);
    Bytes content ((size_t) stateSize);
    // A failed open or short read returns before any patch is set, so the simulator is never left
    // half loaded.
    if (in.failedToOpen() || in.read (content.data(), (int) stateSize) != (int) stateSize)
        return;

    for (int i = 0; i < numPatches; ++i)
    {
        const auto* start = content.data() + (size_t) i * sysex::patchSize;
        Bytes patch (start, start + sysex::patchSize);
        for (auto& byte : patch)
            byte &= 0x7F; // the simulator sends what it holds: only 7-bit bytes fit in a frame
        // The flat index splits into bank and program. With 128 programs a bank, i = 130 is bank
        // 1, program 2.
        simulator.setPatch (i / SimulatedLumo::numPrograms, i % SimulatedLumo::numPrograms, patch);
    }
}

bool saveSimulatorState (const SimulatedLumo& simulator, const juce::File& file)
{
    Bytes content;
    content.reserve ((size_t) stateSize);
    for (int i = 0; i < numPatches; ++i)
    {
        const auto patch = simulator.getPatch (i / SimulatedLumo::numPrograms, i % SimulatedLumo::numPrograms);
        content.insert (content.end(), patch.begin(), patch.end());
    }
    // True only when the write reports saved.
    return writeFileSafely (file, content.data(), content.size()) == SaveOutcome::saved;
}
} // namespace lumo::cli
