// Undo, redo and compare as the pages offer them: one mouse gesture or typed value is one step,
// the Undo and Redo buttons say what they would do, Compare shows plainly which patch sounds,
// and a drop in the multi list is one step with the choice of the dropped multi.

#include "PageDriving.h"
#include "multi/MultiTestSupport.h"
#include "support/DesktopMouse.h"
#include "support/ScriptedInteraction.h"
#include "support/SliderTyping.h"
#include "support/Snapshot.h"
#include "views/FilterAmpEditorPage.h"
#include "views/MultiEditorPage.h"
#include "views/PatchEditorPage.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
using Changes = std::vector<ParameterChange>;

// This is the separator in step names between the old and new value, as in "Filter 1 Cutoff <old>
// → <new>".
juce::String arrow() { return juce::String::fromUTF8 (" \u2192 "); }

/** The value a byte holds in the init patch. */
int initValue (int index) { return defaultPatchBytes()[(size_t) index]; }

/** A multi store on fake ports with a history of its own. */
struct MultiEditingRig : CapturingMultiStore
{
    EditHistory history;
    // history is declared first, so it exists before edits is built on it.
    MultiEdits edits { store, history };
};
} // namespace

TEST (HistoryOnPages, AKnobDraggedWithTheMouseIsOneStep)
{
    // Each event seconds after the last, as on a slow machine: no run of steps can join, so one
    // step means the drag from press to release is one.
    FakeStoreRig rig;
    double nowMs = 0.0;
    // Each read of the clock advances it 10 s, so any two moments the history compares lie far
    // apart.
    EditHistory history (EditHistory::Limits {}, [&nowMs] { return nowMs += 10000.0; });
    PatchCompare compare (rig.store, history);
    PatchEdits edits (rig.store, history, compare);
    FilterAmpEditorPage page (edits);
    page.setSize (790, 480);
    auto& cutoff = *page.getKnob (52).slider;
    {
        DesktopMouse mouse (page);
        const auto centre = cutoff.getLocalBounds().getCentre();
        mouse.press (cutoff, centre);
        // The two moves go 30 and then 70 pixels below the centre. This moves the knob away from
        // its init value, as the assertion below checks.
        mouse.moveTo (cutoff, centre + juce::Point<int> (0, 30));
        mouse.moveTo (cutoff, centre + juce::Point<int> (0, 70));
        mouse.release();
    }
    const int reached = rig.store.getEditBuffer().bytes[52];
    ASSERT_NE (reached, initValue (52)) << "the drag moved the knob";
    const auto sentDuringDrag = takeSentChanges (rig);
    // Every intermediate value went to the store, yet the history below records one step from the
    // init value to the final one.
    EXPECT_GT (sentDuringDrag.size(), 1u) << "every value of the drag was heard";
    EXPECT_EQ (history.getUndoDescription(), "Filter 1 Cutoff " + juce::String (initValue (52)) + arrow() + juce::String (reached));

    ASSERT_TRUE (history.undo());
    EXPECT_FALSE (history.canUndo()) << "the whole drag was one step";
    // Undo sends only the single restoring change for byte 52.
    EXPECT_EQ (takeSentChanges (rig), (Changes { { 52, initValue (52) } }));
    EXPECT_EQ (cutoff.getValue(), (double) initValue (52)) << "the knob shows the value it came back to";
}

