/*
 * Keeps the Undo and Redo buttons in step with the edit history. The constructor registers as a
 * listener and refreshes once so the buttons start in the right state, and the destructor
 * unregisters.
 */
#include "views/HistoryButtons.h"

namespace lumo
{
HistoryButtons::HistoryButtons (EditHistory& h) : history (h)
{
    undoButton.setButtonText ("Undo");
    redoButton.setButtonText ("Redo");
    undoButton.onClick = [this] { history.undo(); };
    redoButton.onClick = [this] { history.redo(); };
    addAndMakeVisible (undoButton);
    addAndMakeVisible (redoButton);

    history.addListener (*this);
    historyChanged();
}

HistoryButtons::~HistoryButtons() { history.removeListener (*this); }

void HistoryButtons::resized()
{
    constexpr int gap = 8;
    // A width of 208 gives half = 100, so Undo spans 0 to 100 and Redo spans 108 to 208. An odd
    // width widens the gap by one pixel.
    const int half = juce::jmax (0, (getWidth() - gap) / 2);
    undoButton.setBounds (0, 0, half, getHeight());
    redoButton.setBounds (getWidth() - half, 0, half, getHeight());
}

void HistoryButtons::historyChanged()
{
    undoButton.setEnabled (history.canUndo());
    redoButton.setEnabled (history.canRedo());
    undoButton.setTooltip (history.canUndo() ? "Undo: " + history.getUndoDescription() : juce::String ("Nothing to undo"));
    redoButton.setTooltip (history.canRedo() ? "Redo: " + history.getRedoDescription() : juce::String ("Nothing to redo"));
}
} // namespace lumo
