// Undo and redo as the user meets them: the patch page with its editor pages on screen, a
// 128-patch bank file loaded into an editor bank through the history, then that load taken back
// (every slot of the bank restored and the list repainted) and made again; and a knob's edit
// taken back, which sends the byte and refreshes every editor page.
//
// The main thread runs the message loop, as in the program; each undo runs there and is timed
// there, without the posting around it.

#include "PatchPageOnScreen.h"
#include "store/PatchFile.h"

#include <array>

using namespace lumo;

namespace
{
struct PageWithHistory : bench::PatchPageOnScreen
{
    PageWithHistory() : bench::PatchPageOnScreen (true)
    {
        folder.createDirectory();
        std::array<PatchRecord, 128> patches;
        for (int p = 0; p < 128; ++p)
            patches[(size_t) p] = PatchRecord::fromParameters (SimulatedLumo::initialPatch (6, p).data());
        const auto content = patchfile::bankFile (17, patches.data());
        bankFile.replaceWithData (content.data(), content.size());
    }

    ~PageWithHistory() { folder.deleteRecursively(); }

    /** Runs `step` on the message thread and returns how long it took there, in seconds. */
    template <typename Step>
    double timeOnMessageThread (Step&& step)
    {
        double seconds = 0.0;
        bench::onMessageThread ([&] {
            const auto start = juce::Time::getMillisecondCounterHiRes();
            step();
            seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        });
        return seconds;
    }

    juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("lumo-history-bench", "") };
    juce::File bankFile { folder.getChildFile ("Bank G - 128 patches.syx") };
};

void BM_UndoLoadOfBankFile (benchmark::State& state)
{
    PageWithHistory s;
    bench::onMessageThread ([&] { s.edits.loadPatchFile (1, 0, s.bankFile); });
    bool restored = true;
    for (auto _ : state)
    {
        state.SetIterationTime (s.timeOnMessageThread ([&] { s.history.undo(); }));
        bench::onMessageThread ([&] {
            restored = restored && s.store.getSlot (1, 127).samePatchAs (makeDefaultPatch());
            s.history.redo();
            restored = restored && ! s.store.getSlot (1, 127).samePatchAs (makeDefaultPatch());
        });
    }
    if (! restored)
        state.SkipWithError ("the load was not taken back");
}

void BM_UndoKnobEditWithEveryEditorPage (benchmark::State& state)
{
    PageWithHistory s;
    bool restored = true;
    for (auto _ : state)
    {
        bench::onMessageThread ([&] { s.edits.setParameter (52, 64); });
        state.SetIterationTime (s.timeOnMessageThread ([&] { s.history.undo(); }));
        bench::onMessageThread ([&] { restored = restored && s.store.getEditBuffer().bytes[52] != 64; });
    }
    if (! restored)
        state.SkipWithError ("the edit was not taken back");
}
} // namespace

BENCHMARK (BM_UndoLoadOfBankFile)->Unit (benchmark::kMillisecond)->UseManualTime()->MinTime (1.0);
BENCHMARK (BM_UndoKnobEditWithEveryEditorPage)->Unit (benchmark::kMillisecond)->UseManualTime()->MinTime (1.0);

LUMO_BENCHMARK_MAIN_WITH_MESSAGE_LOOP()
