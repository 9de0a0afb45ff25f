// Firmware transfer throughput against the simulated synthesizer, through the real page and
// worker: the worker sends each message from its thread, the simulator acknowledges from its
// own, and the acknowledgement wakes the worker for the next message.
//
// - BM_FirmwareOverheadPerMessage: a 1 MiB update in 1 KiB messages, acknowledged at once;
//   "us_per_message" is the whole round trip per message, on average; "median_us" and "p99_us"
//   are taken from the intervals between the messages' arrivals at the simulator (a few stalls
//   of a loaded machine weigh on the average alone).
// - BM_FirmwareOverDinWire: a 32 KiB update with the simulator modelling DIN MIDI (every byte
//   takes 10 bits at 31,250 baud, for the update and for the acknowledgements); "wire_ratio" is
//   the transfer time divided by the time the update's own bytes need on the wire.
//
// The main thread runs the message loop, as in the program (the progress window needs it); the
// benchmarks run on a thread of their own and time from the start of the transfer until the
// simulator has taken in FirmwareEnd, which they are told of rather than poll for. Run under a display
// (e.g. xvfb-run -a), since the progress window opens.

#include "BenchMain.h"
#include "firmware/FirmwareUpdatePage.h"
#include "firmware/UpdateFiles.h"
#include "midi/MidiManager.h"
#include "midi/SimulatedLumo.h"
#include "midi/VirtualMidiPorts.h"
#include "support/Fakes.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using namespace lumo;

namespace
{
constexpr std::size_t blockMessageSize = 1024; // F0 .. F7

/** Counts the result boxes; notified on the message thread, read on the benchmark's. */
struct CountingNotifier final : public UserNotifier
{
    void notify (Kind, const juce::String& title, const juce::String& message) override
    {
        if (title == "Firmware Update" && message.startsWith ("Update was completed"))
            completed.fetch_add (1);
        else
            problems.fetch_add (1);
        results.fetch_add (1);
    }

    std::atomic<int> results { 0 }, completed { 0 }, problems { 0 };
};

bool waitFor (const std::function<bool()>& condition, double timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return true;
}

/** Stands between the ports and the simulator and notes the moment FirmwareEnd reaches it, so
    that no one keeps asking the simulator while the update runs: asking takes its lock, which
    the worker's sends need too, and a poller's wake-ups compete with the transfer's own for the
    processors. */
struct EndWatch final : public VirtualMidiPeer
{
    explicit EndWatch (SimulatedLumo& s) : simulator (s)
    {
        simulator.setEmitter ([this] (const juce::MidiMessage& m) { emit (m); });
    }

    ~EndWatch() override { simulator.setEmitter (nullptr); }

    void receive (const juce::MidiMessage& message) override
    {
        simulator.receive (message);
        const auto now = juce::Time::getMillisecondCounterHiRes();
        // Only the transfer's thread sends while an update runs; read after `ended`.
        arrivalsMs.push_back (now);
        const auto* frame = message.getRawData();
        if (message.getRawDataSize() > 4 && frame[0] == sysex::startByte && frame[4] == sysex::command::firmwareEnd)
        {
            endMs = now;
            ended.signal();
        }
    }

    /** Before an update: forgets the arrivals of the last one. */
    void restart()
    {
        arrivalsMs.clear();
        ended.reset();
    }

    SimulatedLumo& simulator;
    std::vector<double> arrivalsMs;
    juce::WaitableEvent ended { true }; // manual reset: reset before each update
    std::atomic<double> endMs { 0.0 };
};

/** The firmware page on the simulator, with an update file of `blocks` 1 KiB messages. */
struct FirmwareOnSimulator
{
    FirmwareOnSimulator (int blocks, bool dinWire)
    {
        simulator.setDinWireModel (dinWire);
        manager.selectMainInput (1);
        manager.openOutput (0);
        manager.setSoundStore (&patches);

        const auto bytes = test::makeUpdateFile (2, 1, blocks, blockMessageSize - 2);
        fileBytes = bytes.size();
        file = folder.write ("update.syx", bytes);

        bench::onMessageThread ([this] {
            page = std::make_unique<FirmwareUpdatePage> (context, manager, notifier, [this] { return std::optional<juce::File> (file); });
            page->loadFirmwareFile();
        });
        accepted = page->getFirmwarePath() == file.getFullPathName();
    }

    ~FirmwareOnSimulator()
    {
        bench::onMessageThread ([this] { page.reset(); });
        manager.setSoundStore (nullptr);
    }

