#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumo::banktable
{
/** How the patch and multi bank lists look and find their rows: one table of a bank's slots,
    a number column and a name column. */

constexpr int numberColumn = 1;
constexpr int nameColumn = 2;
constexpr juce::uint32 selectedRowColour = 0xFF4682B4;
constexpr juce::uint32 dropMarkerColour = 0xFFFF0000;

/** Where a dragged item would land, as drawn on its row: nothing, a bar at the row's top (a
    move: it goes before that row) or the whole row (a copy over it, or a file to load). */
enum class DropMark
{
    none,
    bar,
    wholeRow
};

/** A drag hovering over a table: the row it would land on, for as long as it hovers. */
class DropHover
{
public:
    void hoverOver (int row) noexcept
    {
        active = true;
        hoveredRow = row;
    }
    void end() noexcept { active = false; }

    /** The row under the drag, or -1 when no drag hovers (or none over a row). */
    int row() const noexcept { return active ? hoveredRow : -1; }

private:
    bool active = false;
    int hoveredRow = -1;
};

/** Single selection, fixed rows, and the two columns, the name column stretching. */
void setUp (juce::TableListBox& table, const juce::String& nameHeading, int numberWidth, int nameWidth);

/** Selected rows in steel blue, odd rows tinted slightly toward the text colour so that a long
    list reads as rows, then the drop mark in red. */
void paintRowBackground (juce::Graphics& g, const juce::ListBox& table, int row, int width, int height, bool selected, DropMark mark);

/** The cell's text, left-aligned and shortened with an ellipsis, then a one-pixel line in the
    background colour along the cell's right edge. */
void paintCell (juce::Graphics& g, const juce::ListBox& table, const juce::Font& font, const juce::String& text, int width, int height);

/** The row under a point of the table (its own coordinates), as the table itself finds it, or
    -1 over the header, beside the table or below the last row. */
int rowAt (const juce::TableListBox& table, juce::Point<int> positionInTable);
} // namespace lumo::banktable
