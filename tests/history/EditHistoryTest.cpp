// The history itself, on a change of one number: what makes one step, how runs of one control
// join, what an undo in the middle of a drag does, and how the limit drops old steps.

#include "history/EditHistory.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>

using namespace lumo;

namespace
{
/** Something the user can change: one number, and a count of how often it was restored. */
struct Knob
{
    int value = 0;
    int restores = 0;
};

/** A change of the knob from one number to another, as the edits record them. */
class KnobChange final : public HistoryAction
{
public:
    KnobChange (Knob& k, int knobKey, int from, int to) : knob (&k), key (knobKey), before (from), after (to) {}

    void restore (Side side) override
    {
        knob->value = side == Side::before ? before : after;
        ++knob->restores;
    }
    bool isEmpty() const override { return before == after; }
    bool absorb (const HistoryAction& later) override
    {
        const auto* next = dynamic_cast<const KnobChange*> (&later);
        if (next == nullptr || next->knob != knob)
            return false;
        after = next->after;
        return true;
    }
    std::unique_ptr<HistoryAction> clone() const override { return std::make_unique<KnobChange> (*this); }
    juce::String describe (int) const override { return describeChange ("Knob " + juce::String (key), juce::String (before), juce::String (after)); }
    bool concerns (int control) const override { return control == key; }
    int getSizeInUnits() override { return 100; }

private:
    Knob* knob;
    int key, before, after;
};

/** A history on a clock the test turns, and two knobs that change through it. */
struct HistoryRig
{
    explicit HistoryRig (EditHistory::Limits limits = { 1 << 20, 30 }) : history (limits, [this] { return nowMs; }) {}

    /** The user turns knob `key` (0 or 1) to `value`: the change happens, then is recorded. */
    void turn (int key, int value)
    {
        auto& knob = knobs[(size_t) key];
        history.record (std::make_unique<KnobChange> (knob, key, std::exchange (knob.value, value), value));
    }

    /** One turn as a control's own step (a click, a typed value, a wheel click). */
    void turnAsStep (int key, int value, bool joinsRuns = true)
    {
        const EditHistory::ScopedStep step (history, { key, {}, joinsRuns });
        turn (key, value);
    }

    int undoAll()
    {
        int steps = 0;
        while (history.undo())
            ++steps;
        return steps;
    }

    double nowMs = 0.0;
    std::array<Knob, 2> knobs;
    EditHistory history;
};
} // namespace

TEST (EditHistory, EverythingBetweenBeginAndEndIsOneStepNamedByItsOutermostText)
{
    HistoryRig h;
    {
        const EditHistory::ScopedStep outer (h.history, { EditHistory::noKey, "move A2 to B7" });
        h.turn (0, 5);
        {
            const EditHistory::ScopedStep inner (h.history, { 1, "inner name" });
            h.turn (1, 7);
            h.turn (1, 9);
        }
        EXPECT_FALSE (h.history.canUndo()) << "nothing is a step before the outermost step ends";
    }
    EXPECT_EQ (h.history.getUndoDescription(), "move A2 to B7");

    ASSERT_TRUE (h.history.undo());
    EXPECT_EQ (h.knobs[0].value, 0);
    EXPECT_EQ (h.knobs[1].value, 0) << "the two turns of knob 1 were one change from 0";
    EXPECT_FALSE (h.history.canUndo());

    ASSERT_TRUE (h.history.redo());
    EXPECT_EQ (h.knobs[0].value, 5);
    EXPECT_EQ (h.knobs[1].value, 9);
}

TEST (EditHistory, AStepIsNamedAfterItsControlsChangeAndAStepThatChangedNothingIsNotKept)
{
    HistoryRig h;
    {
        const EditHistory::ScopedStep drag (h.history, { 1 });
        h.turn (0, 3); // a side effect first, the control's own change after it
        h.turn (1, 40);
    }
    EXPECT_EQ (h.history.getUndoDescription(), juce::String::fromUTF8 ("Knob 1 0 \u2192 40"));

    {
        const EditHistory::ScopedStep dragBack (h.history, { 1 });
        h.turn (1, 55);
        h.turn (1, 40); // and back where it started
    }
    EXPECT_EQ (h.history.getUndoDescription(), juce::String::fromUTF8 ("Knob 1 0 \u2192 40"));
    EXPECT_FALSE (h.history.canRedo());
}

