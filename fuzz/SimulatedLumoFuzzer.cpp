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
    // One synthesizer for the whole run, as in the program; what it stored from earlier
    // inputs only changes the content of its replies. Kept until the process ends: its thread
    // must not be stopped from a static destructor, after JUCE's own statics are gone.
    static auto& simulator = [] () -> SimulatedLumo& {
        auto* s = new SimulatedLumo();
        s->setEmitter ([] (const juce::MidiMessage& m) {
            auto* raw = m.getRawData();
            auto n = (std::size_t) m.getRawDataSize();
            if (! sysex::isWellFormedSysex (raw, n) || ! sysex::hasLumoHeader (raw, n))
                badReplies.fetch_add (1);
        });
        return *s;
    }();

    // The slots that dumps in this input address: the ones whose content can have changed.
    std::vector<std::pair<int, int>> patchSlots;
    std::vector<int> multiSlots;

    size_t start = 0;
    while (start < size)
    {
        size_t end = start + 1;
        while (end < size && data[end] != 0xF0)
            ++end;

        // Each message gets a buffer of exactly its size, so any over-read is caught.
        std::vector<Byte> message (data + start, data + end);
        if (message.size() >= 8 && message[6] < SimulatedLumo::numBanks && message[7] < SimulatedLumo::numPrograms)
        {
            if (message[4] == sysex::command::patchDump)
                patchSlots.emplace_back (message[6], message[7]);
            if (message[4] == sysex::command::multiDump)
                multiSlots.push_back (message[7]);
        }
        simulator.receive (juce::MidiMessage (message.data(), (int) message.size()));
        start = end;
    }

    // Whatever update the input began ends here, so that every input starts outside one.
    const Byte firmwareEnd[] = { 0xF0, 0x7D, 0x22, 0x11, 0x16, 0x00, 0x00, 0x00, 0xF7 };
    simulator.receive (juce::MidiMessage (firmwareEnd, (int) sizeof (firmwareEnd)));
    LUMO_FUZZ_CHECK (! simulator.isInFirmwareUpdate());

    LUMO_FUZZ_CHECK (simulator.waitUntilIdle (10000));
    LUMO_FUZZ_CHECK (badReplies.load() == 0);

    const SimulatedLumo::Options bounds;
    LUMO_FUZZ_CHECK (simulator.getReceivedFrames().size() <= bounds.keptFrames);
    const auto log = simulator.getMalformedLog();
    LUMO_FUZZ_CHECK ((std::size_t) log.size() <= bounds.keptProblems);
    LUMO_FUZZ_CHECK (log.size() <= simulator.getMalformedCount());

    for (auto [bank, program] : patchSlots)
    {
        auto patch = simulator.getPatch (bank, program);
        LUMO_FUZZ_CHECK (patch.size() == (std::size_t) sysex::patchSize && isSevenBit (patch));
    }
    for (auto number : multiSlots)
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
