/*
 * Restores a remembered window rectangle in three steps. It clamps the size to the window's
 * limits, picks the display that shows the largest part of the result, then fits the size to that
 * display and slides the position onto it.
 */
#include "app/WindowPlacement.h"

namespace lumo
{
std::optional<juce::Rectangle<int>> restoredWindowBounds (juce::Rectangle<int> remembered,
                                                          const juce::Array<juce::Rectangle<int>>& displayAreas,
                                                          juce::Point<int> smallestSize,
                                                          juce::Point<int> largestSize)
{
    if (remembered.isEmpty())
        return std::nullopt;

    const auto limited = remembered.withSize (juce::jlimit (smallestSize.x, largestSize.x, remembered.getWidth()),
                                              juce::jlimit (smallestSize.y, largestSize.y, remembered.getHeight()));

    const juce::Rectangle<int>* display = nullptr;
    juce::int64 largestShown = 0;
    for (const auto& area : displayAreas)
    {
        const auto shown = area.getIntersection (limited);
        // Widened to 64 bits before multiplying, so two large sides cannot overflow int. An empty
        // intersection gives 0 and is never chosen, and on a tie the earlier display keeps its
        // place.
        const auto shownArea = (juce::int64) shown.getWidth() * shown.getHeight();
        if (shownArea > largestShown)
        {
            largestShown = shownArea;
            display = &area;
        }
    }
    if (display == nullptr)
        return std::nullopt;

    // For a 1280×800 display at the origin and a limited rectangle at (1000, 100) sized 800×600:
    // width 800, height 600, x = max (0, min (1000, 480)) = 480, y = max (0, min (100, 200)) =
    // 100.
    const int width = juce::jmax (smallestSize.x, juce::jmin (limited.getWidth(), display->getWidth()));
    const int height = juce::jmax (smallestSize.y, juce::jmin (limited.getHeight(), display->getHeight()));
    // Right and bottom first, so that a window larger than the display keeps its top-left on it.
    const int x = juce::jmax (display->getX(), juce::jmin (limited.getX(), display->getRight() - width));
    const int y = juce::jmax (display->getY(), juce::jmin (limited.getY(), display->getBottom() - height));
    return juce::Rectangle<int> (x, y, width, height);
}
} // namespace lumo