    /** One whole update; returns the milliseconds from the start until the simulator has
        FirmwareEnd, or a negative value when the update failed. */
    double runOnce()
    {
        const int before = notifier.results.load();
        endWatch.restart();
        double start = 0.0;
        bench::onMessageThread ([&] {
            start = juce::Time::getMillisecondCounterHiRes();
            page->startUpdate();
        });

        const bool done = endWatch.ended.wait (600000);
        const auto elapsed = endWatch.endMs.load() - start;
        for (std::size_t i = 1; i < endWatch.arrivalsMs.size(); ++i)
            intervalsUs.push_back (1000.0 * (endWatch.arrivalsMs[i] - endWatch.arrivalsMs[i - 1]));

        // The result box comes with the progress window's next timer tick; wait for it so that
        // the next update starts from a finished one.
        const bool reported = waitFor ([&] { return notifier.results.load() > before; }, 60000.0);
        return done && reported && notifier.problems.load() == 0 ? elapsed : -1.0;
    }

    SimulatedLumo simulator;
    EndWatch endWatch { simulator };
    MidiManager manager { std::make_unique<VirtualMidiPorts> (endWatch) };
    test::FakeDeviceContext context;
    test::IgnoringPatchReceiver patches { context };
    CountingNotifier notifier;
    test::TemporaryFolder folder;
    juce::File file;
    std::size_t fileBytes = 0;
    bool accepted = false;
    std::unique_ptr<FirmwareUpdatePage> page;
    /** From one message's arrival to the next's, over every update run. */
    std::vector<double> intervalsUs;
};

/** Runs the update once per iteration and returns the total time in ms, or -1 after
    reporting an error. */
double timeUpdates (benchmark::State& state, FirmwareOnSimulator& s)
{
    double totalMs = 0.0;
    for (auto _ : state)
    {
        const auto ms = s.runOnce();
        if (ms < 0.0)
        {
            state.SkipWithError ("the update did not complete");
            return -1.0;
        }
        state.SetIterationTime (ms / 1000.0);
        totalMs += ms;
    }

    if (s.simulator.getMalformedCount() != 0)
        state.SkipWithError ("the simulator saw malformed frames");
    return totalMs;
}

void BM_FirmwareOverheadPerMessage (benchmark::State& state)
{
    const int blocks = (int) state.range (0);
    FirmwareOnSimulator s (blocks, false);
    if (! s.accepted)
        return state.SkipWithError ("the update file was not accepted");

    const double messages = blocks + 2.0; // FirmwareStart, the blocks, FirmwareEnd
    const double totalMs = timeUpdates (state, s);
    if (totalMs < 0.0)
        return;
    state.counters["us_per_message"] = 1000.0 * totalMs / (messages * (double) state.iterations());
    auto& intervals = s.intervalsUs;
    if (! intervals.empty())
    {
        std::sort (intervals.begin(), intervals.end());
        state.counters["median_us"] = intervals[intervals.size() / 2];
        state.counters["p99_us"] = intervals[intervals.size() * 99 / 100];
    }
    state.counters["MiB_per_s"] = ((double) s.fileBytes * (double) state.iterations() / (1024.0 * 1024.0)) / (totalMs / 1000.0);
}

void BM_FirmwareOverDinWire (benchmark::State& state)
{
    const int blocks = (int) state.range (0);
    FirmwareOnSimulator s (blocks, true);
    if (! s.accepted)
        return state.SkipWithError ("the update file was not accepted");

    // Every byte of the update on the wire, nothing else.
    const double wireMs = 1000.0 * (double) s.fileBytes / SimulatedLumo::dinBytesPerSecond;
    const double totalMs = timeUpdates (state, s);
    if (totalMs < 0.0)
        return;
    state.counters["wire_ms"] = wireMs;
    state.counters["wire_ratio"] = totalMs / (wireMs * (double) state.iterations());
}
} // namespace

// 1024 blocks of 1 KiB: a 1 MiB update.
BENCHMARK (BM_FirmwareOverheadPerMessage)->Arg (1024)->UseManualTime()->Unit (benchmark::kMillisecond)->MinTime (3.0);
// 32 blocks of 1 KiB: about 10.5 s on a DIN wire.
BENCHMARK (BM_FirmwareOverDinWire)->Arg (32)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (1);

LUMO_BENCHMARK_MAIN_WITH_MESSAGE_LOOP()
