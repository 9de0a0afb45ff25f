// What the wave scope sheet costs, and when.
//
// - BM_StartUpWithSheetUndecoded: builds the program's main component (both stores, the patch
//   page with the synthesis editor host and its oscillator page, the firmware page) and shows a
//   patch from the synthesizer in every view, as start-up and the first patch do. "rss_MiB" is
//   the resident memory of the process with one main component alive; "sheet_decoded" must
//   stay 0.
// - BM_FirstSheetDecode: decodes the embedded sheet into a fresh WaveScopeSheet and cuts one
//   cell. "rss_growth_MiB" is what the first decoded sheet adds to the resident memory of the
//   process while it is held.
// - BM_FirstWaveShownAfterOpeningThePage: puts an oscillator page that has never been on screen
//   into a window and runs the message loop until its scope has painted a wave: the time from
//   opening the page to its first wave, the decode included.
//
// Run under a display (e.g. xvfb-run -a), since the last one opens a window.

#include "BenchMain.h"
#include "app/CorvaneEditor.h"
#include "store/StoreTestSupport.h"
#include "support/Fakes.h"
#include "support/MessagePump.h"
#include "support/ScriptedInteraction.h"
#include "views/OscillatorGroupEditorPage.h"
#include "views/PatchEditorPage.h"

#include <unistd.h>

#include <fstream>

using namespace lumo;

namespace
{
double residentMiB()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

OscillatorGroupEditorPage* oscillatorPageOf (CorvaneEditor& editor)
{
    auto* host = dynamic_cast<juce::TabbedComponent*> (editor.getPatchEditorPage().getEditorHost());
    return host != nullptr ? dynamic_cast<OscillatorGroupEditorPage*> (host->getTabContentComponent (0)) : nullptr;
}

void BM_StartUpWithSheetUndecoded (benchmark::State& state)
{
    test::RecordingNotifier notifier;
    test::ScriptedInteraction interaction;
    MidiManager manager (std::make_unique<test::FakeMidiPorts> (juce::StringArray { "Lumo In" }, juce::StringArray { "Lumo Out" }));
    auto patch = makeDefaultPatch();
    patch.bytes[28] = 46;
    patch.bytes[29] = 100;

    double rss = 0.0;
    bool decoded = false;
    for (auto _ : state)
    {
        auto editor = std::make_unique<CorvaneEditor> (manager, notifier, interaction);
        editor->getSoundStore().receivePatchReply (patch.parameters(), patch.checksum(), 0x7F, 0x00);
        benchmark::DoNotOptimize (editor.get());

        state.PauseTiming();
        rss = residentMiB();
        if (auto* page = oscillatorPageOf (*editor))
            decoded = decoded || page->getWaveSheet().isDecoded();
        editor.reset();
        state.ResumeTiming();
    }
    state.counters["rss_MiB"] = rss;
    state.counters["sheet_decoded"] = decoded ? 1 : 0;
}
BENCHMARK (BM_StartUpWithSheetUndecoded)->Unit (benchmark::kMillisecond)->Iterations (20);

void BM_FirstSheetDecode (benchmark::State& state)
{
    // Only the first decode in the process shows the growth: the allocator keeps the freed
    // sheet's pages for the next one.
    double firstGrowth = -1.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        juce::ImageCache::releaseUnusedImages();
        const auto before = residentMiB();
        auto sheet = std::make_unique<WaveScopeSheet>();
        state.ResumeTiming();

        auto cell = sheet->cell (4095);
        benchmark::DoNotOptimize (cell);

        state.PauseTiming();
        if (firstGrowth < 0.0)
            firstGrowth = residentMiB() - before;
        cell = {};
        sheet.reset();
        state.ResumeTiming();
    }
    state.counters["rss_growth_MiB"] = firstGrowth;
}
BENCHMARK (BM_FirstSheetDecode)->Unit (benchmark::kMillisecond)->Iterations (10);

void BM_FirstWaveShownAfterOpeningThePage (benchmark::State& state)
{
    test::FakeStoreRig rig;
    EditHistory history;
    PatchCompare compare { rig.store, history };
    PatchEdits edits { rig.store, history, compare };
    rig.store.setParameter (44, 63, true);
    rig.store.setParameter (45, 40, true);
    for (auto _ : state)
    {
        state.PauseTiming();
        juce::ImageCache::releaseUnusedImages();
        auto page = std::make_unique<OscillatorGroupEditorPage> (edits);
        state.ResumeTiming();

        page->addToDesktop (0);
        page->setVisible (true);
        const auto shown = test::pumpUntil ([&] { return page->getScope (1).getPaintedWave() >= 0; }, 5000);

        state.PauseTiming();
        if (! shown)
            state.SkipWithError ("no wave painted within 5 s");
        page.reset();
        test::drainMessageQueue();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_FirstWaveShownAfterOpeningThePage)->Unit (benchmark::kMillisecond)->Iterations (10);
} // namespace

int main (int argc, char** argv)
{
    lumo::test::StandaloneJuce juce;
    ::benchmark::Initialize (&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
