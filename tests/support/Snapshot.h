#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumo::test
{
/** Paints a component and its children into an image, as the screen would show it. */
juce::Image renderComponent (juce::Component& component);

/** Whether the image shows more than one flat colour (a page that painted nothing does not). */
bool showsMoreThanOneColour (const juce::Image& image);

/** Saves the image as <name>.png in the folder named by LUMO_SCREENSHOT_DIR, when that is set,
    so that a person can look at what a test rendered. */
void saveScreenshot (const juce::Image& image, const juce::String& name);
} // namespace lumo::test
