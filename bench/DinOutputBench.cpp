// A bank burst written to a 5-pin DIN interface's raw MIDI device, in real time: 128 SysEx
// messages of 256 bytes (32 KiB) sent back to back through the MIDI manager, as a bank send
// does, into a simulated device with a 4096-byte buffer that the wire empties at 3,125 bytes/s.
// The time runs from the first send until the wire has sent the last byte; "wire_ratio" is that
// time divided by the time the 32 KiB alone need on the wire. Anything above 1 is time the wire
// stood idle because the writer was late to refill the buffer. One iteration takes about 10.5 s.

#include "BenchMain.h"
#include "midi/MidiManager.h"
#include "midi/RawMidiOutput.h"
#include "support/Fakes.h"
#include "support/SimulatedDinDevice.h"

using namespace lumo;

namespace
{
constexpr int burstMessages = 128;
constexpr std::size_t messageSize = 256;

/** Message `index` of the burst: a dump-like SysEx frame with irregular 7-bit data. */
Bytes burstMessage (int index)
{
    Bytes m { 0xF0, 0x7D, 0x22, 0x11, 0x00, 0x00, 0x02, (Byte) index };
    juce::Random random (index + 1);
    while (m.size() + 1 < messageSize)
        m.push_back ((Byte) random.nextInt (0x80));
    m.push_back (0xF7);
    return m;
}

void BM_BankBurstToDinInterface (benchmark::State& state)
{
    std::vector<Bytes> burst;
    std::size_t burstBytes = 0;
    for (int i = 0; i < burstMessages; ++i)
    {
        burst.push_back (burstMessage (i));
        burstBytes += burst.back().size();
    }

    double totalSeconds = 0.0, wireSeconds = 0.0;
    for (auto _ : state)
    {
        test::RealClock clock;
        test::SimulatedDinDevice device (clock);
        MidiManager manager (std::make_unique<test::OneOutputPorts> ("DIN interface", [&device] {
            return std::make_unique<RawMidiOutput> (std::make_unique<test::RawMidiDeviceRef> (device));
        }));
        manager.openOutput (0);

        const auto start = clock.nowSeconds();
        for (auto& message : burst)
            if (manager.sendFrame (message) != MidiManager::SendResult::sent)
                return state.SkipWithError ("a message was not written");
        device.runUntilEmpty();
        const auto elapsed = clock.nowSeconds() - start;

        if (device.wire().size() != burstBytes)
            return state.SkipWithError ("the wire did not carry the whole burst");
        state.SetIterationTime (elapsed);
        totalSeconds += elapsed;
        wireSeconds += device.wireSeconds (burstBytes);
    }
    state.counters["wire_ms"] = 1000.0 * wireSeconds / (double) state.iterations();
    state.counters["wire_ratio"] = totalSeconds / wireSeconds;
}
} // namespace

BENCHMARK (BM_BankBurstToDinInterface)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (1);

LUMO_BENCHMARK_MAIN_WITH_MESSAGE_LOOP()
