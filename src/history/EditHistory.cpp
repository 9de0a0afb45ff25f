/*
 * Groups recorded HistoryAction changes into named steps on a juce::UndoManager. beginStep and
 * endStep nest, and only the outermost end closes the step. Changes recorded meanwhile merge when
 * one absorbs the other; with no step open, each change becomes a step of its own. keep drops
 * empty changes, and then either joins a quick run of single edits of one control into the
 * previous step or starts a new transaction named after the step. ApartStep lets a change become
 * its own step while an outer step is open.
 */
#include "history/EditHistory.h"

#include <algorithm>

namespace lumo
{
juce::String describeChange (const juce::String& what, const juce::String& from, const juce::String& to)
{
    return what + " " + from + juce::String::fromUTF8 (" \u2192 ") + to;
}

EditHistory::EditHistory() : EditHistory (Limits {}) {}

// maxUnits and minSteps go to the UndoManager as its unit limit and as the minimum number of
// transactions it keeps.
EditHistory::EditHistory (Limits limits, Clock clockInMs)
    : manager (limits.maxUnits, limits.minSteps), clock (std::move (clockInMs))
{
}

EditHistory::~EditHistory() = default;

// When no clock is given, the high-resolution millisecond counter is used.
double EditHistory::now() const { return clock ? clock() : juce::Time::getMillisecondCounterHiRes(); }

// Recording ----------------------------------------------------------------------------------------

void EditHistory::beginStep (const StepStart& start)
{
    // Only the outermost begin sets the step's start; inner begins raise the depth and fill in
    // only what is still missing.
    if (open.depth++ == 0)
    {
        open.start = start;
        return;
    }
    // An inner step adds what the outer one has not said.
    if (open.start.text.isEmpty())
        open.start.text = start.text;
    if (open.start.key == noKey)
        open.start.key = start.key;
}

void EditHistory::endStep()
{
    // An end without a matching begin is ignored, so the depth never goes below zero.
    if (open.depth == 0)
        return;
    if (--open.depth == 0)
        closeOpenStep();
}

void EditHistory::nameOpenStep (const juce::String& text)
{
    if (open.depth > 0 && open.start.text.isEmpty())
        open.start.text = text;
}

void EditHistory::closeOpenStep()
{
    // A step that recorded nothing leaves no trace. The depth stays as it is, so after an undo
    // during an open step, later changes gather under the same start.
    if (open.changes.empty())
        return;
    OpenStep closing;
    closing.start = open.start;
    closing.changes = std::move (open.changes);
    open.changes.clear();
    keep (std::move (closing));
}

namespace
{
    /** Whether two changes are of one kind (one would absorb the other): they change the same
        thing, and the order of their steps matters. */
    bool sameKind (const HistoryAction& earlier, const HistoryAction& later) { return earlier.clone()->absorb (later); }
} // namespace

EditHistory::ApartStep::ApartStep (EditHistory& h, const StepStart& start)
    : history (h), outerDepth (h.open.depth), outerStart (h.open.start), outerChanges (std::move (h.open.changes))
{
    history.open.changes.clear();
    history.open.depth = 0;
    history.beginStep (start);
}

EditHistory::ApartStep::~ApartStep()
{
    OpenStep apart;
    apart.start = history.open.start;
    apart.changes = std::move (history.open.changes);
    history.open.changes.clear();

    const bool clashes = std::any_of (outerChanges.begin(), outerChanges.end(), [&apart] (const auto& outer) {
        return std::any_of (apart.changes.begin(), apart.changes.end(), [&outer] (const auto& c) { return sameKind (*outer, *c); });
    });
    // If any outer change is of one kind with an apart change, the outer changes so far become a
    // step first, keeping the steps in the order their edits happened. Otherwise the outer step
    // goes on and is kept later.
    if (clashes)
    {
        OpenStep soFar;
        soFar.start = outerStart;
        soFar.changes = std::move (outerChanges);
        outerChanges.clear();
        history.keep (std::move (soFar));
    }
    if (! apart.changes.empty())
        history.keep (std::move (apart));

    history.open.depth = outerDepth;
    history.open.start = outerStart;
    history.open.changes = std::move (outerChanges);
}

void EditHistory::recordApart (const StepStart& start, std::unique_ptr<HistoryAction> change)
{
    // A null change opens no step.
    if (change == nullptr)
        return;
    ApartStep apart (*this, start);
    record (std::move (change));
}

void EditHistory::record (std::unique_ptr<HistoryAction> change)
{
    if (change == nullptr)
        return;
    if (isRestoring())
    {
        jassertfalse; // an undo or redo only restores: nothing it causes is the user's edit
        return;
    }

    if (open.depth == 0)
    {
        OpenStep single;
        single.changes.push_back (std::move (change));
        keep (std::move (single));
        return;
    }

    // Changes of one kind within a step become one change: it keeps the first "before".
    for (auto& earlier : open.changes)
        if (earlier->absorb (*change))
            return;
    // No earlier change took it, so it stays a separate change of the step, in recording order.
    open.changes.push_back (std::move (change));
}

bool EditHistory::joinsLastStep (const OpenStep& step) const
{
    // Joining needs all of these: a step that allows runs, has a key and holds exactly one change;
    // the same key and origin as the last kept step; an end within runWindowMs of that step; and a
    // step the manager can still undo.
    if (! step.start.joinsRuns || step.start.key == noKey || ! last.valid || last.change == nullptr || last.key != step.start.key
        || last.origin != step.start.origin || step.changes.size() != 1 || now() - last.endedMs >= runWindowMs || ! manager.canUndo())
        return false;

    // A run that comes back to where it began stays two steps: one step that changes nothing
    // would only puzzle.
    auto joined = last.change->clone();
    return joined->absorb (*step.changes.front()) && ! joined->isEmpty();
}

void EditHistory::keep (OpenStep step)
{
    // Changes that came back to where they began are dropped, and a step left with none is not
    // kept.
    step.changes.erase (std::remove_if (step.changes.begin(), step.changes.end(), [] (const auto& c) { return c->isEmpty(); }),
                        step.changes.end());
    if (step.changes.empty())
        return;

    if (joinsLastStep (step))
    {
        // juce::UndoManager coalesces the change into the last step, which stays open for it.
        last.change->absorb (*step.changes.front());
        manager.perform (step.changes.front().release());
        manager.setCurrentTransactionName (last.change->describe (last.key) + last.origin);
        last.endedMs = now();
        notifyChanged();
        return;
    }

    // Named after the change of the control the step came from, else after its first change.
    auto subject = std::find_if (step.changes.begin(), step.changes.end(), [&step] (const auto& c) { return c->concerns (step.start.key); });
    if (subject == step.changes.end())
        subject = step.changes.begin();
    const auto description = (step.start.text.isNotEmpty() ? step.start.text : (*subject)->describe (step.start.key)) + step.start.origin;
    const bool single = step.changes.size() == 1;
    // Only a single-change step may start a run. A clone is kept, because release() hands the
    // change itself to the manager.
    last.valid = step.start.joinsRuns && single;
    last.key = step.start.key;
    last.origin = step.start.origin;
    last.endedMs = now();
    last.change = single ? step.changes.front()->clone() : nullptr;

    manager.beginNewTransaction (description);
    for (auto& change : step.changes)
        manager.perform (change.release());
    notifyChanged();
}

// Undo and redo ------------------------------------------------------------------------------------

bool EditHistory::canUndo() const { return manager.canUndo(); }
bool EditHistory::canRedo() const { return manager.canRedo(); }
juce::String EditHistory::getUndoDescription() const { return manager.getUndoDescription(); }
juce::String EditHistory::getRedoDescription() const { return manager.getRedoDescription(); }

bool EditHistory::undo()
{
    closeOpenStep();
    if (! manager.canUndo())
        return false;
    tellListeners (&Listener::aboutToUndoOrRedo);
    // A step that was just undone or redone must not take the next edit into it.
    last.valid = false;
    manager.undo();
    notifyChanged();
    return true;
}

bool EditHistory::redo()
{
    closeOpenStep();
    if (! manager.canRedo())
        return false;
    tellListeners (&Listener::aboutToUndoOrRedo);
    last.valid = false;
    manager.redo();
    notifyChanged();
    return true;
}

void EditHistory::clear()
{
    // The open changes are dropped but the depth stays, so an open step goes on recording.
    open.changes.clear();
    last.valid = false;
    manager.clearUndoHistory();
    notifyChanged();
}

void EditHistory::removeListener (Listener& listener)
{
    listeners.erase (std::remove (listeners.begin(), listeners.end(), &listener), listeners.end());
}

void EditHistory::tellListeners (void (Listener::*call)())
{
    // A copy: a listener may leave while being told.
    const auto told = listeners;
    // Only listeners that are still registered are told, so one removed by an earlier call is
    // skipped.
    for (auto* listener : told)
        if (std::find (listeners.begin(), listeners.end(), listener) != listeners.end())
            (listener->*call)();
}

void EditHistory::notifyChanged() { tellListeners (&Listener::historyChanged); }
} // namespace lumo
