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

#include <pthread.h>
#include <time.h>

using namespace lumo;

namespace
{
/** Passes every sighting on (to the library's recorder, when recording) and says when the
    reply for slot 127 of a fetched bank came, so that the benchmark waits for it without
    asking the message thread over and over. */
struct LastReplyWatch final : PatchSightings
{
    void patchSeen (const Byte* patch224, const PatchSource& source) override
    {
        if (next != nullptr)
            next->patchSeen (patch224, source);
        if (source.kind == SourceKind::bankFetch && source.slot == 127)
            lastReply.signal();
    }

    PatchSightings* next = nullptr;
    juce::WaitableEvent lastReply;
};

/** The CPU time a thread has used so far, in microseconds. */
double cpuMicroseconds (clockid_t clock)
{
    timespec t {};
    clock_gettime (clock, &t);
    return (double) t.tv_sec * 1.0e6 + (double) t.tv_nsec / 1.0e3;
}

struct PageOnScreen : bench::PatchPageOnScreen
{
    explicit PageOnScreen (bool recording = false)
    {
        libraryFolder.createDirectory();
        if (recording)
            watch.next = &recorder;
        bench::onMessageThread ([this] {
            store.setPatchSightings (&watch);
            pthread_getcpuclockid (pthread_self(), &messageThreadClock);
        });
    }

    ~PageOnScreen()
    {
        bench::onMessageThread ([this] { store.setPatchSightings (nullptr); });
    }

    /** Waits until the library has written everything recorded so far. */
    void waitForLibrary()
    {
        if (watch.next == nullptr)
            return;
        juce::WaitableEvent written;
        bench::onMessageThread ([&] { patchLibrary.write<int> ([] (library::Library&) { return 0; }, [&] (int) { written.signal(); }); });
        written.wait (60000);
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
    LastReplyWatch watch;
    clockid_t messageThreadClock {};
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
    double totalMs = 0.0, messageThreadUs = 0.0;
    int bank = 4;
    for (auto _ : state)
    {
        bank = bank == 4 ? 5 : 4; // a different bank each time, so that every slot changes
        s.watch.lastReply.reset();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto startCpu = cpuMicroseconds (s.messageThreadClock);
        bench::onMessageThread ([&] { s.store.requestBank (1, bank); });
        // The last reply is being handled when this wakes; asking after it waits for the end.
        complete = s.watch.lastReply.wait (30000) && complete;
        complete = s.bankLanded (bank) && complete;
        const auto fetchMs = juce::Time::getMillisecondCounterHiRes() - start;
        state.SetIterationTime (fetchMs / 1000.0);
        totalMs += fetchMs;
        messageThreadUs += cpuMicroseconds (s.messageThreadClock) - startCpu;
        // A real fetch takes seconds, this one a millisecond: let the library write the bank
        // before the next, as it would between two fetches, rather than pile up behind; and
        // let the lists repaint outside the measured time, with and without recording alike.
        s.waitForLibrary();
        juce::Thread::sleep (30);
    }
    if (! complete || s.simulator.getMalformedCount() != 0)
        state.SkipWithError ("the fetch did not complete");
    const auto replies = 128.0 * (double) state.iterations();
    state.counters["us_per_reply"] = 1000.0 * totalMs / replies;
    // What a reply costs the message thread itself: the figure recording must keep within 1.2x.
    state.counters["msg_thread_cpu_us_per_reply"] = messageThreadUs / replies;
}
} // namespace

BENCHMARK (BM_RefreshViewsWithPatchPage)->Unit (benchmark::kMicrosecond)->UseRealTime()->MinTime (1.0);
// The time shown is the fetch's, from the request to the last reply handled.
BENCHMARK (BM_BankFetchWithBothListsVisible)->ArgName ("recording")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond)->UseManualTime()->MinTime (0.05);

LUMO_BENCHMARK_MAIN_WITH_MESSAGE_LOOP()
