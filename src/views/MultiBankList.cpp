#include "views/MultiBankList.h"

#include <utility>

namespace lumo
{
namespace
{
    constexpr int border = 8;
    constexpr int headerHeight = 24;
} // namespace

MultiBankList::MultiBankList (MultiEdits& e, UserInteraction& i) : edits (e), store (e.getStore()), interaction (i)
{
    table.setModel (this);
    banktable::setUp (table, "Part 0 Patch Name", 40, 180);
    table.setHeaderHeight (headerHeight);
    addAndMakeVisible (table);
    table.addMouseListener (this, true);
}

MultiBankList::~MultiBankList()
{
    table.removeMouseListener (this);
    table.setModel (nullptr);
}

void MultiBankList::resized() { table.setBounds (getLocalBounds().reduced (border)); }

// Selection --------------------------------------------------------------------------------------

void MultiBankList::selectRow (int row)
{
    if (row >= 0 && row < numRows)
        table.selectRow (row);
    else
        table.deselectAllRows();
}

void MultiBankList::selectedRowsChanged (int lastRowSelected)
{
    // A selection that became empty chooses nothing.
    if (lastRowSelected < 0 || lastRowSelected >= numRows)
        return;

    // The table selects a row as the mouse goes down on it, but the press may yet drag the row
    // away; asking "Overwrite Changes?" now would put a box in the way of that drag.
    if (table.isMouseButtonDown (true))
    {
        press = { lastRowSelected, false };
        return;
    }
    chooseRowForEditing (lastRowSelected);
}

void MultiBankList::dragOperationStarted (const SourceDetails&) { press.becameDrag = true; }

void MultiBankList::mouseUp (const juce::MouseEvent&)
{
    // A drag chose its landing row when it was dropped; a press that stayed a click chooses its
    // row now, unless something else was selected meanwhile.
    const auto ended = std::exchange (press, {});
    if (ended.row >= 0 && ! ended.becameDrag && ended.row == getSelectedRow())
        chooseRowForEditing (ended.row);
}

void MultiBankList::cellDoubleClicked (int row, int, const juce::MouseEvent&) { chooseRowForEditing (row); }

void MultiBankList::returnKeyPressed (int lastRowSelected) { chooseRowForEditing (lastRowSelected); }

void MultiBankList::chooseRowForEditing (int row)
{
    if (row < 0 || row >= numRows)
        return;

    if (! store.isModified())
    {
        edits.selectMultiForEditing (row);
        return;
    }

    Question question { "Overwrite Changes?",
                        "Your current Mult has unsaved changes.\nSelecting a new Multi for editing will lose these changes.\n\nOK to proceed?",
                        {},
                        {} };
    juce::Component::SafePointer<MultiBankList> self (this);
    interaction.askOkCancel (question, [self] {
        // The row selected when the user answers is the one meant; on Cancel the list keeps
        // its new selection and the edit multi stays as it is.
        if (self != nullptr)
            if (const int selected = self->getSelectedRow(); selected >= 0)
                self->edits.selectMultiForEditing (selected);
    });
}

// Painting ---------------------------------------------------------------------------------------

juce::String MultiBankList::cellText (int row, int column) const
{
    return column == numberColumn ? juce::String (row) : store.multiName (row);
}

void MultiBankList::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected)
{
    // Where a dragged multi lands: a bar at the row's top for a move, the whole row for a copy.
    using banktable::DropMark;
    const auto mark = row == drag.row() ? (interaction.isCtrlDown() ? DropMark::wholeRow : DropMark::bar) : DropMark::none;
    banktable::paintRowBackground (g, table, row, width, height, selected, mark);
}

void MultiBankList::paintCell (juce::Graphics& g, int row, int column, int width, int height, bool)
{
    banktable::paintCell (g, table, cellFont, cellText (row, column), width, height);
}

// Dragging rows ----------------------------------------------------------------------------------

juce::var MultiBankList::getDragSourceDescription (const juce::SparseSet<int>& selectedRows)
{
    return selectedRows.isEmpty() ? juce::var() : juce::var (juce::String (selectedRows[0]));
}

int MultiBankList::rowAt (juce::Point<int> positionInList) const
{
    return banktable::rowAt (table, positionInList - table.getPosition());
}

bool MultiBankList::isInterestedInDragSource (const SourceDetails& details)
{
    // Only rows of this list are multis; anything else dragged here must not move them.
    return details.sourceComponent.get() == &table;
}

void MultiBankList::itemDragEnter (const SourceDetails& details) { itemDragMove (details); }

void MultiBankList::itemDragMove (const SourceDetails& details)
{
    drag.hoverOver (rowAt (details.localPosition));
    table.repaint();
}

void MultiBankList::itemDragExit (const SourceDetails&)
{
    drag.end();
    table.repaint();
}

void MultiBankList::itemDropped (const SourceDetails& details)
{
    // The description is the dragged row's number; anything else names no multi.
    const auto text = details.description.toString().trim();
    const bool isRowNumber = text.isNotEmpty() && text.length() <= 3 && text.containsOnly ("0123456789");
    dropMulti (isRowNumber ? text.getIntValue() : -1, details.localPosition);
}

void MultiBankList::dropMulti (int source, juce::Point<int> positionInList)
{
    drag.end();
    const int target = rowAt (positionInList);

    if (source >= 0 && source < numRows && target >= 0 && target < numRows)
    {
        // The drop and the choice of the dropped multi for editing that follows are one step.
        const EditHistory::ScopedStep step (edits.getHistory(), {});
        const bool copy = interaction.isCtrlDown();
        if (copy)
            edits.copyMulti (source, target);
        else
            edits.moveMulti (source, target);
        // The slot that now holds the dropped multi: a multi moved down lands just before the
        // row it was dropped on.
        selectRow (! copy && source < target ? target - 1 : target);
    }
    else
    {
        table.deselectAllRows();
    }
    table.repaint();
}
} // namespace lumo