TEST (HistoryOnPages, TwoDragsInQuickSuccessionAreTwoStepsWhileWheelClicksJoin)
{
    // The clock never moves: everything happens within a run's window.
    FakeStoreRig rig;
    // With the clock fixed at 0, any joining by time would merge everything. The drags below still
    // end up as two steps.
    EditHistory history (EditHistory::Limits {}, [] { return 0.0; });
    PatchCompare compare (rig.store, history);
    PatchEdits edits (rig.store, history, compare);
    FilterAmpEditorPage page (edits);
    page.setSize (790, 480);
    auto& cutoff = *page.getKnob (52).slider;
    std::vector<int> reached;
    {
        DesktopMouse mouse (page);
        const auto centre = cutoff.getLocalBounds().getCentre();
        for (int drag = 0; drag < 2; ++drag)
        {
            mouse.press (cutoff, centre);
            // Each drag starts at the centre and goes further down: 30 pixels, then 60.
            mouse.moveTo (cutoff, centre + juce::Point<int> (0, 30 * (drag + 1)));
            mouse.release();
            reached.push_back (rig.store.getEditBuffer().bytes[52]);
        }
    }
    ASSERT_NE (reached[0], initValue (52));
    ASSERT_NE (reached[1], reached[0]) << "the second drag moved the knob on";
    // The last step runs from the first drag's end value to the second drag's. This shows the
    // second drag did not merge into the first.
    EXPECT_EQ (history.getUndoDescription(), "Filter 1 Cutoff " + juce::String (reached[0]) + arrow() + juce::String (reached[1]));
    ASSERT_TRUE (history.undo());
    EXPECT_EQ (rig.store.getEditBuffer().bytes[52], reached[0]) << "one Undo takes back one drag";
    ASSERT_TRUE (history.undo());
    EXPECT_EQ (rig.store.getEditBuffer().bytes[52], initValue (52));
    EXPECT_FALSE (history.canUndo());

    // Three clicks of the mouse wheel on the resonance knob are one run, taken back at once.
    auto& resonance = *page.getKnob (53).slider;
    // Towards the middle of its range, wherever the init patch has it.
    const float towardsMiddle = initValue (53) < 64 ? 0.5f : -0.5f;
    // The fields are deltaX 0 and deltaY ±0.5, with reversed, smooth and inertial all false.
    juce::MouseWheelDetails wheel { 0.0f, towardsMiddle, false, false, false };
    for (int click = 0; click < 3; ++click)
    {
        // The event times are 1000, 1100 and 1200 ms.
        const auto time = juce::Time (1000 + click * 100);
        // The wheel event is built by hand with resonance as both event and originating component,
        // then passed straight to mouseWheelMove.
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), resonance.getLocalBounds().getCentre().toFloat(),
                                      {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &resonance, &resonance, time,
                                      resonance.getLocalBounds().getCentre().toFloat(), time, 0, false);
        resonance.mouseWheelMove (event, wheel);
    }
    ASSERT_NE (rig.store.getEditBuffer().bytes[53], initValue (53));
    ASSERT_TRUE (history.undo());
    EXPECT_EQ (rig.store.getEditBuffer().bytes[53], initValue (53));
    // One undo restored byte 53 and nothing remains, so all three wheel clicks were a single step.
    EXPECT_FALSE (history.canUndo());
}

TEST (HistoryOnPages, AValueTypedIntoAKnobIsOneStep)
{
    EditingRig rig;
    FilterAmpEditorPage page (rig.edits);
    // The typed text goes through the slider's text entry, not a drag, and must still form exactly
    // one step.
    typeInto (*page.getKnob (53).slider, "42");
    EXPECT_EQ (rig.store.getEditBuffer().bytes[53], 42);
    EXPECT_EQ (rig.history.getUndoDescription(), "Filter 1 Resonance " + juce::String (initValue (53)) + arrow() + "42");
    rig.history.undo();
    EXPECT_FALSE (rig.history.canUndo());
    // The knob follows the store back to the init value.
    EXPECT_EQ (page.getKnob (53).slider->getValue(), (double) initValue (53));
}

TEST (HistoryOnPages, UndoAndRedoButtonsAreEnabledOnlyWithAStepAndNameIt)
{
    EditingRig rig;
    ScriptedInteraction interaction;
    PatchEditorPage patchPage (rig.edits, interaction);
    MultiEditingRig multis;
    // The multi page on a history of its own: each page's buttons follow the history they are given.
    MultiEditorPage multiPage (multis.edits, interaction);

    struct Page
    {
        const char* name;
        HistoryButtons& buttons;
        std::function<void()> edit;
        juce::String step;
    };
    // Strip 3 is named "Part 4" in the step text, and the multi's transpose starts at 0.
    const std::vector<Page> pages = {
        { "patch page", patchPage.getHistoryButtons(), [&] { patchPage.getKnob (2).slider->setValue (100, juce::sendNotificationSync); },
          "Patch Level " + juce::String (initValue (2)) + arrow() + "100" },
        { "multi page", multiPage.getHistoryButtons(),
          [&] { multiPage.getStrip (3).getSlider (multipart::transpose).setValue (-7, juce::sendNotificationSync); },
          "Part 4 Transpose 0" + arrow() + "-7" },
    };
    for (const auto& p : pages)
    {
        SCOPED_TRACE (p.name);
        auto& undo = p.buttons.getUndoButton();
        auto& redo = p.buttons.getRedoButton();
        // A fresh history has nothing in either direction.
        EXPECT_FALSE (undo.isEnabled());
        EXPECT_FALSE (redo.isEnabled());
        EXPECT_EQ (undo.getTooltip(), "Nothing to undo");
        EXPECT_EQ (redo.getTooltip(), "Nothing to redo");

        p.edit();
        EXPECT_TRUE (undo.isEnabled());
        EXPECT_FALSE (redo.isEnabled());
        EXPECT_EQ (undo.getTooltip(), "Undo: " + p.step);

        clickLikeAUser (undo);
        EXPECT_FALSE (undo.isEnabled());
        EXPECT_TRUE (redo.isEnabled());
        EXPECT_EQ (redo.getTooltip(), "Redo: " + p.step);

        // After the redo the edit is in place again. The final values checked after the loop come
        // from this.
        clickLikeAUser (redo);
        EXPECT_TRUE (undo.isEnabled());
        EXPECT_FALSE (redo.isEnabled());
    }
    EXPECT_EQ (patchPage.getKnob (2).slider->getValue(), 100.0);
    EXPECT_EQ (multiPage.getStrip (3).getSlider (multipart::transpose).getValue(), -7.0);
}

