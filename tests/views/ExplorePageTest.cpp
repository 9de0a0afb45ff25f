// The Explore page driven as a user drives it, against the simulated synthesizer: every
// operation is one step that Undo takes back whole, Lumo holds what the page shows after each
// operation and each undo, Compare still plays the patch as it was chosen, the morph pad's drag
// is one step that Lumo follows without a queue, and evolution plays candidates without
// touching the patch being edited.

#include "PageDriving.h"
#include "explore/ExploreFixtures.h"
#include "explore/ExploreRandom.h"
#include "library/SoundIdentity.h"
#include "support/DesktopMouse.h"
#include "support/SimulatorRig.h"
#include "support/Snapshot.h"
#include "views/ExplorePage.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
Bytes bytesOf (const PatchRecord& record) { return Bytes (record.bytes.begin(), record.bytes.begin() + PatchRecord::numParameters); }

PatchRecord recordOf (const explore::Patch& patch) { return PatchRecord::fromParameters (patch.data()); }

bool sameBanks (const EditorBanks& a, const EditorBanks& b)
{
    for (size_t bank = 0; bank < a.size(); ++bank)
        for (size_t slot = 0; slot < a[bank].size(); ++slot)
            if (! a[bank][slot].samePatchAs (b[bank][slot]))
                return false;
    return true;
}

/** The simulator, a store on it, the history, and the page; seeds counted up from 1 and a clock
    turned by hand, so that every result is reproducible and no send waits on real time. */
struct ExploreRig
{
    ExploreRig()
    {
        juce::Random random (2024);
        for (auto& s : sounds)
            s = randomPatch (random);
        chosen = randomPatch (random);
        explore::setName (chosen, "Warm Pad");
        edits.loadPatchForEditing (recordOf (chosen), "Warm Pad");
        page.setSize (1262, 760);
        page.setVisible (true);
        sim.settle();
        history.clear();
    }

    Bytes editBuffer() const { return bytesOf (store.getEditBuffer()); }
    Bytes onLumo()
    {
        sim.settle();
        return sim.simulator.getEditBuffer();
    }
    void chooseSounds (int count)
    {
        std::vector<ExploreSound> chosenSounds;
        const char* const names[] = { "Bright Bell", "Sub \"Bass\"", "Glass ~ Choir", "A\\B/C" };
        for (int n = 0; n < count; ++n)
            chosenSounds.push_back ({ sounds[(size_t) n], names[n] });
        page.getSoundPicker().add (chosenSounds);
    }

    SimulatorRig sim;
    RecordingNotifier notifier;
    SoundStore store { sim.context, sim.manager, notifier };
    EditHistory history;
    PatchCompare compare { store, history };
    PatchEdits edits { store, history, compare };
    std::uint64_t nextSeed = 1;
    double nowMs = 0.0;
    ExploreEdits explore { edits, [this] { return nextSeed++; }, [this] { return nowMs; } };
    ExplorePage page { explore };
    std::array<explore::Patch, 4> sounds {};
    explore::Patch chosen {};
};
} // namespace

