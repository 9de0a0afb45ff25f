/*
 * Shows the sounds of a LibraryTableModel in a sortable, multi-select JUCE table. Rows the model
 * has not read yet are drawn with a placeholder. Choosing, playing, sort changes and selection
 * changes are reported through callbacks the owner sets. When a category or voice mode does not
 * fit its column, the cell shows that value's short name, and the tooltip gives the whole text. As
 * a drag source it describes the selected ids. As a drop target it takes rows from a bank table,
 * and, while canRearrange is set, rows dragged within itself, marking the hovered row during the
 * drag.
 */
#include "views/LibrarySoundTable.h"

#include "views/LibraryDrag.h"
#include "views/PatchBankList.h"

#include <iterator>

namespace lumo
{
namespace
{
    /** Shown for a row that is still being read. */
    const juce::String notThereYet = juce::String::fromUTF8 ("\xe2\x80\xa6");
    const juce::String favouriteMark = juce::String::fromUTF8 ("\xe2\x98\x85");

    juce::String dateText (library::TimeMs time) { return juce::Time (time).formatted ("%Y-%m-%d %H:%M"); }
} // namespace

LibrarySoundTable::LibrarySoundTable (LibraryTableModel& m) : model (m)
{
    table.setModel (this);
    table.setMultipleSelectionEnabled (true);
    table.setRowHeight (20);
    auto& header = table.getHeader();
    const auto sortable = juce::TableHeaderComponent::defaultFlags;
    // Wide enough, in a window of the page's usual size, for the longest name of each column
    // but the voice mode, which has short names.
    header.addColumn ("Name", nameColumn, 178, 80, 400, sortable);
    header.addColumn ("Category", categoryColumn, 116, 50, 200, sortable);
    header.addColumn ("Voice Mode", voiceModeColumn, 104, 50, 250, sortable);
    header.addColumn ("Wavetable 1", wavetable1Column, 112, 50, 250, sortable);
    header.addColumn ("Wavetable 2", wavetable2Column, 112, 50, 250, sortable);
    header.addColumn ("First Seen", firstSeenColumn, 114, 50, 200, sortable);
    header.addColumn ("Last Source", lastSourceColumn, 104, 50, 200, sortable);
    // The favourite column is headed by the same mark its cells show and is kept between 24 and 40
    // pixels wide.
    header.addColumn (favouriteMark, favouriteColumn, 28, 24, 40, sortable);
    header.setSortColumnId (nameColumn, true);
    addAndMakeVisible (table);
}

// The model is unset before the table member is destroyed, so at that point the table holds no
// pointer back to this object.
LibrarySoundTable::~LibrarySoundTable() { table.setModel (nullptr); }

void LibrarySoundTable::resized() { table.setBounds (getLocalBounds()); }

juce::String LibrarySoundTable::cellText (const library::SoundRow& row, int column)
{
    switch (column)
    {
        case nameColumn: return row.name;
        case categoryColumn: return row.categoryName();
        case voiceModeColumn: return row.voiceModeName();
        case wavetable1Column: return row.wavetable1Name();
        case wavetable2Column: return row.wavetable2Name();
        case firstSeenColumn: return dateText (row.firstSeen);
        case lastSourceColumn: return library::sourceKindText (row.lastSourceKind);
        case favouriteColumn: return row.favourite ? favouriteMark : juce::String();
        default: return {};
    }
}

juce::String LibrarySoundTable::shortVoiceModeName (int voiceMode)
{
    static const char* const names[] = { "", "Dual Wavetable", "Dual Filters", "Hypersaw", "Dual Hypersaw" };
    // Index 0 and any index outside the array give an empty string, which callers take as keeping
    // the whole name.
    return juce::isPositiveAndBelow (voiceMode, (int) std::size (names)) ? juce::String (names[voiceMode]) : juce::String();
}

juce::String LibrarySoundTable::shortCategoryName (int category)
{
    // Only these four categories have short names. Every other category returns empty, and both
    // fittedCellText and the page's filters fall back to the whole name.
    switch (category)
    {
        case 0: return "In Progress";
        case 8: return "Guitars";
        case 10: return "Lo-Fi";
        case 17: return "Stabs";
        default: return {};
    }
}

juce::String LibrarySoundTable::fittedCellText (const library::SoundRow& row, int column, const juce::Font& font, int width)
{
    const auto whole = cellText (row, column);
    const auto room = (float) (width - 4); // as banktable::paintCell draws
    if (font.getStringWidthFloat (whole) <= room)
        return whole;
    // A short name is tried only in the category and voice mode columns. When none exists, the
    // whole text is returned even though it will be cut off.
    const auto shortName = column == voiceModeColumn ? shortVoiceModeName (row.voiceMode)
                           : column == categoryColumn ? shortCategoryName (row.category)
                                                      : juce::String();
    return shortName.isNotEmpty() ? shortName : whole;
}

juce::String LibrarySoundTable::getCellTooltip (int rowNumber, int column)
{
    const auto* row = model.readRow (rowNumber);
    if (row == nullptr)
        return {};
    const auto whole = cellText (*row, column);
    const auto width = table.getHeader().getColumnWidth (column);
    // This uses the same width test as fittedCellText, against the column's current width, so a
    // tooltip appears exactly for cells that were shortened or cut.
    return cellFont.getStringWidthFloat (whole) <= (float) (width - 4) ? juce::String() : whole;
}

library::SortColumn LibrarySoundTable::sortColumnFor (int column)
{
    using S = library::SortColumn;
    switch (column)
    {
        case categoryColumn: return S::category;
        case voiceModeColumn: return S::voiceMode;
        case wavetable1Column: return S::wavetable1;
        case wavetable2Column: return S::wavetable2;
        case firstSeenColumn: return S::firstSeen;
        case lastSourceColumn: return S::lastSource;
        case favouriteColumn: return S::favourite;
        default: return S::name;
    }
}

void LibrarySoundTable::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected)
{
    // The hovered drop row gets a bar when rows can be rearranged and a whole-row mark otherwise;
    // every other row gets no mark.
    banktable::paintRowBackground (g, table, row, width, height, selected,
                                   row == hover.row() ? (canRearrange ? banktable::DropMark::bar : banktable::DropMark::wholeRow)
                                                      : banktable::DropMark::none);
}

