#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lumo
{
/** The built-in picture of every wave of every wavetable: 64 x 64 cells of 48 x 48 pixels, one
    per global wave number (start of its wavetable plus its position). The cell of wave w has its
    top-left corner at ((w mod 64) x 48, (w div 64) x 48).

    The picture is large once decoded (9 MB: one grey byte per pixel), so it is decoded the
    first time a cell is asked for, not before, and then held for as long as this object lives
    (the page that owns it lives as long as the program). Cells are single-channel images: draw
    them as masks, in the colour the trace should have, over the screen colour. */
class WaveScopeSheet
{
public:
    static constexpr int cellSize = 48;
    static constexpr int cellsPerRow = 64;
    static constexpr int sheetSize = cellSize * cellsPerRow;
    static constexpr int numCells = cellsPerRow * cellsPerRow;

    /** Where the cell of a wave lies in the sheet; wave numbers outside 0..4095 are brought to
        the nearest end, so no cut ever leaves the sheet. */
    static juce::Rectangle<int> cellArea (int globalWave) noexcept;

    /** The picture of one wave: a view into the sheet's pixels (decoded now if it was not). */
    juce::Image cell (int globalWave);

    /** The whole sheet (decoded now if it was not). */
    const juce::Image& picture();

    bool isDecoded() const noexcept { return sheet.isValid(); }

private:
    juce::Image sheet;
};
} // namespace lumo
