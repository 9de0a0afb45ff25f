#include "views/MultiBankList.h"

namespace lumo
{
namespace
{
    constexpr int border = 8;
    constexpr int rowHeight = 20;
    constexpr int headerHeight = 24;
    constexpr int numberColumnWidth = 40;
    constexpr int nameColumnWidth = 180;
    constexpr int dropBarHeight = 2;
    // Odd rows are tinted slightly toward the text colour, so that a long list reads as rows.
    constexpr float oddRowTint = 0.03f;
} // namespace

MultiBankList::MultiBankList (MultiStore& s, UserInteraction& i) : store (s), interaction (i)
{
    table.setModel (this);
    table.setMultipleSelectionEnabled (false);
    table.setRowHeight (rowHeight);
    table.setHeaderHeight (headerHeight);
    auto& header = table.getHeader();
    header.addColumn ("No.", numberColumn, numberColumnWidth, 30, 60, juce::TableHeaderComponent::notSortable);
    header.addColumn ("Part 0 Patch Name", nameColumn, nameColumnWidth, 80, 400, juce::TableHeaderComponent::notSortable);
    header.setStretchToFitActive (true);
    addAndMakeVisible (table);
}

MultiBankList::~MultiBankList() { table.setModel (nullptr); }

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
    if (lastRowSelected >= 0 && lastRowSelected < numRows)
        chooseRowForEditing (lastRowSelected);
}

void MultiBankList::chooseRowForEditing (int row)
{
    if (! store.isModified())
    {
        store.selectMultiForEditing (row);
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
                self->store.selectMultiForEditing (selected);
    });
}

// Painting ---------------------------------------------------------------------------------------

juce::String MultiBankList::cellText (int row, int column) const
{
    return column == numberColumn ? juce::String (row) : store.multiName (row);
}

void MultiBankList::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected)
{
    const auto background = table.findColour (juce::ListBox::backgroundColourId);
    const auto text = table.findColour (juce::ListBox::textColourId);

    if (selected)
        g.fillAll (juce::Colour (selectedRowColour));
    else if (row % 2 == 1)
        g.fillAll (background.interpolatedWith (text, oddRowTint));

    // Where a dragged multi lands: a bar at the row's top for a move, the whole row for a copy.
    if (dragActive && row == dropRow)
    {
        g.setColour (juce::Colour (dropMarkerColour));
        g.fillRect (0, 0, width, interaction.isCtrlDown() ? height : dropBarHeight);
    }
}

void MultiBankList::paintCell (juce::Graphics& g, int row, int column, int width, int height, bool)
{
    g.setColour (table.findColour (juce::ListBox::textColourId));
    g.setFont (cellFont);
    g.drawText (cellText (row, column), 2, 0, width - 4, height, juce::Justification::centredLeft, true);

    g.setColour (table.findColour (juce::ListBox::backgroundColourId));
    g.fillRect (width - 1, 0, 1, height);
}

// Dragging rows ----------------------------------------------------------------------------------

juce::var MultiBankList::getDragSourceDescription (const juce::SparseSet<int>& selectedRows)
{
    return selectedRows.isEmpty() ? juce::var() : juce::var (juce::String (selectedRows[0]));
}

int MultiBankList::rowAt (juce::Point<int> positionInList) const
{
    const auto inTable = positionInList - table.getPosition();
    // The table counts a point over its header as the row hidden behind the header.
    if (inTable.y < table.getHeaderHeight())
        return -1;
    return table.getRowContainingPosition (inTable.x, inTable.y);
}

bool MultiBankList::isInterestedInDragSource (const SourceDetails& details)
{
    // Only rows of this list are multis; anything else dragged here must not move them.
    return details.sourceComponent.get() == &table;
}

void MultiBankList::itemDragEnter (const SourceDetails& details)
{
    dragActive = true;
    dropRow = rowAt (details.localPosition);
    table.repaint();
}

void MultiBankList::itemDragMove (const SourceDetails& details)
{
    dropRow = rowAt (details.localPosition);
    table.repaint();
}

void MultiBankList::itemDragExit (const SourceDetails&)
{
    dragActive = false;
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
    dragActive = false;
    const int target = rowAt (positionInList);

    if (source >= 0 && source < numRows && target >= 0 && target < numRows)
    {
        const bool copy = interaction.isCtrlDown();
        if (copy)
            store.copyMulti (source, target);
        else
            store.moveMulti (source, target);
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