TEST (ExplorePage, EachOperationIsOneNamedStepThatUndoTakesBackWithLumoFollowing)
{
    struct Case
    {
        const char* what;
        std::function<juce::Button&(ExplorePage&)> button;
        juce::String stepName;
        bool changesBank;
    };
    const Case cases[] = {
        { "randomise", [] (ExplorePage& p) -> juce::Button& { return p.getRandomiseButton(); }, "Randomise 40 %", false },
        { "nudge toward", [] (ExplorePage& p) -> juce::Button& { return p.getNudgeTowardButton(); },
          "Nudge toward Bright Bell, Sub \"Bass\" and Glass ~ Choir 40 %", false },
        { "nudge away", [] (ExplorePage& p) -> juce::Button& { return p.getNudgeAwayButton(); },
          "Nudge away from Bright Bell, Sub \"Bass\" and Glass ~ Choir 40 %", false },
        { "merge", [] (ExplorePage& p) -> juce::Button& { return p.getMergeButton(); }, "Merge with Bright Bell 40 %", false },
        { "variations", [] (ExplorePage& p) -> juce::Button& { return p.getVariationsButton(); },
          juce::String::fromUTF8 ("Variations 40 % into B120\u2013B127"), true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ExploreRig rig;
        rig.chooseSounds (3);
        rig.page.getAmountSlider().setValue (40);
        rig.page.getVariationFirstSlot().setValue (120);
        rig.page.getVariationCount().setValue (16); // cut at the bank's end
        const auto bufferBefore = rig.editBuffer();
        const auto banksBefore = editorBanksOf (rig.store);

        clickLikeAUser (c.button (rig.page));
        EXPECT_EQ (rig.history.getUndoDescription(), c.stepName);
        if (c.changesBank)
        {
            EXPECT_EQ (rig.store.patchName (1, 120).trimEnd(), "Warm Pad v001");
            EXPECT_EQ (rig.store.patchName (1, 127).trimEnd(), "Warm Pad v008");
            EXPECT_EQ (rig.editBuffer(), bufferBefore);
        }
        else
        {
            EXPECT_NE (rig.editBuffer(), bufferBefore);
            EXPECT_EQ (rig.onLumo(), rig.editBuffer()) << "Lumo plays the result";
            EXPECT_TRUE (rig.store.getOriginalPatch().samePatchAs (recordOf (rig.chosen))) << "the original stays as chosen";
        }

        ASSERT_TRUE (rig.history.undo());
        EXPECT_FALSE (rig.history.canUndo()) << "one step";
        EXPECT_EQ (rig.editBuffer(), bufferBefore);
        EXPECT_TRUE (sameBanks (editorBanksOf (rig.store), banksBefore));
        EXPECT_EQ (rig.onLumo(), bufferBefore) << "Lumo follows the undo";
    }
}

TEST (ExplorePage, AgainRepeatsTheSettingsWithAFreshSeedAndCompareStillPlaysTheChosenPatch)
{
    ExploreRig rig;
    rig.chooseSounds (1);
    rig.page.getAmountSlider().setValue (25);
    clickLikeAUser (rig.page.getMergeButton());
    const auto first = rig.editBuffer();
    const auto firstSeed = rig.explore.getLastSeed();

    rig.page.getAmountSlider().setValue (90); // Again keeps the settings of the operation
    clickLikeAUser (rig.page.getAgainButton());
    EXPECT_NE (rig.explore.getLastSeed(), firstSeed);
    EXPECT_EQ (rig.history.getUndoDescription(), "Merge with Bright Bell 25 %");
    explore::Patch source {};
    std::copy (first.begin(), first.end(), source.begin());
    const auto again = explore::merge (source, rig.sounds[0], 25, rig.explore.getLocks(), rig.explore.getLastSeed());
    EXPECT_EQ (rig.editBuffer(), Bytes (again.begin(), again.end())) << "the same operation on the patch as it is now";

    clickLikeAUser (rig.page.getCompareButton());
    EXPECT_EQ (rig.editBuffer(), Bytes (rig.chosen.begin(), rig.chosen.end()));
    EXPECT_EQ (rig.onLumo(), Bytes (rig.chosen.begin(), rig.chosen.end())) << "Compare plays the patch as it was chosen";
    clickLikeAUser (rig.page.getCompareButton());
    EXPECT_EQ (rig.editBuffer(), Bytes (again.begin(), again.end()));

    // Two steps, each taken back whole.
    ASSERT_TRUE (rig.history.undo());
    EXPECT_EQ (rig.editBuffer(), first);
    ASSERT_TRUE (rig.history.undo());
    EXPECT_EQ (rig.editBuffer(), Bytes (rig.chosen.begin(), rig.chosen.end()));
    EXPECT_EQ (rig.onLumo(), rig.editBuffer());
}

TEST (ExplorePage, OperationsWithoutAChosenSoundDoNothingAndSaySo)
{
    ExploreRig rig;
    const auto before = rig.editBuffer();
    rig.page.nudge (true);
    rig.page.mergeWithFirst();
    EXPECT_EQ (rig.editBuffer(), before);
    EXPECT_FALSE (rig.history.canUndo());
    EXPECT_TRUE (rig.page.getStatusLabel().getText().startsWith ("Choose a sound"));
    EXPECT_FALSE (rig.page.getAgainButton().isEnabled());
}

TEST (ExplorePage, AMorphDragIsOneStepAndLumoEndsWhereThePointerStopped)
{
    ExploreRig rig;
    rig.chooseSounds (4);
    auto& pad = rig.page.getMorphPad();
    const auto before = rig.editBuffer();
    {
        // The clock stands still: after the first send every move finds the link busy, and
        // only the newest position is held.
        DesktopMouse mouse (rig.page);
        mouse.press (pad, pad.positionOf ({ 0.5, 0.5 }));
        mouse.moveTo (pad, pad.positionOf ({ 0.3, 0.2 }));
        mouse.moveTo (pad, pad.positionOf ({ 0.1, 0.1 }));
        mouse.moveTo (pad, pad.positionOf ({ 0.0, 0.0 }));
        mouse.release();
    }
    // At the top left corner the patch is that corner's sound, but for the locked bytes.
    const auto atCorner = explore::morph (rig.chosen, rig.sounds, { 0.0, 0.0 }, rig.explore.getLocks());
    EXPECT_EQ (rig.editBuffer(), Bytes (atCorner.begin(), atCorner.end()));
    EXPECT_EQ (rig.history.getUndoDescription(), "Morph");
    EXPECT_TRUE (rig.explore.pollSends()) << "the newest position waits for the link";

    rig.nowMs += 1000.0;
    EXPECT_FALSE (rig.explore.pollSends());
    EXPECT_EQ (rig.onLumo(), rig.editBuffer()) << "Lumo ends where the pointer stopped";

    ASSERT_TRUE (rig.history.undo());
    EXPECT_FALSE (rig.history.canUndo()) << "the drag was one step";
    EXPECT_EQ (rig.editBuffer(), before);
    EXPECT_EQ (rig.onLumo(), before);
}

TEST (ExplorePage, EvolutionPlaysCandidatesOnLumoAndTakesOneIntoTheEditBufferAsOneStep)
{
    ExploreRig rig;
    rig.chooseSounds (2);
    auto& panel = rig.page.getEvolvePanel();
    int notes = 0;
    rig.page.setPlayAction ([&notes] { ++notes; });
    clickLikeAUser (panel.getStartButton());
    auto& evolution = rig.page.getEvolution();
    ASSERT_EQ ((int) evolution.candidates().size(), 16);
    EXPECT_EQ (evolution.generationNumber(), 1);

    // Key 3 chooses and plays the third candidate; the patch being edited stays as it was.
    const auto before = rig.editBuffer();
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress ('3', {}, '3')));
    EXPECT_EQ (panel.getChosen(), 2);
    EXPECT_EQ (notes, 1);
    const auto& third = evolution.candidates()[2];
    EXPECT_EQ (rig.onLumo(), Bytes (third.begin(), third.end()));
    EXPECT_EQ (rig.editBuffer(), before);
    EXPECT_FALSE (rig.history.canUndo());

    // Marks in order, the next generation from them, and Back with the marks as they were.
    clickLikeAUser (panel.getMarkButton());
    panel.chooseCandidate (9, false);
    clickLikeAUser (panel.getMarkButton());
    EXPECT_EQ (evolution.marks(), (std::vector<int> { 2, 9 }));
    const juce::StringArray markedNames { evolution.candidateName (2), evolution.candidateName (9) };
    clickLikeAUser (panel.getNextButton());
    EXPECT_EQ (evolution.generationNumber(), 2);
    EXPECT_TRUE (evolution.marks().empty());
    EXPECT_EQ (evolution.lineageOf (0).operation, "evolve");
    EXPECT_EQ (evolution.lineageOf (0).parentNames, markedNames) << "bred from the marked, best first";
    clickLikeAUser (panel.getBackButton());
    EXPECT_EQ (evolution.generationNumber(), 1);
    EXPECT_EQ (evolution.marks(), (std::vector<int> { 2, 9 }));

    // Leaving the page brings Lumo back to the patch being edited.
    rig.page.setVisible (false);
    EXPECT_EQ (rig.onLumo(), before);

    panel.chooseCandidate (9, false);
    clickLikeAUser (panel.getTakeButton());
    const auto& tenth = evolution.candidates()[9];
    EXPECT_EQ (rig.editBuffer(), Bytes (tenth.begin(), tenth.end()));
    EXPECT_EQ (rig.onLumo(), rig.editBuffer());
    EXPECT_EQ (rig.history.getUndoDescription(), "take candidate 10 of generation 1");
    ASSERT_TRUE (rig.history.undo());
    EXPECT_EQ (rig.editBuffer(), before);
    EXPECT_EQ (rig.onLumo(), before);
}