TEST (EditHistory, ARunOfStepsOfOneControlJoinsWhileTheyFollowClosely)
{
    struct Case
    {
        const char* what;
        double pauseMs;
        int otherKey;       // the key of the second step
        bool joinsRuns;     // whether the steps' control joins runs
        int secondValue;
        bool joined;
    };
    const Case cases[] = {
        { "wheel clicks in quick succession", 100.0, 0, true, 20, true },
        { "the same control after a pause", EditHistory::runWindowMs + 1.0, 0, true, 20, false },
        { "another control in quick succession", 100.0, 1, true, 20, false },
        { "a control that does not join runs (a button)", 100.0, 0, false, 20, false },
        { "a run that comes back to where it began", 100.0, 0, true, 0, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        HistoryRig h;
        h.turnAsStep (0, 10, c.joinsRuns);
        h.nowMs += c.pauseMs;
        h.turnAsStep (c.otherKey, c.secondValue, c.joinsRuns);
        EXPECT_EQ (h.undoAll(), c.joined ? 1 : 2);
    }
}

TEST (EditHistory, AJoinedRunIsNamedForItsWholeChangeAndEndsWithAnUndo)
{
    HistoryRig h;
    h.turnAsStep (0, 10);
    h.nowMs += 200.0;
    h.turnAsStep (0, 11);
    h.nowMs += 200.0;
    h.turnAsStep (0, 12);
    EXPECT_EQ (h.history.getUndoDescription(), juce::String::fromUTF8 ("Knob 0 0 \u2192 12"));

    h.history.undo();
    EXPECT_EQ (h.knobs[0].value, 0);
    h.history.redo();
    h.nowMs += 100.0;
    h.turnAsStep (0, 13);
    EXPECT_EQ (h.history.getUndoDescription(), juce::String::fromUTF8 ("Knob 0 12 \u2192 13"))
        << "a step redone is closed: what follows is a step of its own";
}

TEST (EditHistory, UndoInTheMiddleOfADragTakesBackWhatTheDragDidSoFar)
{
    HistoryRig h;
    h.history.beginStep ({ 0 });
    h.turn (0, 30);
    ASSERT_TRUE (h.history.undo());
    EXPECT_EQ (h.knobs[0].value, 0);

    // The drag goes on: its later changes are a step of their own when it ends.
    h.turn (0, 35);
    h.turn (0, 36);
    EXPECT_FALSE (h.history.canUndo());
    h.history.endStep();
    EXPECT_EQ (h.history.getUndoDescription(), juce::String::fromUTF8 ("Knob 0 0 \u2192 36"));
    EXPECT_FALSE (h.history.canRedo()) << "a new step ends what could be redone";
}

TEST (EditHistory, BeyondItsLimitTheOldestStepsGoButTheLastOnesStay)
{
    // Each change takes 100 units: 1000 units hold ten steps, and at least four always stay.
    HistoryRig h ({ 1000, 4 });
    for (int i = 1; i <= 25; ++i)
        h.turnAsStep (0, i, false);
    EXPECT_LE (h.history.getUnitsKept(), 1000);
    EXPECT_EQ (h.undoAll(), 10);
    EXPECT_EQ (h.knobs[0].value, 15) << "the steps that went can no longer be taken back";

    HistoryRig large ({ 100, 4 });
    for (int i = 1; i <= 25; ++i)
        large.turnAsStep (0, i, false);
    EXPECT_EQ (large.undoAll(), 4) << "the last steps stay even beyond the limit";
}

TEST (EditHistory, ListenersHearOfEveryChangeAndOfAnUndoBeforeItRestores)
{
    struct Listener final : public EditHistory::Listener
    {
        explicit Listener (HistoryRig& r) : rig (r) {}
        void historyChanged() override { events.add ("changed " + juce::String (rig.knobs[0].value)); }
        void aboutToUndoOrRedo() override { events.add ("about to restore " + juce::String (rig.knobs[0].value)); }
        HistoryRig& rig;
        juce::StringArray events;
    };

    HistoryRig h;
    Listener listener (h);
    h.history.addListener (listener);
    h.turnAsStep (0, 4);
    h.history.undo();
    h.history.undo(); // nothing left: nobody is told
    h.history.redo();
    h.history.removeListener (listener);
    h.turnAsStep (0, 5);

    EXPECT_EQ (listener.events, juce::StringArray ({ "changed 4", "about to restore 4", "changed 0", "about to restore 0", "changed 4" }));
}
