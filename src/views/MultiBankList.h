#pragma once

#include "history/MultiEdits.h"
#include "views/BankTable.h"
#include "views/UserInteraction.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumo
{
/** The editor multi bank as a table of its 128 multis, each named after the patch its first
    part plays. Selecting a row chooses that multi for editing (asking first when the edit multi
    holds unsaved changes); a press of the mouse chooses its row when it ends without having
    become a drag. A double click or Return chooses a row also when it is selected already.
    Rows are dragged within the list to move a multi (Ctrl copies it instead); a red mark shows
    where it will land. */
class MultiBankList final : public juce::Component,
                            public juce::TableListBoxModel,
                            public juce::DragAndDropContainer,
                            public juce::DragAndDropTarget
{
public:
    static constexpr int numRows = MultiStore::numMultis;
    static constexpr int numberColumn = 1;
    static constexpr int nameColumn = 2;

    MultiBankList (MultiEdits& edits, UserInteraction& interaction);
    ~MultiBankList() override;

    /** The selected row, or -1. */
    int getSelectedRow() const { return table.getSelectedRow(); }

    /** Selects exactly `row`, which chooses it for editing; any other row clears the selection. */
    void selectRow (int row);

    /** The row under a point of this list (its own coordinates), as the table itself finds it,
        or -1 over the header, beside the table or below its last row. */
    int rowAt (juce::Point<int> positionInList) const;

    /** What a cell shows: the row number, or the multi's name. */
    juce::String cellText (int row, int column) const;

    /** The row a dragged multi would land on while a drag hovers over the list, or -1. */
    int getDropRow() const noexcept { return drag.row(); }

    juce::TableListBox& getTable() noexcept { return table; }

    // Component
    void resized() override;

    // TableListBoxModel
    int getNumRows() override { return numRows; }
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics&, int row, int column, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void cellDoubleClicked (int row, int column, const juce::MouseEvent&) override;
    void returnKeyPressed (int lastRowSelected) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& selectedRows) override;

    // The end of a press on the table's rows (this list listens to them)
    void mouseUp (const juce::MouseEvent&) override;

    // DragAndDropContainer
    void dragOperationStarted (const SourceDetails&) override;

    // DragAndDropTarget: rows of this list only
    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    /** Drops the multi of `sourceRow` on the row under the pointer, as a drag of it ends. */
    void dropMulti (int sourceRow, juce::Point<int> positionInList);

private:
    /** Makes `row` the edit multi: at once, or after "Overwrite Changes?" when the edit multi
        holds unsaved changes. */
    void chooseRowForEditing (int row);

    MultiEdits& edits;
    MultiStore& store;
    UserInteraction& interaction;

    juce::TableListBox table;
    juce::Font cellFont { 14.0f };

    banktable::DropHover drag;

    /** The row a press of the mouse selected, until the press ends; whether it became a drag. */
    struct Press
    {
        int row = -1;
        bool becameDrag = false;
    } press;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiBankList)
};
} // namespace lumo
