#pragma once

#include "views/ControlPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace lumo
{
/** Placing a page's controls by rows and grids instead of one position per control. */

/** Knobs left to right, their knobs' top-left corners `pitch` apart, starting at (x, y). */
void placeKnobRow (const std::vector<CaptionedKnob*>& knobs, int x, int y, int pitch = CaptionedKnob::cellWidth + 4);

/** Components in a grid of `columns` columns, filled row by row from (x, y); each gets a cell of
    width x height, cells `gap` apart. */
void placeGrid (const std::vector<juce::Component*>& components, int x, int y, int columns, int width, int height, int gap = 2);

/** The buttons of a radio group as a grid (see placeGrid) with the group's caption above it,
    `captionHeight` high and as wide as the grid. */
void placeRadioGroup (RadioButtons& group, int x, int y, int columns, int width, int height, int captionHeight = 20, int gap = 2);

/** The buttons of a radio group, as plain component pointers. */
std::vector<juce::Component*> buttonsOf (const RadioButtons& group);
} // namespace lumo
