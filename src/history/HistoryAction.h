#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace lumo
{
/** A change the user made, recorded once it has happened, which the history takes back (undo)
    and makes again (redo) by putting back the state before or after it.

    The history hands each action to juce::UndoManager, which performs it as it is added: that
    first perform finds the change made already and does nothing; every later one is a redo. */
class HistoryAction : public juce::UndoableAction
{
public:
    enum class Side
    {
        before,
        after
    };

    HistoryAction() = default;
    ~HistoryAction() override = default;

    // Copies are made for merging (clone); the JUCE base holds no state of its own to copy.
    HistoryAction (const HistoryAction& other) : juce::UndoableAction(), recorded (other.recorded) {}
    HistoryAction& operator= (const HistoryAction&) = delete;

    bool perform() final;
    bool undo() final;

    /** Puts back the state on one side of the change, through the store, which sends to the
        synthesizer what the state needs and refreshes the views. */
    virtual void restore (Side side) = 0;

    /** Whether putting back either side would change nothing. */
    virtual bool isEmpty() const = 0;

    /** Takes a later change of the same kind into this one: this keeps its own "before" and
        takes the later "after". False when the later change is of another kind. */
    virtual bool absorb (const HistoryAction& later) = 0;

    virtual std::unique_ptr<HistoryAction> clone() const = 0;

    /** What the change reads as after "Undo: " when it is the subject of its step; `key` is the
        control the step came from, or -1. */
    virtual juce::String describe (int key) const = 0;

    /** Whether this change is the one the control with `key` made (and so names its step). */
    virtual bool concerns (int /*key*/) const { return false; }

    /** JUCE's coalescing: a copy of this change with the next one taken into it. */
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

private:
    bool recorded = false;
};
} // namespace lumo