TEST (HistoryOnPages, CompareSaysPlainlyThatTheOriginalSoundsAndAnEditEndsIt)
{
    EditingRig rig;
    ScriptedInteraction interaction;
    PatchEditorPage page (rig.edits, interaction);
    auto& compare = page.getCompareButton();
    // The edit made before comparing is the one Compare will hide. clearSent drops its sends so
    // only the comparing traffic is counted.
    page.getKnob (3).slider->setValue (90, juce::sendNotificationSync);
    rig.clearSent();
    EXPECT_FALSE (page.getCompareBanner().isVisible());

    clickLikeAUser (compare);
    EXPECT_TRUE (compare.getToggleState());
    EXPECT_TRUE (page.getCompareBanner().isVisible());
    EXPECT_EQ (page.getCompareBanner().getText(), "Comparing: original patch");
    page.setSize (1270, 818);
    saveScreenshot (renderComponent (page), "patch-editor-comparing");
    EXPECT_EQ (page.getKnob (3).slider->getValue(), (double) initValue (3)) << "the page shows the original";
    // Only byte 3 differs between the edit and the original, so comparing sends just that one
    // change.
    EXPECT_EQ (takeSentChanges (rig), (Changes { { 3, initValue (3) } }));

    clickLikeAUser (compare);
    EXPECT_FALSE (page.getCompareBanner().isVisible());
    EXPECT_EQ (page.getKnob (3).slider->getValue(), 90.0);
    EXPECT_EQ (takeSentChanges (rig), (Changes { { 3, 90 } }));

    clickLikeAUser (compare);
    // This edit is made while the original is showing.
    page.getKnob (6).slider->setValue (5, juce::sendNotificationSync);
    EXPECT_FALSE (compare.getToggleState()) << "an edit while comparing ends comparing";
    EXPECT_FALSE (page.getCompareBanner().isVisible());
    // Knob 3 keeps the original value, not 90. The edit was applied on top of the original patch.
    EXPECT_EQ (page.getKnob (3).slider->getValue(), (double) initValue (3)) << "and continues from the original";
}

TEST (HistoryOnPages, ADropInTheMultiListAndTheChoiceOfTheDroppedMultiAreOneStep)
{
    MultiEditingRig r;
    ScriptedInteraction interaction;
    // Every slot gets a distinct multi, so a move shows up as changed slot contents.
    for (int n = 0; n < MultiStore::numMultis; ++n)
        r.store.restoreSlot (n, distinctMulti (n), MultiName ("Slot & Co."));
    MultiEditorPage page (r.edits, interaction);
    const auto editMultiBefore = r.store.getEditMulti();
    const auto moved = r.store.getMulti (3);

    // The row's centre is in table coordinates; adding the table's position gives list
    // coordinates. Dropping multi 3 there ends with it in slot 7.
    page.getList().dropMulti (3, page.getList().getTable().getRowPosition (8, true).getCentre() + page.getList().getTable().getPosition());
    ASSERT_EQ (r.store.getMulti (7), moved);
    ASSERT_EQ (r.store.getEditMulti(), moved) << "the dropped multi is chosen for editing";
    EXPECT_EQ (r.history.getUndoDescription(), "move multi 3 to 7");

    // One undo restores both the slot order and the multi being edited, and leaves nothing further
    // to undo.
    r.history.undo();
    EXPECT_EQ (r.store.getMulti (3), moved);
    EXPECT_EQ (r.store.getEditMulti(), editMultiBefore);
    EXPECT_FALSE (r.history.canUndo());
}
