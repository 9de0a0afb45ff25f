#pragma once

#include "history/EditHistory.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumo
{
/** Undo and Redo for the window's one history, side by side: each enabled only when there is a
    step to take back or make again, its tooltip naming that step ("Undo: Filter 1 Cutoff
    64 → 80"). */
class HistoryButtons final : public juce::Component, private EditHistory::Listener
{
public:
    explicit HistoryButtons (EditHistory& history);
    ~HistoryButtons() override;

    void resized() override;

    juce::TextButton& getUndoButton() noexcept { return undoButton; }
    juce::TextButton& getRedoButton() noexcept { return redoButton; }

private:
    void historyChanged() override;

    EditHistory& history;
    juce::TextButton undoButton, redoButton;

    JUCE_DECLARE_NON_COPYABLE (HistoryButtons)
};
} // namespace lumo
