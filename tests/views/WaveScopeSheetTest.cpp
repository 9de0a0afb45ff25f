// The wave scope sheet as the build draws and embeds it: an 8-bit grey PNG of 3072 x 3072,
// one 48 x 48 cell per global wave number, each cell its own picture, and every wavetable's
// waves changing from one to the next.

#include "catalogue/NameTables.h"
#include "views/GreyPngDecoder.h"
#include "views/WaveScopeSheet.h"

#include <WaveSheetData.h>
#include <gtest/gtest.h>

#include <vector>

using namespace lumo;

namespace
{
/** The decoded sheet as one grey level per pixel. */
struct Greys
{
    explicit Greys (const juce::Image& image) : width (image.getWidth()), height (image.getHeight()), levels ((size_t) width * (size_t) height)
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto colour = pixels.getPixelColour (x, y);
                levels[(size_t) y * (size_t) width + (size_t) x] = colour.getGreen();
                if (colour.getRed() != colour.getGreen() || colour.getBlue() != colour.getGreen())
                    coloured = true;
            }
    }

    juce::uint8 at (int x, int y) const { return levels[(size_t) y * (size_t) width + (size_t) x]; }

    std::vector<juce::uint8> cell (int wave) const
    {
        const auto area = WaveScopeSheet::cellArea (wave);
        std::vector<juce::uint8> result;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                result.push_back (at (x, y));
        return result;
    }

    int width, height;
    std::vector<juce::uint8> levels;
    bool coloured = false;
};

/** Decoded once for all tests of this file. */
const Greys& sheetGreys()
{
    static const Greys greys = [] {
        WaveScopeSheet sheet;
        return Greys (sheet.picture());
    }();
    return greys;
}

std::uint32_t bigEndian32 (const unsigned char* p) { return (std::uint32_t) p[0] << 24 | (std::uint32_t) p[1] << 16 | (std::uint32_t) p[2] << 8 | p[3]; }
} // namespace

