// The multi store end to end: a whole bank fetched from the simulated synthesizer (128 replies
// and the 128 name replies they call for), and a multi bank file loaded and saved.
//
// The benchmarks run on the message thread (the main thread), which they pump while waiting,
// as the tests do.

#include "multi/MultiTestSupport.h"
#include "support/MessagePump.h"
#include "support/StandaloneJuce.h"

#include <benchmark/benchmark.h>

#include <atomic>

using namespace lumo;
using namespace lumo::test;

namespace
{
struct CountingView final : public MultiStoreView
{
    void showPartValue (int, int, Byte) override {}
    void setCommitEnabled (bool) override {}
    void repaintMultiList() override { ++repaints; }
    int repaints = 0;
};

void BM_FetchMultiBankFromSimulator (benchmark::State& state)
{
    MultiSimulatorRig f;
    CountingView view;
    f.store.attachView (view);
    bool complete = true;

    for (auto _ : state)
    {
        f.store.initialise();
        f.rig.simulator.clearReceived();
        view.repaints = 0;

        f.store.requestMultiBank();
        // Every reply and every name reply repaints the list once.
        complete = pumpUntil ([&] { return view.repaints == 256; }, 30000) && complete;
    }

    complete = complete && f.store.multiName (127) == SimulatedLumo::initialPatchName (127 % 26, 127)
               && f.rig.simulator.getMalformedCount() == 0;
    if (! complete)
        state.SkipWithError ("the fetch did not complete");
    state.counters["frames_per_s"] = benchmark::Counter (512.0 * (double) state.iterations(), benchmark::Counter::kIsRate);
    f.store.detachView (view);
}

struct FileSetup
{
    FileSetup()
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("lumo-multi-bench", "");
        folder.createDirectory();
        file = folder.getChildFile ("bank.syx");
        const auto content = multibankfile::serialise (distinctBank(), 17);
        file.replaceWithData (content.data(), content.size());
    }
    ~FileSetup() { folder.deleteRecursively(); }

    juce::File folder, file;
    CapturingMultiStore store; // the 128 name requests after a load go to a captured output
};

void BM_LoadMultiBankFile (benchmark::State& state)
{
    FileSetup s;
    for (auto _ : state)
    {
        s.store.store.loadMultiFile (s.file);
        s.store.clearSent();
    }
    if (s.store.store.getMulti (127) != distinctMulti (127) || ! s.store.notifier.reports.empty())
        state.SkipWithError ("the file did not load");
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) multibankfile::fileSize);
}

void BM_SaveMultiBankFile (benchmark::State& state)
{
    FileSetup s;
    for (auto _ : state)
        s.store.store.saveMultiFile (s.file); // temporary file, flushed to the disk, renamed
    if (s.file.getSize() != (juce::int64) multibankfile::fileSize || ! s.store.notifier.reports.empty())
        state.SkipWithError ("the file was not saved");
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) multibankfile::fileSize);
}

void BM_ParseMultiBank (benchmark::State& state)
{
    const auto content = multibankfile::serialise (distinctBank(), 17);
    for (auto _ : state)
        benchmark::DoNotOptimize (multibankfile::parse (content.data(), content.size()));
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) content.size());
}
} // namespace

BENCHMARK (BM_FetchMultiBankFromSimulator)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (2.0);
BENCHMARK (BM_LoadMultiBankFile)->Unit (benchmark::kMicrosecond)->UseRealTime();
BENCHMARK (BM_SaveMultiBankFile)->Unit (benchmark::kMicrosecond)->UseRealTime();
BENCHMARK (BM_ParseMultiBank)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    lumo::test::StandaloneJuce juce; // this thread is the message thread
    ::benchmark::Initialize (&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
