// The sound store end to end: a burst of 128 PatchReply frames from the simulated
// synthesizer's thread into an editor bank (port thread, message thread, dispatcher, store), a
// whole bank fetched from the simulator, and a bank file loaded and saved.
//
// The main thread runs the message loop, as in the program; the benchmarks run on a thread of
// their own and wait for the store to have taken in every reply. Store operations that the
// program calls on the message thread are posted there.

#include "BenchMain.h"
#include "midi/SimulatedLumo.h"
#include "midi/SysexFrame.h"
#include "midi/VirtualMidiPorts.h"
#include "store/SoundStore.h"
#include "support/Fakes.h"

#include <algorithm>
#include <atomic>
#include <thread>

using namespace lumo;

namespace
{
bool parametersEqual (const PatchRecord& record, const Bytes& patch)
{
    return patch.size() == (size_t) PatchRecord::numParameters && std::equal (patch.begin(), patch.end(), record.bytes.begin());
}

/** Counts the patches that land in the editor banks. */
struct CountingView final : public PatchView
{
    void updateFromParameter (int, Byte) override {}
    void bankContentChanged (int) override { received.fetch_add (1); }
    std::atomic<int> received { 0 };
};

/** The store behind the virtual ports with the simulator on the far side. */
struct StoreOnSimulator
{
    StoreOnSimulator()
    {
        manager.selectMainInput (1);
        manager.openOutput (0);
        store.attachView (PatchViewSlot::patchEditorPage, view);
    }

    ~StoreOnSimulator() { store.detachView (PatchViewSlot::patchEditorPage, view); }

    /** Waits (on the benchmark's thread) until `count` patches have landed. */
    bool waitForPatches (int count)
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 30000.0;
        while (view.received.load() < count)
        {
            if (juce::Time::getMillisecondCounterHiRes() > deadline)
                return false;
            std::this_thread::yield();
        }
        return true;
    }

    SimulatedLumo simulator;
    MidiManager manager { std::make_unique<VirtualMidiPorts> (simulator) };
    test::FakeDeviceContext context;
    test::RecordingNotifier notifier;
    SoundStore store { context, manager, notifier };
    CountingView view;
};

void BM_PatchReplyBurstIntoEditorBank (benchmark::State& state)
{
    StoreOnSimulator s;
    std::vector<Bytes> replies;
    for (int p = 0; p < 128; ++p)
        replies.push_back (sysex::patchReply (17, 3, (Byte) p, s.simulator.getPatch (3, p).data()));

    bool complete = true;
    double totalMs = 0.0;
    for (auto _ : state)
    {
        s.view.received = 0;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        for (auto& frame : replies)
            s.simulator.emitFrame (frame);
        complete = s.waitForPatches (128) && complete;
        totalMs += juce::Time::getMillisecondCounterHiRes() - start;
    }

    bool matches = true;
    bench::onMessageThread ([&] {
        for (int p = 0; p < 128; ++p)
            matches = matches && parametersEqual (s.store.getSlot (0, p), s.simulator.getPatch (3, p));
    });
    if (! complete || ! matches)
        state.SkipWithError ("the replies did not all land");

    state.counters["us_per_reply"] = 1000.0 * totalMs / (128.0 * (double) state.iterations());
    state.counters["replies_per_s"] = benchmark::Counter (128.0 * (double) state.iterations(), benchmark::Counter::kIsRate);
}

void BM_FetchBankFromSimulator (benchmark::State& state)
{
    StoreOnSimulator s;
    bool complete = true;
    double totalMs = 0.0;
    for (auto _ : state)
    {
        s.view.received = 0;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        bench::onMessageThread ([&] { s.store.requestBank (1, 4); });
        complete = s.waitForPatches (128) && complete;
        totalMs += juce::Time::getMillisecondCounterHiRes() - start;
    }
    if (! complete || s.simulator.getMalformedCount() != 0)
        state.SkipWithError ("the fetch did not complete");
    state.counters["us_per_reply"] = 1000.0 * totalMs / (128.0 * (double) state.iterations());
}

/** A store on ports with no output, and a bank file of distinct patches. */
struct FileSetup
{
    FileSetup()
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("lumo-store-bench", "");
        folder.createDirectory();
        file = folder.getChildFile ("bank.syx");

        // Distinct patches in bank A, saved once as the file to load.
        store.requestBank (0, 0);
        for (int p = 0; p < 128; ++p)
        {
            auto patch = SimulatedLumo::initialPatch (5, p);
            store.receivePatchReply (patch.data(), sysex::checksum (patch.data(), patch.size()), 5, (Byte) p);
        }
        store.saveBankFile (0, file);
    }

    ~FileSetup() { folder.deleteRecursively(); }

    juce::File folder, file;
    MidiManager manager { std::make_unique<test::FakeMidiPorts> (juce::StringArray {}, juce::StringArray {}) };
    test::FakeDeviceContext context;
    test::RecordingNotifier notifier;
    SoundStore store { context, manager, notifier };
};

// The file operations touch nothing but the store, which no message reaches here, so they run
// on the benchmark's thread directly.

void BM_LoadBankFile (benchmark::State& state)
{
    FileSetup s;
    for (auto _ : state)
        s.store.loadPatchFile (1, 0, s.file);
    if (! parametersEqual (s.store.getSlot (1, 127), SimulatedLumo::initialPatch (5, 127)) || ! s.notifier.reports.empty())
        state.SkipWithError ("the file did not load");
    state.SetBytesProcessed ((int64_t) state.iterations() * 29952);
}

void BM_SaveBankFile (benchmark::State& state)
{
    FileSetup s;
    for (auto _ : state)
        s.store.saveBankFile (0, s.file); // temporary file, flushed to the disk, renamed
    if (s.file.getSize() != 29952 || ! s.notifier.reports.empty())
        state.SkipWithError ("the file was not saved");
    state.SetBytesProcessed ((int64_t) state.iterations() * 29952);
}
} // namespace

BENCHMARK (BM_PatchReplyBurstIntoEditorBank)->Unit (benchmark::kMicrosecond)->UseRealTime()->MinTime (2.0);
BENCHMARK (BM_FetchBankFromSimulator)->Unit (benchmark::kMicrosecond)->UseRealTime()->MinTime (2.0);
BENCHMARK (BM_LoadBankFile)->Unit (benchmark::kMicrosecond)->UseRealTime();
BENCHMARK (BM_SaveBankFile)->Unit (benchmark::kMicrosecond)->UseRealTime();

LUMO_BENCHMARK_MAIN_WITH_MESSAGE_LOOP()
