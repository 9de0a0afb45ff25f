// Arbitrary byte sequences, cut into messages at every F0, sent to the simulated synthesizer as
// the program's output would send them (the simulator ships in the program and takes whatever
// the program and any update file send it).
// Invariants: nothing reads past a message (the sanitizers watch); every reply it emits is a
// well-formed Lumo frame; what it stores stays 7-bit and of the right size; what it keeps of
// what it saw stays within its bounds.

#include "FuzzSupport.h"
#include "midi/SimulatedLumo.h"
#include "midi/SysexFrame.h"

#include <atomic>

using namespace lumo;

namespace
{
std::atomic<int> badReplies { 0 };

bool isSevenBit (const Bytes& bytes)
{
    for (auto b : bytes)
        if (b > 0x7F)
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::initialiseJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // A fresh synthesizer for every input, so that no firmware state carries over and every
    // input behaves the same when it is run again.
    SimulatedLumo simulator;
    simulator.setEmitter ([] (const juce::MidiMessage& m) {
        auto* raw = m.getRawData();
        auto n = (std::size_t) m.getRawDataSize();
        if (! sysex::isWellFormedSysex (raw, n) || ! sysex::hasLumoHeader (raw, n))
            badReplies.fetch_add (1);
    });

    size_t start = 0;
    while (start < size)
    {
        size_t end = start + 1;
        while (end < size && data[end] != 0xF0)
            ++end;

        // Each message gets a buffer of exactly its size, so any over-read is caught.
        std::vector<Byte> message (data + start, data + end);
        simulator.receive (juce::MidiMessage (message.data(), (int) message.size()));
        start = end;
    }

    LUMO_FUZZ_CHECK (simulator.waitUntilIdle (10000));
    simulator.setEmitter (nullptr);
    LUMO_FUZZ_CHECK (badReplies.load() == 0);

    const SimulatedLumo::Options bounds;
    LUMO_FUZZ_CHECK (simulator.getReceivedFrames().size() <= bounds.keptFrames);
    LUMO_FUZZ_CHECK ((std::size_t) simulator.getMalformedLog().size() <= bounds.keptProblems);
    LUMO_FUZZ_CHECK (simulator.getMalformedLog().size() <= simulator.getMalformedCount());

    for (int bank = 0; bank < SimulatedLumo::numRamBanks; ++bank)
        for (int program = 0; program < SimulatedLumo::numPrograms; ++program)
        {
            auto patch = simulator.getPatch (bank, program);
            LUMO_FUZZ_CHECK (patch.size() == (std::size_t) sysex::patchSize && isSevenBit (patch));
        }
    for (int number = 0; number < SimulatedLumo::numMultis; ++number)
    {
        auto multi = simulator.getMulti (number);
        LUMO_FUZZ_CHECK (multi.size() == (std::size_t) sysex::multiSize && isSevenBit (multi));
    }
    auto edit = simulator.getEditBuffer();
    LUMO_FUZZ_CHECK (edit.size() == (std::size_t) sysex::patchSize && isSevenBit (edit));
    auto editMulti = simulator.getEditMulti();
    LUMO_FUZZ_CHECK (editMulti.size() == (std::size_t) sysex::multiSize && isSevenBit (editMulti));
    return 0;
}
