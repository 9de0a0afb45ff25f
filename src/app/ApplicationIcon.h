#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumo
{
/** The program's icon as a square image of `size` pixels, drawn from the same SVG that the
    installed icon theme sizes are made from, so the window and the menu show one picture. */
juce::Image makeApplicationIcon (int size);
} // namespace lumo
