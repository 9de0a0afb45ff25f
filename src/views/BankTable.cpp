/*
 * Helpers that give the bank tables one look. setUp fixes selection, row height and the two
 * unsortable columns. The paint helpers draw striped row backgrounds with an optional drop mark,
 * and cells with a separator line. rowAt turns a point into a row and treats the header area as no
 * row.
 */
#include "views/BankTable.h"

namespace lumo::banktable
{
namespace
{
    constexpr int dropBarHeight = 2;
    constexpr float oddRowTint = 0.03f;
} // namespace

void setUp (juce::TableListBox& table, const juce::String& nameHeading, int numberWidth, int nameWidth)
{
    table.setMultipleSelectionEnabled (false);
    table.setRowHeight (20);
    auto& header = table.getHeader();
    // Each column has a width range (number 30–60, name 80–400), and stretch-to-fit scales them to
    // the table's width.
    header.addColumn ("No.", numberColumn, numberWidth, 30, 60, juce::TableHeaderComponent::notSortable);
    header.addColumn (nameHeading, nameColumn, nameWidth, 80, 400, juce::TableHeaderComponent::notSortable);
    header.setStretchToFitActive (true);
}

void paintRowBackground (juce::Graphics& g, const juce::ListBox& table, int row, int width, int height, bool selected, DropMark mark)
{
    const auto background = table.findColour (juce::ListBox::backgroundColourId);
    const auto text = table.findColour (juce::ListBox::textColourId);

    // A selected row takes the selection colour instead of its stripe. Even rows keep the list's
    // own background.
    if (selected)
        g.fillAll (juce::Colour (selectedRowColour));
    else if (row % 2 == 1)
        g.fillAll (background.interpolatedWith (text, oddRowTint));

    if (mark != DropMark::none)
    {
        g.setColour (juce::Colour (dropMarkerColour));
        // wholeRow fills the full row height, and bar is a 2 px strip along the row's top.
        g.fillRect (0, 0, width, mark == DropMark::wholeRow ? height : dropBarHeight);
    }
}

void paintCell (juce::Graphics& g, const juce::ListBox& table, const juce::Font& font, const juce::String& text, int width, int height)
{
    g.setColour (table.findColour (juce::ListBox::textColourId));
    g.setFont (font);
    g.drawText (text, 2, 0, width - 4, height, juce::Justification::centredLeft, true);

    g.setColour (table.findColour (juce::ListBox::backgroundColourId));
    // The last pixel column is drawn in the background colour, which leaves a visible gap between
    // neighbouring cells.
    g.fillRect (width - 1, 0, 1, height);
}

int rowAt (const juce::TableListBox& table, juce::Point<int> position)
{
    // The table counts a point over its header as the row hidden behind the header.
    if (position.y < table.getHeaderHeight())
        return -1;
    return table.getRowContainingPosition (position.x, position.y);
}
} // namespace lumo::banktable
