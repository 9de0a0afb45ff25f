#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace lumo
{
/** Where a window goes back to at start: its remembered bounds, brought within its size limits,
    when a display still shows the top of it (where the title bar is grabbed: at least
    `graspWidth` wide and `graspHeight` high of its top edge on one display's usable area);
    otherwise nothing, and the window opens as on a first start. A display taken away since,
    or bounds remembered from a larger desktop, thus never leave the window out of reach. */
std::optional<juce::Rectangle<int>> restoredWindowBounds (juce::Rectangle<int> remembered,
                                                          const juce::Array<juce::Rectangle<int>>& displayAreas,
                                                          juce::Point<int> smallestSize,
                                                          juce::Point<int> largestSize);

constexpr int graspWidth = 100;
constexpr int graspHeight = 24;
} // namespace lumo
