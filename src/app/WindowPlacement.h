#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace lumo
{
/** Where a window goes back to at start: its remembered bounds, brought within its size limits
    and kept whole on the display that shows most of them (the one it opens on), moved onto it
    and, where the display is smaller, shrunk to it. Every button along its edges thus stays in
    reach after a move to a smaller screen. Only a display too small for the window's smallest
    size leaves part of it off (the top-left corner, with the title bar, stays on). Nothing when
    no display shows any of it (a display taken away since): the window then opens as on a first
    start. */
std::optional<juce::Rectangle<int>> restoredWindowBounds (juce::Rectangle<int> remembered,
                                                          const juce::Array<juce::Rectangle<int>>& displayAreas,
                                                          juce::Point<int> smallestSize,
                                                          juce::Point<int> largestSize);
} // namespace lumo
