// The patch page in a window on screen, against the simulated synthesizer over the virtual
// ports: showing the whole edit buffer in it (refreshViews), and fetching a bank of 128 patches
// while both bank lists are visible and repaint as the replies land, with and without every
// reply being recorded into a patch library (in a temporary folder) as the program does.
//
// The main thread runs the message loop, as in the program; the benchmarks run on a thread of
// their own and post what the program does on the message thread. Needs a display (Xvfb).

#include "PatchPageOnScreen.h"
#include "library/AsyncLibrary.h"
#include "library/LibraryRecorder.h"

#include <thread>

using namespace lumo;

namespace
{
struct PageOnScreen : bench::PatchPageOnScreen
{
    explicit PageOnScreen (bool recording = false)
    {
        libraryFolder.createDirectory();
        if (recording)
            bench::onMessageThread ([this] { store.setPatchSightings (&recorder); });
    }

    ~PageOnScreen()
    {
        bench::onMessageThread ([this] { store.setPatchSightings (nullptr); });
    }

    /** Whether editor bank B now holds synthesizer bank `bank`, slot 127 last. */
    bool bankLanded (int bank)
    {
        bool landed = false;
        bench::onMessageThread ([&] {
            const auto expected = simulator.getPatch (bank, 127);
            landed = std::equal (expected.begin(), expected.end(), store.getSlot (1, 127).bytes.begin());
        });
        return landed;
    }

    struct RemovedAtEnd
    {
        ~RemovedAtEnd() { folder.deleteRecursively(); }
        juce::File folder = juce::File::createTempFile ("lumo-bench-library");
    } removedAtEnd;
    juce::File libraryFolder = removedAtEnd.folder;
    library::InMemoryLibrarySettings librarySettings;
    library::AsyncLibrary patchLibrary { libraryFolder.getChildFile ("library.sqlite") };
    library::LibraryRecorder recorder { patchLibrary, librarySettings };
};

void BM_RefreshViewsWithPatchPage (benchmark::State& state)
{
    PageOnScreen s;
    for (auto _ : state)
        bench::onMessageThread ([&] { s.store.refreshViews(); });
}

/** Argument 1: every reply is also recorded into the library. */
void BM_BankFetchWithBothListsVisible (benchmark::State& state)
{
    PageOnScreen s (state.range (0) != 0);
    bool complete = true;
    double totalMs = 0.0;
    int bank = 4;
    for (auto _ : state)
    {
        bank = bank == 4 ? 5 : 4; // a different bank each time, so that every slot changes
        const auto start = juce::Time::getMillisecondCounterHiRes();
        bench::onMessageThread ([&] { s.store.requestBank (1, bank); });
        const auto deadline = start + 30000.0;
        while (! s.bankLanded (bank) && juce::Time::getMillisecondCounterHiRes() < deadline)
            std::this_thread::yield();
        complete = complete && s.bankLanded (bank);
        totalMs += juce::Time::getMillisecondCounterHiRes() - start;
    }
    if (! complete || s.simulator.getMalformedCount() != 0)
        state.SkipWithError ("the fetch did not complete");
    state.counters["us_per_reply"] = 1000.0 * totalMs / (128.0 * (double) state.iterations());
}
} // namespace

BENCHMARK (BM_RefreshViewsWithPatchPage)->Unit (benchmark::kMicrosecond)->UseRealTime()->MinTime (1.0);
BENCHMARK (BM_BankFetchWithBothListsVisible)->ArgName ("recording")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond)->UseRealTime()->MinTime (2.0);

LUMO_BENCHMARK_MAIN_WITH_MESSAGE_LOOP()
