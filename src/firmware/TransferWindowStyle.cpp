#include "firmware/TransferWindowStyle.h"

namespace lumo
{
TransferWindowStyle::BarColours TransferWindowStyle::barColoursFor (juce::LookAndFeel& lookAndFeel)
{
    const auto window = lookAndFeel.findColour (juce::AlertWindow::backgroundColourId);

    // The look's own accent (the fill of sliders and toggles); the plain look has none.
    auto fill = juce::Colour (0xff42a2c8);
    if (auto* v4 = dynamic_cast<juce::LookAndFeel_V4*> (&lookAndFeel))
        fill = v4->getCurrentColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::UIColour::defaultFill);

    // A track halfway between the window and the text colour's side, so the empty part of the
    // bar reads as a groove, not as window.
    const auto track = window.interpolatedWith (window.contrasting (1.0f), 0.22f);
    return { track, fill };
}

void TransferWindowStyle::applyTo (juce::AlertWindow& window)
{
    const auto colours = barColoursFor (window.getLookAndFeel());
    window.addKeyListener (this);
    for (auto* child : window.getChildren())
    {
        child->addKeyListener (this);
        if (auto* button = dynamic_cast<juce::Button*> (child))
        {
            button->clearShortcuts(); // the window's single button would answer Escape
            button->setWantsKeyboardFocus (false);
        }
        if (auto* bar = dynamic_cast<juce::ProgressBar*> (child))
        {
            bar->setColour (juce::ProgressBar::backgroundColourId, colours.track);
            bar->setColour (juce::ProgressBar::foregroundColourId, colours.fill);
        }
    }
}

void TransferWindowStyle::release (juce::AlertWindow& window)
{
    window.removeKeyListener (this);
    for (auto* child : window.getChildren())
        child->removeKeyListener (this);
}
} // namespace lumo
