#pragma once

#include "history/HistoryAction.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>
#include <vector>

namespace lumo
{
/** How a step names the change of one thing: "Filter 1 Cutoff 64 → 80". */
juce::String describeChange (const juce::String& what, const juce::String& from, const juce::String& to);

/** The window's one history of the user's changes to the sound data (the patch being edited,
    the editor banks, the edit multi and the multi bank), kept in a juce::UndoManager.

    A step is what the user takes back with one Undo: everything recorded between `beginStep`
    and the matching `endStep` (a click, a typed value, a drag from press to release, a drop, a
    file loaded). Steps opened inside an open step join it. A change recorded with no step open
    is a step of its own. A step that changed nothing is not kept.

    Steps of a control that `joinsRuns` (a mouse-wheel click or an arrow key on a slider, a
    knob turned on the synthesizer) that follow each other within `runWindowMs` join into one:
    a run of them is taken back at once. A drag is a step of its own, from press to release,
    and joins no run.

    A change that does not come from the gesture under way (one from the synthesizer, one that
    completes later, such as library sounds read while the user drags a knob) is a step apart
    (`ApartStep`), kept at once; the gesture stays one step, kept when it ends. Only when the
    two change the same thing (both the patch being edited) is what the gesture did so far
    kept as a step before it, and the rest of the gesture is a step after it: each step then
    restores exactly the state it found.

    The history holds at most `Limits::maxUnits` units (about one per byte that the recorded
    changes keep) and drops its oldest steps beyond that, but always keeps the last
    `Limits::minSteps`. Message thread only. */
class EditHistory
{
public:
    struct Limits
    {
        int maxUnits = 4 * 1024 * 1024;
        int minSteps = 30;
    };

    static constexpr int noKey = -1;
    static constexpr double runWindowMs = 750.0;

    /** What a step is and where it came from. */
    struct StepStart
    {
        StepStart() = default;
        StepStart (int controlKey, juce::String name = {}, bool joins = false, juce::String where = {})
            : key (controlKey), text (std::move (name)), joinsRuns (joins), origin (std::move (where))
        {
        }

        /** The control the user worked: its change names the step. -1 for none. */
        int key = noKey;
        /** The step's own name ("move A2 to B7"); empty: named after the change of `key`. */
        juce::String text;
        /** Joins a run of steps of the same control and origin (see above). */
        bool joinsRuns = false;
        /** Where a change that did not come from this program's controls came from, added to
            the step's name (" on Lumo"); runs join only steps of the same origin. */
        juce::String origin;
    };

    /** Told after every change of what Undo and Redo would do, and before an undo or redo
        changes anything. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void historyChanged() = 0;
        virtual void aboutToUndoOrRedo() {}
    };

    using Clock = std::function<double()>;

    /** With the default limits and the system's clock. */
    EditHistory();
    explicit EditHistory (Limits limits, Clock clockInMs = {});
    ~EditHistory();

    // Recording ------------------------------------------------------------------------------
    void beginStep (const StepStart& start);
    void endStep();

    /** Names the open step, when nothing has named it yet (for a name known only once the
        change is made). */
    void nameOpenStep (const juce::String& text);

    /** A step for as long as it exists. */
    class ScopedStep
    {
    public:
        ScopedStep (EditHistory& h, const StepStart& start) : history (h) { history.beginStep (start); }
        ~ScopedStep() { history.endStep(); }

    private:
        EditHistory& history;
        JUCE_DECLARE_NON_COPYABLE (ScopedStep)
    };

    /** A step apart from the one open, for as long as it exists (see above). Steps begun
        inside it join it. */
    class ApartStep
    {
    public:
        ApartStep (EditHistory& h, const StepStart& start);
        ~ApartStep();

    private:
        EditHistory& history;
        int outerDepth;
        StepStart outerStart;
        std::vector<std::unique_ptr<HistoryAction>> outerChanges;
        JUCE_DECLARE_NON_COPYABLE (ApartStep)
    };

    /** A change that has just happened: it joins the open step, or is a step of its own. While
        an undo or redo is under way nothing is recorded (those restore, they do not edit). */
    void record (std::unique_ptr<HistoryAction> change);

    /** A change that has just happened, as a step apart from the one open. */
    void recordApart (const StepStart& start, std::unique_ptr<HistoryAction> change);

    bool isRestoring() const noexcept { return manager.isPerformingUndoRedo(); }

    // Undo and redo --------------------------------------------------------------------------
    bool canUndo() const;
    bool canRedo() const;

    /** The name of the step Undo or Redo would take back or make again; empty when none. */
    juce::String getUndoDescription() const;
    juce::String getRedoDescription() const;

    /** Both end any open step first. */
    bool undo();
    bool redo();

    void clear();

    void addListener (Listener& listener) { listeners.push_back (&listener); }
    void removeListener (Listener& listener);

    /** Units the kept steps take up (see Limits). */
    int getUnitsKept() const { return manager.getNumberOfUnitsTakenUpByStoredCommands(); }

private:
    struct OpenStep
    {
        int depth = 0;
        StepStart start;
        std::vector<std::unique_ptr<HistoryAction>> changes;
    };

    /** The step most recently kept, while it is still the one Undo would take back. */
    struct LastStep
    {
        bool valid = false;
        int key = noKey;
        juce::String origin;
        double endedMs = 0.0;
        std::unique_ptr<HistoryAction> change; // a copy, when the step is one change
    };

    void closeOpenStep();
    void keep (OpenStep step);
    bool joinsLastStep (const OpenStep& step) const;
    void notifyChanged();
    void tellListeners (void (Listener::*call)());
    double now() const;

    juce::UndoManager manager;
    Clock clock;
    OpenStep open;
    LastStep last;
    std::vector<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE (EditHistory)
};
} // namespace lumo
