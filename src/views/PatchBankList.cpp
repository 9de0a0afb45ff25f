#include "views/PatchBankList.h"

namespace lumo
{
namespace
{
    constexpr int border = 8;
    constexpr int numberColumnWidth = 36;
    constexpr int nameColumnWidth = 166;
    constexpr int dropBarHeight = 2;
    // Odd rows are tinted slightly toward the text colour, so that long lists read as rows.
    constexpr float oddRowTint = 0.03f;
} // namespace

PatchBankList::PatchBankList (int b, PatchBankListOwner& p, SoundStore& s, UserInteraction& i)
    : bank (b), page (p), store (s), interaction (i)
{
    table.setModel (this);
    table.setMultipleSelectionEnabled (false);
    table.setRowHeight (20);
    auto& header = table.getHeader();
    header.addColumn ("No.", numberColumn, numberColumnWidth, 30, 60, juce::TableHeaderComponent::notSortable);
    header.addColumn ("Patch Name", nameColumn, nameColumnWidth, 80, 400, juce::TableHeaderComponent::notSortable);
    header.setStretchToFitActive (true);
    addAndMakeVisible (table);
}

PatchBankList::~PatchBankList() { table.setModel (nullptr); }

void PatchBankList::resized() { table.setBounds (getLocalBounds().reduced (border)); }

// Selection and choosing ---------------------------------------------------------------------------

void PatchBankList::selectRow (int row)
{
    if (row >= 0 && row < numRows)
        table.selectRow (row);
    else
        clearSelection();
}

void PatchBankList::clearSelection()
{
    table.deselectAllRows();
    selectedRow = -1;
}

void PatchBankList::selectedRowsChanged (int lastRowSelected)
{
    selectedRow = lastRowSelected;
    // One selection across both lists: the page acts on the row chosen last.
    if (lastRowSelected >= 0 && otherList != nullptr)
        otherList->clearSelection();
}

void PatchBankList::chooseRowForEditing (int row)
{
    if (row < 0 || row >= numRows)
        return;

    if (! store.isModified())
    {
        store.selectPatchForEditing (bank, row);
        return;
    }

    Question question { "Overwrite Changes?",
                        "Your current Patch has unsaved changes.\nSelecting a new Patch for editing will lose these changes.\n\nOK to proceed?",
                        {},
                        {} };
    juce::Component::SafePointer<PatchBankList> self (this);
    interaction.askOkCancel (question, [self] {
        // The row selected when the user answers is the one meant.
        if (self != nullptr && self->selectedRow >= 0)
            self->store.selectPatchForEditing (self->bank, self->selectedRow);
    });
}

void PatchBankList::cellDoubleClicked (int row, int, const juce::MouseEvent&) { chooseRowForEditing (row); }

void PatchBankList::returnKeyPressed (int lastRowSelected) { chooseRowForEditing (lastRowSelected); }

// Painting -----------------------------------------------------------------------------------------

void PatchBankList::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected)
{
    const auto background = table.findColour (juce::ListBox::backgroundColourId);
    const auto text = table.findColour (juce::ListBox::textColourId);

    if (selected)
        g.fillAll (juce::Colour (selectedRowColour));
    else if (row % 2 == 1)
        g.fillAll (background.interpolatedWith (text, oddRowTint));

    g.setColour (juce::Colour (dropMarkerColour));
    if (itemDragActive && row == itemDropRow)
        g.fillRect (0, 0, width, interaction.isCtrlDown() ? height : dropBarHeight);
    if (fileDragActive && row == fileDropRow)
        g.fillRect (0, 0, width, height);
}

void PatchBankList::paintCell (juce::Graphics& g, int row, int column, int width, int height, bool)
{
    g.setColour (table.findColour (juce::ListBox::textColourId));
    g.setFont (cellFont);
    const auto text = column == numberColumn ? juce::String (row) : store.patchName (bank, row);
    g.drawText (text, 2, 0, width - 4, height, juce::Justification::centredLeft, true);

    g.setColour (table.findColour (juce::ListBox::backgroundColourId));
    g.fillRect (width - 1, 0, 1, height);
}

// Dragging rows ------------------------------------------------------------------------------------

juce::var PatchBankList::getDragSourceDescription (const juce::SparseSet<int>& selectedRows)
{
    return selectedRows.isEmpty() ? juce::var() : juce::var (juce::String (selectedRows[0]));
}

int PatchBankList::rowAt (juce::Point<int> positionInList) const
{
    const auto inTable = positionInList - table.getPosition();
    return table.getRowContainingPosition (inTable.x, inTable.y);
}

void PatchBankList::itemDragEnter (const SourceDetails& details)
{
    itemDragActive = true;
    itemDropRow = rowAt (details.localPosition);
    table.repaint();
}

void PatchBankList::itemDragMove (const SourceDetails& details)
{
    itemDropRow = rowAt (details.localPosition);
    table.repaint();
}

void PatchBankList::itemDragExit (const SourceDetails&)
{
    itemDragActive = false;
    table.repaint();
}

int PatchBankList::bankOfSource (const juce::Component* source) const
{
    if (source == &table)
        return bank;
    if (otherList != nullptr && source == &otherList->table)
        return otherList->bank;
    return -1;
}

void PatchBankList::itemDropped (const SourceDetails& details)
{
    dropRow (details.sourceComponent.get(), details.description.toString().getIntValue(), details.localPosition);
}

void PatchBankList::dropRow (const juce::Component* sourceTable, int sourceRow, juce::Point<int> position)
{
    itemDragActive = false;
    itemDropRow = rowAt (position);

    const auto sourceBank = bankOfSource (sourceTable);
    // Below the last row there is no slot to drop on.
    if (sourceBank >= 0 && itemDropRow >= 0 && sourceRow >= 0 && sourceRow < numRows)
    {
        const bool copy = interaction.isCtrlDown();
        store.movePatch (sourceBank, sourceRow, bank, itemDropRow, copy);
        // Moving a patch down its own list lands it just before the row it was dropped on.
        const bool landsBefore = sourceBank == bank && ! copy && itemDropRow > sourceRow;
        selectRow (landsBefore ? itemDropRow - 1 : itemDropRow);
    }

    table.repaint();
    if (otherList != nullptr)
        otherList->table.repaint();
}

// Dropping files -----------------------------------------------------------------------------------

void PatchBankList::fileDragEnter (const juce::StringArray&, int x, int y)
{
    fileDragActive = true;
    fileDropRow = rowAt ({ x, y });
    table.repaint();
}

void PatchBankList::fileDragMove (const juce::StringArray&, int x, int y)
{
    fileDropRow = rowAt ({ x, y });
    table.repaint();
}

void PatchBankList::fileDragExit (const juce::StringArray&)
{
    fileDragActive = false;
    table.repaint();
}

void PatchBankList::filesDropped (const juce::StringArray& files, int x, int y)
{
    fileDragActive = false;
    const auto row = rowAt ({ x, y });
    if (row >= 0)
    {
        page.loadFileIntoBank (bank, row, files.isEmpty() ? juce::File() : juce::File::getCurrentWorkingDirectory().getChildFile (files[0]));
        selectRow (row);
    }
    table.repaint();
}
} // namespace lumo
