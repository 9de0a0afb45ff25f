// Draws the wave scope sheet of the oscillator page: one 48 x 48 picture of every wave of every
// wavetable, 64 x 64 cells in a 3072 x 3072 8-bit grey PNG. The cell of global wave number w
// has its top-left corner at ((w mod 64) x 48, (w div 64) x 48).
//   lumo_draw_wave_sheet <output folder>

#include "WaveShapes.h"
#include "catalogue/WavetableList.h"

#include <juce_graphics/juce_graphics.h>

#include <png.h>

#include <cstdio>
#include <vector>

namespace
{
constexpr int cellSize = 48;
constexpr int cellsPerRow = 64;
constexpr int sheetSize = cellSize * cellsPerRow;
static_assert (cellsPerRow * cellsPerRow == lumo::numGlobalWaves);

// A dark scope screen with a faint zero line and a bright trace. The trace keeps two pixels
// clear of every edge, so neighbouring cells never touch.
constexpr juce::uint8 screenGrey = 18;
constexpr juce::uint8 zeroLineGrey = 62;
constexpr juce::uint8 traceGrey = 236;
// Levels fall on pixel centres, so flat stretches of a trace (steps, pulses) draw crisp.
constexpr float traceLeft = 3.5f, traceRight = 44.5f;
constexpr float traceTop = 5.5f, traceBottom = 43.5f;

using Sheet = std::vector<juce::uint8>;

juce::Colour grey (juce::uint8 level) { return juce::Colour (level, level, level); }

/** Draws one cycle into a cell-sized picture. */
void drawCell (juce::Image& cell, const wave_shapes::Cycle& cycle)
{
    juce::Graphics g (cell);
    g.fillAll (grey (screenGrey));

    const auto middle = 0.5f * (traceTop + traceBottom);
    g.setColour (grey (zeroLineGrey));
    g.fillRect (juce::Rectangle<float> (traceLeft, std::floor (middle), traceRight - traceLeft, 1.0f));

    juce::Path trace;
    const auto halfHeight = 0.5f * (traceBottom - traceTop);
    const auto count = (int) cycle.size();
    for (int i = 0; i <= count; ++i)
    {
        // The last point repeats the first, closing the cycle at the right edge.
        const auto v = (float) cycle[(size_t) (i % count)];
        const auto x = traceLeft + (traceRight - traceLeft) * (float) i / (float) count;
        const auto y = middle - halfHeight * v;
        if (i == 0)
            trace.startNewSubPath (x, y);
        else
            trace.lineTo (x, y);
    }
    g.setColour (grey (traceGrey));
    g.strokePath (trace, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void copyCell (const juce::Image& cell, Sheet& sheet, int wave)
{
    const int left = (wave % cellsPerRow) * cellSize;
    const int top = (wave / cellsPerRow) * cellSize;
    const juce::Image::BitmapData pixels (cell, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < cellSize; ++y)
        for (int x = 0; x < cellSize; ++x)
            sheet[(size_t) (top + y) * sheetSize + (size_t) (left + x)] = pixels.getPixelColour (x, y).getGreen();
}

Sheet drawSheet()
{
    Sheet sheet ((size_t) sheetSize * sheetSize, screenGrey);
    juce::Image cell (juce::Image::RGB, cellSize, cellSize, false, juce::SoftwareImageType());

    int wave = 0;
    for (int table = 0; table < lumo::numWavetables; ++table)
    {
        const auto& entry = lumo::wavetableList[(size_t) table];
        for (int position = 0; position < entry.size; ++position, ++wave)
        {
            const auto cycle = wave_shapes::fitted (wave_shapes::waveOf (entry.name, { position, entry.size }, table));
            drawCell (cell, cycle);
            copyCell (cell, sheet, wave);
        }
    }
    return sheet;
}

bool writeGreyPng (const Sheet& sheet, const juce::File& file)
{
    std::FILE* out = std::fopen (file.getFullPathName().toRawUTF8(), "wb");
    if (out == nullptr)
        return false;

    auto* png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    auto* info = png != nullptr ? png_create_info_struct (png) : nullptr;
    volatile bool written = false; // survives a longjmp from libpng
    if (info != nullptr && setjmp (png_jmpbuf (png)) == 0)
    {
        png_init_io (png, out);
        png_set_IHDR (png, info, sheetSize, sheetSize, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                      PNG_FILTER_TYPE_DEFAULT);
        png_write_info (png, info);
        for (int y = 0; y < sheetSize; ++y)
            png_write_row (png, sheet.data() + (size_t) y * sheetSize);
        png_write_end (png, nullptr);
        written = true;
    }
    png_destroy_write_struct (&png, &info);
    return std::fclose (out) == 0 && written;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();
    const auto file = folder.getChildFile ("WaveScopeSheet.png");

    if (! writeGreyPng (drawSheet(), file))
    {
        std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
        file.deleteFile();
        return 1;
    }
    return 0;
}
