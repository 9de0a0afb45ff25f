// Latency from a message emitted on the virtual port's thread to its dispatch on the message
// thread, and the rate at which a burst gets through, through the ports the running program
// offers (the system's and the virtual pair).

#include "BenchMain.h"
#include "midi/MidiManager.h"
#include "midi/ProgramPorts.h"
#include "midi/SysexFrame.h"
#include "midi/VirtualMidiPorts.h"
#include "support/Fakes.h"

#include <algorithm>
#include <atomic>
#include <vector>

using namespace lumo;

namespace
{
constexpr int numMessages = 10000;

double nowUs() { return juce::Time::getMillisecondCounterHiRes() * 1000.0; }

/** Receives SystemInfo frames whose first three payload bytes carry a sequence number. */
struct ArrivalRecorder final : public FirmwareReceiver
{
    void showSystemInformation (const Byte* p, std::size_t) override
    {
        auto index = (p[0] << 14) | (p[1] << 7) | p[2];
        arrival[(size_t) index] = nowUs();
        count.fetch_add (1);
    }
    void showSerialNumber (const Byte*, std::size_t) override {}
    void signalFirmwareAck (Byte) override {}

    std::vector<double> arrival = std::vector<double> (numMessages);
    std::atomic<int> count { 0 };
};

/** A peer that emits from a thread of its own, as a driver would. */
struct BenchPeer final : public VirtualMidiPeer
{
    void receive (const juce::MidiMessage&) override {}
    using VirtualMidiPeer::emit;
};

juce::MidiMessage numbered (int i)
{
    Bytes frame = sysex::header (17, sysex::command::systemInfo, 0, 0);
    frame.push_back ((Byte) ((i >> 14) & 0x7F));
    frame.push_back ((Byte) ((i >> 7) & 0x7F));
    frame.push_back ((Byte) (i & 0x7F));
    frame.resize (30, 0);
    frame.push_back (0xF7);
    return juce::MidiMessage (frame.data(), (int) frame.size());
}

struct Setup
{
    Setup() : manager (makeApplicationPorts (peer))
    {
        manager.setSoundStore (&patches);
        manager.setFirmwarePage (&recorder);
        // The virtual input follows the system's inputs in the selector.
        manager.chooseMainInput (VirtualMidiPorts::portName);
    }

    BenchPeer peer;
    MidiManager manager;
    test::FakeDeviceContext context;
    test::IgnoringPatchReceiver patches { context };
    ArrivalRecorder recorder;
};

void waitFor (const std::atomic<int>& count, int target)
{
    while (count.load() < target)
        std::this_thread::yield();
}

void BM_PortThreadToMessageThreadLatency (benchmark::State& state)
{
    std::vector<double> latencies;
    for (auto _ : state)
    {
        Setup s;
        std::vector<double> emitted ((size_t) numMessages);
        std::thread portThread ([&] {
            for (int i = 0; i < numMessages; ++i)
            {
                auto message = numbered (i);
                emitted[(size_t) i] = nowUs();
                s.peer.emit (message);
                waitFor (s.recorder.count, i + 1); // one message in flight at a time
            }
        });
        portThread.join();

        latencies.clear();
        for (int i = 0; i < numMessages; ++i)
            latencies.push_back (s.recorder.arrival[(size_t) i] - emitted[(size_t) i]);
    }

    std::sort (latencies.begin(), latencies.end());
    state.counters["median_us"] = latencies[latencies.size() / 2];
    state.counters["p99_us"] = latencies[latencies.size() * 99 / 100];
    state.counters["max_us"] = latencies.back();
}

void BM_BurstRate (benchmark::State& state)
{
    double rate = 0;
    for (auto _ : state)
    {
        Setup s;
        std::vector<juce::MidiMessage> messages;
        for (int i = 0; i < numMessages; ++i)
            messages.push_back (numbered (i));

        auto start = nowUs();
        std::thread portThread ([&] {
            for (auto& m : messages)
                s.peer.emit (m);
        });
        waitFor (s.recorder.count, numMessages);
        auto elapsed = nowUs() - start;
        portThread.join();
        rate = numMessages / (elapsed * 1e-6);
    }
    state.counters["messages_per_s"] = rate;
}
} // namespace

BENCHMARK (BM_PortThreadToMessageThreadLatency)->Iterations (3)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_BurstRate)->Iterations (3)->Unit (benchmark::kMillisecond)->UseRealTime();

LUMO_BENCHMARK_MAIN_WITH_MESSAGE_LOOP()
