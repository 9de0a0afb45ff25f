#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace lumo::test
{
/** Types into a slider's own text box, as a user does, and returns what the box shows then. */
inline juce::String typeInto (juce::Slider& slider, const juce::String& text)
{
    for (auto* child : slider.getChildren())
    {
        if (auto* box = dynamic_cast<juce::Label*> (child))
        {
            box->setText (text, juce::sendNotificationSync);
            return box->getText();
        }
    }
    ADD_FAILURE() << "the slider has no text box";
    return {};
}
} // namespace lumo::test