TEST (WaveScopeSheet, CellOfAWaveFollowsRowsOf64)
{
    struct Case
    {
        int wave;
        juce::Rectangle<int> area;
    };
    const Case cases[] = {
        { 0, { 0, 0, 48, 48 } },           { 1, { 48, 0, 48, 48 } },         { 63, { 3024, 0, 48, 48 } },
        { 64, { 0, 48, 48, 48 } },         { 2011, { 27 * 48, 31 * 48, 48, 48 } }, // "Acoustic gtr", first wave
        { 4095, { 3024, 3024, 48, 48 } },  { 4096, { 3024, 3024, 48, 48 } }, // never outside the sheet
        { -1, { 0, 0, 48, 48 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (WaveScopeSheet::cellArea (c.wave), c.area) << "wave " << c.wave;
}

TEST (WaveScopeSheet, IsAnEightBitGreyPngOfTheSheetSize)
{
    const auto* png = reinterpret_cast<const unsigned char*> (WaveSheetData::WaveScopeSheet_png);
    ASSERT_GT (WaveSheetData::WaveScopeSheet_pngSize, 33);
    const unsigned char signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    EXPECT_EQ (std::memcmp (png, signature, sizeof (signature)), 0);
    EXPECT_EQ (std::memcmp (png + 12, "IHDR", 4), 0);
    EXPECT_EQ (bigEndian32 (png + 16), 3072u);
    EXPECT_EQ (bigEndian32 (png + 20), 3072u);
    EXPECT_EQ (png[24], 8) << "bit depth";
    EXPECT_EQ (png[25], 0) << "colour type: grey";

    const auto& greys = sheetGreys();
    EXPECT_EQ (greys.width, WaveScopeSheet::sheetSize);
    EXPECT_EQ (greys.height, WaveScopeSheet::sheetSize);
    EXPECT_FALSE (greys.coloured);
}

TEST (WaveScopeSheet, EveryCellHoldsAWaveClearOfItsEdges)
{
    const auto& greys = sheetGreys();
    const auto screen = greys.at (0, 0);
    for (int wave = 0; wave < numGlobalWaves; ++wave)
    {
        const auto area = WaveScopeSheet::cellArea (wave);
        bool edgesClear = true;
        for (int i = 0; i < WaveScopeSheet::cellSize; ++i)
            for (auto [x, y] : { std::pair { area.getX() + i, area.getY() }, std::pair { area.getX() + i, area.getBottom() - 1 },
                                 std::pair { area.getX(), area.getY() + i }, std::pair { area.getRight() - 1, area.getY() + i } })
                edgesClear = edgesClear && greys.at (x, y) == screen;
        EXPECT_TRUE (edgesClear) << "wave " << wave << " reaches the edge of its cell";

        const auto cell = greys.cell (wave);
        const auto brightest = *std::max_element (cell.begin(), cell.end());
        EXPECT_GT (brightest, 200) << "wave " << wave << " has no trace";
    }
}

// A user stepping through a wavetable sees the wave change at every step.
TEST (WaveScopeSheet, EveryWaveDiffersFromTheOneBeforeItInItsTable)
{
    const auto& greys = sheetGreys();
    for (int table = 0; table < numWavetables; ++table)
        for (int position = 1; position < WavetableSize()[(size_t) table]; ++position)
        {
            const auto wave = WavetableStart()[(size_t) table] + position;
            EXPECT_TRUE (greys.cell (wave) != greys.cell (wave - 1)) << WavetableNames()[table] << ", wave " << position;
        }
}

TEST (WaveScopeSheet, CutsCellsOnlyWhenAskedAndKeepsTheSheet)
{
    WaveScopeSheet sheet;
    EXPECT_FALSE (sheet.isDecoded());

    const auto cell = sheet.cell (4095);
    EXPECT_TRUE (sheet.isDecoded());
    EXPECT_EQ (cell.getBounds(), juce::Rectangle<int> (48, 48));

    // The cell shows the sheet's own pixels at the wave's place.
    const auto& greys = sheetGreys();
    for (int y = 0; y < 48; y += 7)
        for (int x = 0; x < 48; x += 5)
            EXPECT_EQ (cell.getPixelAt (x, y).getGreen(), greys.at (3024 + x, 3024 + y));

    // Held by the sheet itself (one byte per pixel), not left to an image cache that lets go
    // of pictures nobody else holds.
    juce::ImageCache::releaseUnusedImages();
    EXPECT_TRUE (sheet.isDecoded());
    EXPECT_EQ (sheet.picture().getWidth(), WaveScopeSheet::sheetSize);
    EXPECT_EQ (sheet.picture().getFormat(), juce::Image::SingleChannel);
}

TEST (GreyPngDecoder, RefusesWhatIsNotAWholePng)
{
    const auto* png = static_cast<const char*> (WaveSheetData::WaveScopeSheet_png);
    const auto size = (std::size_t) WaveSheetData::WaveScopeSheet_pngSize;

    // Cut short in the header, cut short in the pixels, and not a PNG at all.
    EXPECT_FALSE (decodeGreyPng (png, 20).isValid());
    EXPECT_FALSE (decodeGreyPng (png, size / 2).isValid());
    std::vector<char> damaged (png, png + size);
    for (std::size_t i = 100; i < damaged.size(); i += 997)
        damaged[i] = (char) (damaged[i] ^ 0x5A);
    EXPECT_FALSE (decodeGreyPng (damaged.data(), damaged.size()).isValid());
    const char notPng[] = "GIF89a, or anything else that is not a PNG";
    EXPECT_FALSE (decodeGreyPng (notPng, sizeof (notPng)).isValid());
    EXPECT_FALSE (decodeGreyPng (nullptr, 0).isValid());

    // A small colour PNG made by JUCE comes out grey, one byte per pixel.
    juce::Image colour (juce::Image::RGB, 5, 3, true);
    colour.setPixelAt (2, 1, juce::Colours::white);
    juce::MemoryOutputStream out;
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (colour, out));
    const auto grey = decodeGreyPng (out.getData(), out.getDataSize());
    ASSERT_TRUE (grey.isValid());
    EXPECT_EQ (grey.getFormat(), juce::Image::SingleChannel);
    EXPECT_EQ (grey.getBounds(), juce::Rectangle<int> (5, 3));
    EXPECT_EQ (grey.getPixelAt (2, 1).getAlpha(), 255);
    EXPECT_EQ (grey.getPixelAt (0, 0).getAlpha(), 0);
}
