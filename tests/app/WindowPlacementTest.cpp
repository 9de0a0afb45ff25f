// Where the main window opens at start, from the bounds it had when the program last ended.

#include "app/WindowPlacement.h"

#include <gtest/gtest.h>

using namespace lumo;

// Each case passes the remembered bounds, the displays' usable areas and the smallest and largest
// sizes to restoredWindowBounds. An empty expected optional covers both empty bounds and bounds on
// no listed display.
TEST (WindowPlacement, TheRememberedWindowIsKeptWholeOnTheDisplayItOpensOn)
{
    using R = juce::Rectangle<int>;
    // The window is never smaller than 496x640: 200x100 is raised to it, and on a 480x600 display
    // the window keeps that size at the display's top-left.
    const juce::Point<int> smallest { 496, 640 }, largest { 1296, 1180 };
    const R wide (0, 0, 1600, 1200), small (0, 0, 1280, 1024);
    // A second display to the right of a laptop's, its usable area below a 28-pixel panel.
    const R laptop (0, 0, 1366, 768), monitor (1366, 28, 1920, 1052);

    struct Case
    {
        const char* what;
        R remembered;
        juce::Array<R> displays;
        std::optional<R> expected;
    };
    // An overhanging window is moved back by its overhang. 150 + 900 = 1050 is 26 past 1024, so y
    // becomes 124. 900 + 800 = 1700 is 334 past 1366, so x becomes 566.
    const Case cases[] = {
        { "fits where it was", R (160, 150, 1280, 900), { wide }, R (160, 150, 1280, 900) },
        { "from the centre of a 1600x1200 screen onto a 1280x1024 one", R (160, 150, 1280, 900), { small }, R (0, 124, 1280, 900) },
        { "taller than the display: shrunk to it", R (40, 10, 1200, 1180), { laptop }, R (40, 0, 1200, 768) },
        { "wider and taller: fills the display", R (-50, -30, 1296, 1180), { R (0, 0, 1024, 700) }, R (0, 0, 1024, 700) },
        { "left and above the display", R (-300, -200, 800, 700), { small }, R (0, 0, 800, 700) },
        { "mostly on the second display: kept there, below its panel", R (1300, 0, 1000, 800), { laptop, monitor }, R (1366, 28, 1000, 800) },
        { "mostly on the first display: kept there", R (900, 100, 800, 700), { laptop, monitor }, R (566, 68, 800, 700) },
        { "smaller than its smallest size: grown", R (100, 100, 200, 100), { wide }, R (100, 100, 496, 640) },
        { "display smaller than the smallest size: top-left on it", R (50, 50, 600, 700), { R (0, 0, 480, 600) }, R (0, 0, 496, 640) },
        { "on a display taken away since", R (2000, 100, 800, 700), { small }, std::nullopt },
        { "nothing remembered", R(), { small }, std::nullopt },
    };
    for (const auto& c : cases)
    {
        const auto placed = restoredWindowBounds (c.remembered, c.displays, smallest, largest);
        // Presence is compared on its own first, so a missing or unexpected result fails with the
        // case's text and is never dereferenced.
        EXPECT_EQ (placed.has_value(), c.expected.has_value()) << c.what;
        if (placed && c.expected)
        {
            // The rectangles are compared through toString, so a mismatch prints both as readable
            // text.
            EXPECT_EQ (placed->toString(), c.expected->toString()) << c.what;
        }
    }
}
