#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumo::test
{
/** A component put on the desktop (a window of its own, under Xvfb) for as long as this lives,
    and a mouse that works it through its window, as the system's mouse events do: the main
    mouse source presses, moves and releases at points of any component inside, so that JUCE's
    own handling (selection, drag and drop, double clicks) runs. The test sets the time of every
    event: a click is quick, and a press held still is no drag, however slow the machine. */
class DesktopMouse
{
public:
    explicit DesktopMouse (juce::Component& window);
    ~DesktopMouse();

    void press (juce::Component& component, juce::Point<int> position);
    /** Moves to the point, dragging when pressed, in steps of a few pixels as a hand does. */
    void moveTo (juce::Component& component, juce::Point<int> position);
    void release();

    void click (juce::Component& component, juce::Point<int> position);
    void doubleClick (juce::Component& component, juce::Point<int> position);
    /** A click with the right button (a pop-up menu's). */
    void rightClick (juce::Component& component, juce::Point<int> position);

private:
    void releaseNow();
    void send (juce::Point<float> positionInWindow, juce::ModifierKeys buttons);
    juce::Point<float> inWindow (juce::Component& component, juce::Point<int> position) const;

    juce::Component& window;
    juce::Point<float> position;
    bool pressed = false;
    juce::int64 time = 0;

    JUCE_DECLARE_NON_COPYABLE (DesktopMouse)
};
} // namespace lumo::test
