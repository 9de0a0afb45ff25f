// A full backup (26 banks, 128 multis and their names) from the simulated synthesizer over the
// DIN wire model: the whole run against the pure wire time of the bytes exchanged, and the
// message thread's time for each reply (the dispatcher and the transfer's bookkeeping).
// One run takes over four minutes of real time.

#include "BenchMain.h"
#include "midi/MidiManager.h"
#include "midi/SimulatedLumo.h"
#include "midi/VirtualMidiPorts.h"
#include "support/Fakes.h"
#include "transfer/BackupRun.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

using namespace lumo;

namespace
{
// Hi-res milliseconds times 1000, in microseconds; only differences of two readings are used.
double nowUs() { return juce::Time::getMillisecondCounterHiRes() * 1000.0; }

/** The virtual ports, but each incoming message is dispatched by a callback of its own that
    times the message thread's work on it. */
class TimedDispatchPorts final : public MidiPortSystem, private MidiInputHandler
{
public:
    explicit TimedDispatchPorts (SimulatedLumo& sim) : inner (sim) {}

    juce::StringArray getInputNames() override { return inner.getInputNames(); }
    juce::StringArray getOutputNames() override { return inner.getOutputNames(); }
    // Attaches this object instead of the handler passed in, so that every incoming message runs
    // through handleIncomingMidiMessage below and reaches the manager only by way of the `manager`
    // field.
    bool attachInput (const juce::String& name, MidiInputHandler&) override { return inner.attachInput (name, *this); }
    void detachInput (const juce::String& name, MidiInputHandler&) override { inner.detachInput (name, *this); }
    void detachAll (MidiInputHandler&) override { inner.detachAll (*this); }
    OutputOpening openOutput (const juce::String& name) override { return inner.openOutput (name); }

    // Must be set before the first message arrives; it can only be set once the MidiManager
    // exists, and that MidiManager owns these ports.
    MidiManager* manager = nullptr;
    std::vector<double> dispatchUs; // message thread only
    // Atomic because it grows on the port's thread and is read on the benchmark's thread.
    std::atomic<std::int64_t> bytesIn { 0 };

private:
    // Runs on the port's thread. Each message gets its own posted callback, so the time recorded
    // covers only the dispatch itself, not the wait in the message queue.
    void handleIncomingMidiMessage (const juce::String& source, const juce::MidiMessage& m) override
    {
        bytesIn += m.getRawDataSize();
        // Source and message are captured by value, since the callback runs after this call has
        // returned.
        juce::MessageManager::callAsync ([this, source, m] {
            const auto start = nowUs();
            manager->dispatchIncoming (source, m);
            dispatchUs.push_back (nowUs() - start);
        });
    }

    VirtualMidiPorts inner;
};

void BM_FullBackupOverDin (benchmark::State& state)
{
    SimulatedLumo::Options options;
    options.dinWireModel = true;
    SimulatedLumo simulator (options);
    auto ports = std::make_unique<TimedDispatchPorts> (simulator);
    // A raw pointer is kept to read the counters, because the unique_ptr is moved into the manager
    // on the next line.
    auto* timed = ports.get();
    MidiManager manager (std::move (ports));
    timed->manager = &manager;
    test::FakeDeviceContext context;
    test::IgnoringPatchReceiver store (context);
    manager.setSoundStore (&store);
    manager.selectMainInput (1);
    manager.openOutput (0);

    auto folder = juce::File::createTempFile ("lumo-backup-bench");
    folder.createDirectory();
    SystemTransferClock clock;

    for (auto _ : state)
    {
        // `done` is set on the message thread and polled here; `complete`, `endMs` and `run` are
        // read only after it turns true.
        std::atomic<bool> done { false };
        bool complete = false;
        std::unique_ptr<BackupRun> run;
        double startMs = 0.0, endMs = 0.0;

        bench::onMessageThread ([&] {
            run = std::make_unique<BackupRun> (manager, context, clock, folder);
            run->onFinished = [&] (const BackupResult& r) {
                endMs = juce::Time::getMillisecondCounterHiRes();
                complete = r.isComplete();
                done = true;
            };
            // Taken just before start, so building the BackupRun is not counted.
            startMs = juce::Time::getMillisecondCounterHiRes();
            run->start();
        });
        // The 50 ms poll does not enter the timing, since `endMs` is read inside the finish
        // callback.
        while (! done.load())
            juce::Thread::sleep (50);
        // The run is built, started and destroyed on the message thread.
        bench::onMessageThread ([&] { run.reset(); });

        std::int64_t bytesOut = 0;
        for (const auto& frame : simulator.getReceivedFrames())
            bytesOut += (std::int64_t) frame.size();
        const auto bytesIn = timed->bytesIn.load();
        const auto totalS = (endMs - startMs) / 1000.0;
        // For example, at 3,125 bytes/s, 625,000 bytes in would need 200 s on the wire alone.
        const auto wireInS = (double) bytesIn / SimulatedLumo::dinBytesPerSecond;
        const auto wireBothS = (double) (bytesIn + bytesOut) / SimulatedLumo::dinBytesPerSecond;

        auto& us = timed->dispatchUs;
        std::sort (us.begin(), us.end());
        state.counters["complete"] = complete ? 1 : 0;
        state.counters["total_s"] = totalS;
        state.counters["bytes_in"] = (double) bytesIn;
        state.counters["bytes_out"] = (double) bytesOut;
        state.counters["wire_in_s"] = wireInS;
        // A ratio above 1 is time spent beyond what the wire itself needs.
        state.counters["ratio_to_wire_in"] = totalS / wireInS;
        state.counters["ratio_to_wire_both"] = totalS / wireBothS;
        state.counters["replies"] = (double) us.size();
        // The times are sorted, so with 1,000 replies the median is us[500] and p99 is us[990]; an
        // empty list gives 0.
        state.counters["reply_us_median"] = us.empty() ? 0.0 : us[us.size() / 2];
        state.counters["reply_us_p99"] = us.empty() ? 0.0 : us[us.size() * 99 / 100];
        state.counters["reply_us_max"] = us.empty() ? 0.0 : us.back();
        state.counters["malformed"] = simulator.getMalformedCount();
        state.SetIterationTime (totalS);
    }
    folder.deleteRecursively();
}
} // namespace

// A single iteration, because one run takes minutes; manual time reports totalS, not the loop's
// own clock.
BENCHMARK (BM_FullBackupOverDin)->Iterations (1)->Unit (benchmark::kSecond)->UseManualTime();

// The main thread runs the message loop that onMessageThread posts to, while the benchmark runs on
// a thread of its own.
LUMO_BENCHMARK_MAIN_WITH_MESSAGE_LOOP()
