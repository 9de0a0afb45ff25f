#pragma once

#include "history/PatchEdits.h"
#include "views/BankTable.h"
#include "views/UserInteraction.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumo
{
/** What a bank list asks of the page that holds it. */
class PatchBankListOwner
{
public:
    virtual ~PatchBankListOwner() = default;

    /** Loads a single-patch or bank file into the editor bank, as the page's Load buttons do
        (a single patch goes into `slot`). */
    virtual void loadFileIntoBank (int bank, int slot, const juce::File& file) = 0;

    /** Puts library sounds dragged onto a row into the bank from that slot on, as a dropped
        file would land there. */
    virtual void placeLibrarySounds (int bank, int slot, const std::vector<std::int64_t>& sounds) = 0;

    /** "Add to Library" on a row. */
    virtual void addSlotToLibrary (int bank, int slot) = 0;

    /** Sounds a note of the patch being edited, as the page's "Play" button does. */
    virtual void playNote() = 0;
};

/** One editor bank as a table of its 128 patch names. A click selects a row (the selection of
    the two lists is one: selecting here clears the other list); a double click or Return
    chooses the row's patch for editing, asking first when the edit buffer has unsaved
    changes; the space bar plays a note of the patch being edited. Rows are dragged within a list or onto the other (Ctrl copies instead of moving),
    and patch or bank files dropped on a row are loaded there. */
class PatchBankList final : public juce::Component,
                            public juce::TableListBoxModel,
                            public juce::DragAndDropContainer,
                            public juce::DragAndDropTarget,
                            public juce::FileDragAndDropTarget
{
public:
    static constexpr int numRows = SoundStore::numSlots;
    static constexpr int numberColumn = 1;
    static constexpr int nameColumn = 2;

    PatchBankList (int bank, PatchBankListOwner& page, PatchEdits& edits, UserInteraction& interaction);
    ~PatchBankList() override;

    /** The list whose selection this one clears, and which holds the other bank. */
    void setOtherList (PatchBankList* other) noexcept { otherList = other; }

    int getBank() const noexcept { return bank; }
    int getSelectedRow() const noexcept { return selectedRow; }

    /** Selects exactly `row` (a negative row clears the selection). */
    void selectRow (int row);
    void clearSelection();

    /** Chooses `row` for editing: at once, or after "Overwrite Changes?" when the edit buffer
        holds unsaved changes. */
    void chooseRowForEditing (int row);

    /** The table row under a point of this list (its own coordinates), or -1 right of the
        table or below its last row. */
    int rowAt (juce::Point<int> positionInList) const;

    juce::TableListBox& getTable() noexcept { return table; }

    // Component
    void resized() override;
    /** Space plays a note; other keys go to the table (or further up). */
    bool keyPressed (const juce::KeyPress& key) override;

    // TableListBoxModel
    int getNumRows() override { return numRows; }
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics&, int row, int column, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void cellClicked (int row, int column, const juce::MouseEvent&) override;
    void cellDoubleClicked (int row, int column, const juce::MouseEvent&) override;
    void returnKeyPressed (int lastRowSelected) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& selectedRows) override;

    // DragAndDropTarget: rows dragged from either list
    bool isInterestedInDragSource (const SourceDetails&) override { return true; }
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    // FileDragAndDropTarget
    bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
    void fileDragEnter (const juce::StringArray&, int x, int y) override;
    void fileDragMove (const juce::StringArray&, int x, int y) override;
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** Drops the row `sourceRow` of `sourceTable` on the row under the pointer, as a drag ends. */
    void dropRow (const juce::Component* sourceTable, int sourceRow, juce::Point<int> positionInList);

    /** Drops library sounds on the row under the pointer, as a drag from the library ends. */
    void dropSounds (const juce::var& description, juce::Point<int> position);

    /** The editor bank whose table `component` is (a row dragged from it), or -1. */
    static int bankOfTable (const juce::Component* component);

private:
    /** The bank of a table that rows are dragged from: this list's or the other list's; -1 for
        any other source. */
    int bankOfSource (const juce::Component* source) const;

    const int bank;
    PatchBankListOwner& page;
    PatchEdits& edits;
    SoundStore& store;
    UserInteraction& interaction;
    PatchBankList* otherList = nullptr;

    juce::TableListBox table;
    juce::Font cellFont { 14.0f };
    int selectedRow = -1;

    banktable::DropHover itemDrag, fileDrag;
    bool draggingSounds = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatchBankList)
};
} // namespace lumo
