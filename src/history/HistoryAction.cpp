/*
 * Adapts a recorded change to juce::UndoManager: the first perform only marks the change as
 * already made, later performs restore its after side, and coalescing absorbs the next change into
 * a clone.
 */
#include "history/HistoryAction.h"

namespace lumo
{
bool HistoryAction::perform()
{
    if (! recorded)
    {
        recorded = true; // the user's change itself: it has already happened
        return true;
    }
    restore (Side::after);
    return true;
}

bool HistoryAction::undo()
{
    restore (Side::before);
    return true;
}

juce::UndoableAction* HistoryAction::createCoalescedAction (juce::UndoableAction* next)
{
    const auto* later = dynamic_cast<const HistoryAction*> (next);
    if (later == nullptr)
        return nullptr;
    auto merged = clone();
    if (! merged->absorb (*later))
        return nullptr;
    merged->recorded = true;
    return merged.release();
}
} // namespace lumo
