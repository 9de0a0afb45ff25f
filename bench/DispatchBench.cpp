// Dispatch of a burst of 128 PatchReply frames from the simulated synthesizer's thread to the
// receiver on the message thread: messages per second and the median latency per frame, through
// the ports the running program offers (the system's and the virtual pair).

#include "BenchMain.h"
#include "midi/MessageCatalogue.h"
#include "midi/MidiManager.h"
#include "midi/ProgramPorts.h"
#include "midi/SimulatedLumo.h"
#include "midi/VirtualMidiPorts.h"
#include "support/Fakes.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

using namespace lumo;

namespace
{
double nowUs() { return juce::Time::getMillisecondCounterHiRes() * 1000.0; }

/** Notes the moment each message leaves the port's thread, then hands it on. */
class TimedPorts final : public MidiPortSystem, private MidiInputHandler
{
public:
    explicit TimedPorts (SimulatedLumo& sim) : inner (makeApplicationPorts (sim)) {}

    juce::StringArray getInputNames() override { return inner->getInputNames(); }
    juce::StringArray getOutputNames() override { return inner->getOutputNames(); }
    bool attachInput (const juce::String& name, MidiInputHandler& h) override
    {
        target = &h;
        return inner->attachInput (name, *this);
    }
    void detachInput (const juce::String& name, MidiInputHandler&) override { inner->detachInput (name, *this); }
    void detachAll (MidiInputHandler&) override { inner->detachAll (*this); }
    OutputOpening openOutput (const juce::String& name) override { return inner->openOutput (name); }

    std::mutex lock;
    std::vector<double> leftPort;

private:
    void handleIncomingMidiMessage (const juce::String& source, const juce::MidiMessage& m) override
    {
        {
            std::lock_guard<std::mutex> g (lock);
            leftPort.push_back (nowUs());
        }
        target->handleIncomingMidiMessage (source, m);
    }

    std::unique_ptr<MidiPortSystem> inner;
    MidiInputHandler* target = nullptr;
};

struct CountingReceiver final : public PatchReceiver
{
    const DeviceContext& deviceContext() const override { return context; }
    void setParameter (int, Byte, bool) override {}
    void refreshViews() override {}
    void receivePatchReply (const Byte*, Byte, Byte, Byte) override
    {
        arrived.push_back (nowUs());
        count.fetch_add (1);
    }
    test::FakeDeviceContext context;
    std::vector<double> arrived;
    std::atomic<int> count { 0 };
};

void BM_PatchReplyBurst (benchmark::State& state)
{
    SimulatedLumo simulator;
    auto ports = std::make_unique<TimedPorts> (simulator);
    auto* timed = ports.get();
    MidiManager manager (std::move (ports));
    CountingReceiver receiver;
    manager.setSoundStore (&receiver);
    // The virtual pair follows the system's ports in the selectors.
    manager.chooseMainInput (VirtualMidiPorts::portName);
    manager.chooseOutput (VirtualMidiPorts::portName);
    MessageCatalogue catalogue (manager, receiver.context);

    std::vector<double> latencies;
    double totalUs = 0, rounds = 0;
    for (auto _ : state)
    {
        receiver.arrived.clear();
        receiver.count = 0;
        {
            std::lock_guard<std::mutex> g (timed->lock);
            timed->leftPort.clear();
        }
        // The requests go out from this thread; the replies are dispatched on the message thread.
        for (int p = 0; p < 128; ++p)
            catalogue.sendPatchRequest (3, (Byte) p);
        while (receiver.count.load() < 128)
            std::this_thread::yield();

        std::lock_guard<std::mutex> g (timed->lock);
        for (size_t i = 0; i < 128; ++i)
            latencies.push_back (receiver.arrived[i] - timed->leftPort[i]);
        totalUs += receiver.arrived.back() - timed->leftPort.front();
        rounds += 1;
    }

    std::sort (latencies.begin(), latencies.end());
    state.counters["median_latency_us"] = latencies[latencies.size() / 2];
    state.counters["messages_per_s"] = 128.0 * rounds / (totalUs * 1e-6);
}
} // namespace

BENCHMARK (BM_PatchReplyBurst)->Iterations (50)->Unit (benchmark::kMillisecond)->UseRealTime();

LUMO_BENCHMARK_MAIN_WITH_MESSAGE_LOOP()
