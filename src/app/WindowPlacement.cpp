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

    const auto bounds = remembered.withSize (juce::jlimit (smallestSize.x, largestSize.x, remembered.getWidth()),
                                             juce::jlimit (smallestSize.y, largestSize.y, remembered.getHeight()));
    const auto topEdge = bounds.withHeight (juce::jmin (graspHeight, bounds.getHeight()));
    for (const auto& area : displayAreas)
    {
        const auto shown = area.getIntersection (topEdge);
        if (shown.getWidth() >= juce::jmin (graspWidth, bounds.getWidth()) && shown.getHeight() >= topEdge.getHeight())
            return bounds;
    }
    return std::nullopt;
}
} // namespace lumo