TEST (ExploreLineage, AMadeSoundCarriesItsParentsOperationAmountAndSeedUntilAnotherPatchIsChosen)
{
    ExploreRig rig;
    rig.chooseSounds (1);
    rig.page.getAmountSlider().setValue (30);
    rig.page.mergeWithFirst();
    const auto merged = rig.store.getEditBuffer();

    auto lineage = rig.explore.lineageFor (merged.parameters());
    EXPECT_EQ (lineage.operation, "merge");
    EXPECT_EQ (lineage.amountPercent, 30);
    EXPECT_EQ (lineage.seed, rig.explore.getLastSeed());
    EXPECT_EQ (lineage.parentFingerprints,
               (std::vector<std::uint64_t> { library::fingerprintOf (rig.chosen.data()), library::fingerprintOf (rig.sounds[0].data()) }));
    EXPECT_EQ (lineage.parentNames, juce::StringArray ({ "Warm Pad", "Bright Bell" }));

    // A knob turned afterwards keeps the lineage of the patch being edited.
    rig.edits.setParameter (60, (rig.store.getEditBuffer().bytes[60] + 1) & 0x3F);
    EXPECT_EQ (rig.explore.lineageFor (rig.store.getEditBuffer().parameters()).operation, "merge");

    // Undone back to the patch the merge started from, the patch being edited has none.
    ASSERT_TRUE (rig.history.undo());
    ASSERT_TRUE (rig.history.undo());
    EXPECT_TRUE (rig.explore.editBufferLineage().empty());
    ASSERT_TRUE (rig.history.redo());
    EXPECT_EQ (rig.explore.editBufferLineage().operation, "merge");
    ASSERT_TRUE (rig.history.redo());

    // Variations carry theirs, each with the seed that makes it.
    rig.page.getVariationFirstSlot().setValue (0);
    rig.page.getVariationCount().setValue (3);
    rig.page.makeVariations();
    const auto variation = rig.explore.lineageFor (rig.store.getSlot (1, 2).parameters());
    EXPECT_EQ (variation.operation, "variation");
    EXPECT_EQ (variation.seed, explore::ExploreRandom::derivedSeed (rig.explore.getLastSeed(), 3));

    // Another patch chosen: the patch being edited has no lineage, but the merged sound keeps its.
    rig.edits.selectPatchForEditing (0, 5);
    EXPECT_TRUE (rig.explore.editBufferLineage().empty());
    EXPECT_TRUE (rig.explore.lineageFor (rig.store.getEditBuffer().parameters()).empty());
    EXPECT_EQ (rig.explore.lineageFor (merged.parameters()).operation, "merge");
}

TEST (ExplorePage, PaintsTheMorphPadAndAGenerationWithItsMarks)
{
    // Saved as a screenshot when LUMO_SCREENSHOT_DIR is set (the README's pictures).
    ExploreRig rig;
    rig.chooseSounds (4);
    auto& pad = rig.page.getMorphPad();
    {
        DesktopMouse mouse (rig.page);
        mouse.press (pad, pad.positionOf ({ 0.5, 0.5 }));
        mouse.moveTo (pad, pad.positionOf ({ 0.3, 0.62 }));
        mouse.release();
    }
    auto& panel = rig.page.getEvolvePanel();
    clickLikeAUser (panel.getStartButton());
    for (int candidate : { 6, 1, 12 })
    {
        panel.chooseCandidate (candidate, false);
        clickLikeAUser (panel.getMarkButton());
    }
    panel.chooseCandidate (4, true);

    const auto image = renderComponent (rig.page);
    EXPECT_TRUE (showsMoreThanOneColour (image));
    saveScreenshot (image, "explore-page");
}