void LibrarySoundTable::paintCell (juce::Graphics& g, int rowNumber, int column, int width, int height, bool)
{
    const auto* row = model.row (rowNumber);
    // An unread row shows the placeholder in its name cell only, leaving its other cells blank.
    const auto text = row == nullptr ? (column == nameColumn ? notThereYet : juce::String()) : fittedCellText (*row, column, cellFont, width);
    // A hidden sound (shown only when asked for) is drawn faint.
    const float alpha = row != nullptr && row->hidden ? 0.5f : 1.0f;
    // Opacity is set for every cell, not just hidden ones, so a faint hidden row never leaves the
    // next cell drawn faint.
    g.setOpacity (alpha);
    banktable::paintCell (g, table, cellFont, text, width, height);
}

std::vector<library::SoundRow> LibrarySoundTable::selectedSounds()
{
    std::vector<library::SoundRow> sounds;
    const auto selected = table.getSelectedRows();
    // Selected rows for which the model gives no row are left out, so the result can be shorter
    // than the selection.
    for (int i = 0; i < selected.size(); ++i)
        if (const auto* row = model.row (selected[i]))
            sounds.push_back (*row);
    return sounds;
}

void LibrarySoundTable::selectedRowsChanged (int)
{
    if (onSelectionChanged)
        onSelectionChanged();
}

void LibrarySoundTable::choose (int rowNumber)
{
    if (const auto* row = model.row (rowNumber))
        if (onChoose)
            onChoose (*row);
}

void LibrarySoundTable::cellDoubleClicked (int row, int, const juce::MouseEvent&) { choose (row); }

std::optional<library::SoundRow> LibrarySoundTable::focusedSound()
{
    const auto row = table.getLastRowSelected();
    // A last-selected row that is unselected or unread gives std::nullopt.
    if (const auto* sound = table.isRowSelected (row) ? model.row (row) : nullptr)
        return *sound;
    return std::nullopt;
}

bool LibrarySoundTable::keyPressed (const juce::KeyPress& key)
{
    // The list box does nothing with space, so it comes up here from the focused table.
    if (key != juce::KeyPress::spaceKey || onPlay == nullptr)
        return false;
    // Space is consumed only when a play callback is set; otherwise it returns false and passes on
    // with every other key.
    onPlay();
    return true;
}

void LibrarySoundTable::returnKeyPressed (int lastRowSelected) { choose (lastRowSelected); }

// The callback receives descending, the opposite of the header's forwards flag; clicking Name for
// ascending passes name and false.
void LibrarySoundTable::sortOrderChanged (int newSortColumnId, bool isForwards)
{
    // No column: the arrow was taken away because the rows are in no column's order.
    if (onSortChanged && newSortColumnId != 0)
        onSortChanged (sortColumnFor (newSortColumnId), ! isForwards);
}

juce::var LibrarySoundTable::getDragSourceDescription (const juce::SparseSet<int>&)
{
    std::vector<std::int64_t> ids;
    for (const auto& sound : selectedSounds())
        ids.push_back (sound.id);
    // Rows the table has not read are selected too: the drop asks for the whole selection.
    const bool allRead = (int) ids.size() == table.getNumSelectedRows();
    if (allRead && ids.empty())
        return {};
    return librarydrag::describe (ids, allRead ? librarydrag::WholeSelectionRequest() : wholeSelection);
}

// Dropping ---------------------------------------------------------------------------------------

bool LibrarySoundTable::isInterestedInDragSource (const SourceDetails& details)
{
    const auto* source = details.sourceComponent.get();
    // Bank rows are accepted from any bank table; this table's own rows are accepted only while
    // canRearrange is set.
    return PatchBankList::bankOfTable (source) >= 0 || (canRearrange && source == &table);
}

void LibrarySoundTable::itemDragMove (const SourceDetails& details)
{
    // The drag position is in this component's coordinates, so the table's position is subtracted
    // before finding the row, as drop does too.
    hover.hoverOver (banktable::rowAt (table, details.localPosition - table.getPosition()));
    table.repaint();
}

void LibrarySoundTable::itemDragExit (const SourceDetails&)
{
    hover.end();
    table.repaint();
}

void LibrarySoundTable::itemDropped (const SourceDetails& details)
{
    drop (details.sourceComponent.get(), details.description, details.localPosition);
}

void LibrarySoundTable::drop (juce::Component* source, const juce::var& description, juce::Point<int> position)
{
    // The hover mark is cleared first, so it goes away whether or not the drop is used.
    hover.end();
    table.repaint();
    const auto row = banktable::rowAt (table, position - table.getPosition());

    if (const auto bank = PatchBankList::bankOfTable (source); bank >= 0)
    {
        // A bank table's description carries the slot as text; isValidSlot rejects any value it
        // does not accept before the callback runs.
        const auto slot = description.toString().getIntValue();
        if (onBankRowDropped && SoundStore::isValidSlot (slot))
            onBankRowDropped (bank, slot);
    }
    else if (canRearrange && source == &table && onRowsMoved)
    {
        // Below the last row: to the end.
        onRowsMoved (row >= 0 ? row : model.numRows());
    }
}
} // namespace lumo
