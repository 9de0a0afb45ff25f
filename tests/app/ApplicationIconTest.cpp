/*
 * Tests makeApplicationIcon at four desktop sizes by sampling pixels at fractional positions. It
 * expects a transparent margin at the corner and above the tile, the tile colour left of the ring
 * and at its centre, and the ring colour at its right and top edges. Colours are compared channel
 * by channel within a tolerance, so antialiased edges do not fail the checks.
 */
#include "app/ApplicationIcon.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace lumo;

namespace
{
const juce::Colour tile { 0xff1d2b3a };
const juce::Colour ring { 0xfff2a93b };

::testing::AssertionResult isNear (juce::Colour actual, juce::Colour expected)
{
    // Each channel may differ by up to 8 of 255; a red of 0xf2 read back as 0xeb (242 against 235)
    // still passes.
    auto near = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= 8; };

    if (near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed())
        && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "#" << actual.toDisplayString (true) << " instead of #" << expected.toDisplayString (true);
}

juce::Colour pixelAt (const juce::Image& image, float x, float y)
{
    // Positions are fractions of the side, so at size 64 the point (0.12, 0.5) rounds to pixel (8,
    // 32).
    return image.getPixelAt (juce::roundToInt (x * (float) image.getWidth()), juce::roundToInt (y * (float) image.getHeight()));
}
} // namespace

// The icon keeps the canvas's margin (the theme sizes have it too), and shows the logo's ring
// on the logo's tile at every size the desktop asks for.
TEST (ApplicationIcon, DrawsTheRingOnTheTileWithinTheMargin)
{
    for (int size : { 32, 64, 128, 256 })
    {
        SCOPED_TRACE (size);
        auto icon = makeApplicationIcon (size);

        ASSERT_EQ (icon.getWidth(), size);
        ASSERT_EQ (icon.getHeight(), size);
        EXPECT_TRUE (icon.hasAlphaChannel());
        EXPECT_EQ (pixelAt (icon, 0.01f, 0.01f).getAlpha(), 0) << "margin corner";
        EXPECT_EQ (pixelAt (icon, 0.5f, 0.02f).getAlpha(), 0) << "margin above the tile";
        EXPECT_TRUE (isNear (pixelAt (icon, 0.12f, 0.5f), tile)) << "tile left of the ring";
        EXPECT_TRUE (isNear (pixelAt (icon, 0.5f, 0.5f), tile)) << "centre of the ring";
        EXPECT_TRUE (isNear (pixelAt (icon, 0.72f, 0.5f), ring)) << "right of the ring";
        EXPECT_TRUE (isNear (pixelAt (icon, 0.5f, 0.28f), ring)) << "top of the ring";
    }
}
