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

    Steps of a control that `joinsRuns` (a slider) that follow each other within `runWindowMs`
    join into one: a run of mouse-wheel clicks or arrow keys is taken back at once.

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
        StepStart (int controlKey, juce::String name = {}, bool joins = false) : key (controlKey), text (std::move (name)), joinsRuns (joins) {}

        /** The control the user worked: its change names the step. -1 for none. */
        int key = noKey;
        /** The step's own name ("move A2 to B7"); empty: named after the change of `key`. */
        juce::String text;
        /** Joins a run of steps of the same control (see above). */
        bool joinsRuns = false;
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

    /** A change that has just happened: it joins the open step, or is a step of its own. While
        an undo or redo is under way nothing is recorded (those restore, they do not edit). */
    void record (std::unique_ptr<HistoryAction> change);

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
