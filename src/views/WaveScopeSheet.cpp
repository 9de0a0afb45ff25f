/*
 * Decodes the embedded grey PNG into sheet on the first picture() call and keeps it, and cell()
 * clips a view of it at the clamped grid position cellArea computes.
 */
#include "views/WaveScopeSheet.h"

#include "views/GreyPngDecoder.h"

#include <WaveSheetData.h>

namespace lumo
{
juce::Rectangle<int> WaveScopeSheet::cellArea (int globalWave) noexcept
{
    const auto wave = juce::jlimit (0, numCells - 1, globalWave);
    // Example: wave 130 sits at column 130 % 64 = 2 and row 130 / 64 = 2, so its cell starts at
    // (96, 96).
    return { (wave % cellsPerRow) * cellSize, (wave / cellsPerRow) * cellSize, cellSize, cellSize };
}

const juce::Image& WaveScopeSheet::picture()
{
    if (! sheet.isValid())
        sheet = decodeGreyPng (WaveSheetData::WaveScopeSheet_png, (std::size_t) WaveSheetData::WaveScopeSheet_pngSize);
    return sheet;
}

juce::Image WaveScopeSheet::cell (int globalWave)
{
    const auto& whole = picture();
    if (! whole.isValid())
        return {};
    return whole.getClippedImage (cellArea (globalWave));
}
} // namespace lumo
