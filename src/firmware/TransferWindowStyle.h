#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumo
{
/** The progress window of a firmware transfer as the user meets it: a flash takes minutes, so
    its bar must stand out plainly on the program's dark colours, and a stray key must never
    end it (only a click on "Cancel" may). */
class TransferWindowStyle final : private juce::KeyListener
{
public:
    struct BarColours
    {
        juce::Colour track, fill;
    };

    /** The bar's colours in this look: a track that stands off the window's background, and a
        fill in the look's accent colour that stands off the track. */
    static BarColours barColoursFor (juce::LookAndFeel& lookAndFeel);

    /** Colours the window's progress bar and stops every key from reaching the window and its
        buttons. This object must outlive the window, or `release` it first. */
    void applyTo (juce::AlertWindow& window);
    void release (juce::AlertWindow& window);

private:
    // Return would click the window's only button, and a focused button takes Return too.
    bool keyPressed (const juce::KeyPress&, juce::Component*) override { return true; }
};
} // namespace lumo
