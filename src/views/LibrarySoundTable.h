#pragma once

#include "views/LibraryDrag.h"
#include "views/BankTable.h"
#include "views/LibraryTableModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace lumo
{
/** The library's sounds as a table: name, category, voice mode, the wavetables of both
    groups, first seen, last source and the favourite mark; a click on a heading sorts by it.
    Rows draw as "…" until they arrive. Several rows can be selected; they are dragged out as
    library sounds (onto an editor bank's row), and rows of an editor bank dropped here go into
    the library. While a list is shown, its rows are rearranged by dragging them. */
class LibrarySoundTable final : public juce::Component, public juce::TableListBoxModel, public juce::DragAndDropTarget
{
public:
    enum Column
    {
        nameColumn = 1,
        categoryColumn,
        voiceModeColumn,
        wavetable1Column,
        wavetable2Column,
        firstSeenColumn,
        lastSourceColumn,
        favouriteColumn
    };

    explicit LibrarySoundTable (LibraryTableModel& model);
    ~LibrarySoundTable() override;

    /** A row chosen with a double click or Return. */
    std::function<void (const library::SoundRow&)> onChoose;
    std::function<void()> onSelectionChanged;
    /** Asks for the ids of every selected row, read or not, for a drag of more rows than the
        table has read. */
    librarydrag::WholeSelectionRequest wholeSelection;
    /** The space bar, while the table has the focus. */
    std::function<void()> onPlay;
    /** A heading was clicked: sort by its column. */
    std::function<void (library::SortColumn column, bool descending)> onSortChanged;
    /** A row of editor bank `bank` was dropped here. */
    std::function<void (int bank, int slot)> onBankRowDropped;
    /** The selected rows were dragged to just before `row` (the row count: after the last). */
    std::function<void (int row)> onRowsMoved;
    /** Whether rows may be rearranged by dragging (a list is shown). */
    bool canRearrange = false;

    /** The selected rows that are there (a row still being read is left out). */
    std::vector<library::SoundRow> selectedSounds();
    /** The selected row the keyboard's focus is on (the last one selected), when it is there. */
    std::optional<library::SoundRow> focusedSound();
    juce::TableListBox& getTable() noexcept { return table; }

    /** The whole text of one cell. */
    static juce::String cellText (const library::SoundRow& row, int column);
    /** The cell's text as drawn `width` pixels wide: the whole text when it fits, else a short
        name when the column has one that fits (its tooltip gives the whole text), else the
        whole text, cut with an ellipsis when drawn. */
    static juce::String fittedCellText (const library::SoundRow& row, int column, const juce::Font& font, int width);
    /** Short names for a narrow column or box: "Dual Hypersaw" for "Dual Mode Hypersaw
        (12-osc)"; empty when the whole name is short already. */
    static juce::String shortVoiceModeName (int voiceMode);
    static juce::String shortCategoryName (int category);
    const juce::Font& getCellFont() const noexcept { return cellFont; }
    static library::SortColumn sortColumnFor (int column);

    /** Drops what `sourceComponent` drags at a point of this table, as a drag ends. */
    void drop (juce::Component* sourceComponent, const juce::var& description, juce::Point<int> position);

    // Component
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;

    // TableListBoxModel
    int getNumRows() override { return model.numRows(); }
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics&, int row, int column, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void cellDoubleClicked (int row, int column, const juce::MouseEvent&) override;
    void returnKeyPressed (int lastRowSelected) override;
    void sortOrderChanged (int newSortColumnId, bool isForwards) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& selectedRows) override;
    juce::String getCellTooltip (int row, int column) override;

    // DragAndDropTarget
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override { itemDragMove (details); }
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails& details) override;

private:
    void choose (int row);

    LibraryTableModel& model;
    juce::TableListBox table;
    juce::Font cellFont { 14.0f };
    banktable::DropHover hover;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibrarySoundTable)
};
} // namespace lumo
