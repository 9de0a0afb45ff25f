#include "support/DesktopMouse.h"

#include "support/MessagePump.h"

#include <cmath>

namespace lumo::test
{
namespace
{
    // Far enough apart that the next press counts as a click of its own, close enough for a
    // double click within its timeout.
    constexpr int betweenEventsMs = 10;
    constexpr int afterGestureMs = 1000;
    constexpr float stepPixels = 3.0f;
} // namespace

DesktopMouse::DesktopMouse (juce::Component& w) : window (w), time (juce::Time::currentTimeMillis())
{
    window.addToDesktop (0);
    window.setVisible (true);
}

DesktopMouse::~DesktopMouse()
{
    if (pressed)
        release();
    // A dropped drag's image fades out in a window of its own; one still fading when JUCE
    // shuts down outlives the display connection it paints through.
    pumpUntil ([] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); });
    window.removeFromDesktop();
}

juce::Point<float> DesktopMouse::inWindow (juce::Component& component, juce::Point<int> at) const
{
    return window.getLocalPoint (&component, at).toFloat();
}

void DesktopMouse::send (juce::Point<float> at, juce::ModifierKeys buttons)
{
    auto* peer = window.getPeer();
    jassert (peer != nullptr);
    if (peer == nullptr)
        return;
    time += betweenEventsMs;
    position = at;
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, buttons, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, time);
}

void DesktopMouse::press (juce::Component& component, juce::Point<int> at)
{
    const auto point = inWindow (component, at);
    send (point, {});
    pressed = true;
    send (point, juce::ModifierKeys::leftButtonModifier);
}

void DesktopMouse::moveTo (juce::Component& component, juce::Point<int> at)
{
    const auto target = inWindow (component, at);
    const auto buttons = pressed ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys();
    const auto steps = juce::jmax (1, (int) std::ceil (position.getDistanceFrom (target) / stepPixels));
    const auto start = position;
    for (int i = 1; i <= steps; ++i)
        send (start + (target - start) * ((float) i / (float) steps), buttons);
}

void DesktopMouse::release()
{
    releaseNow();
    // Whatever comes next is a gesture of its own, not the second click of a double click.
    time += afterGestureMs;
}

void DesktopMouse::releaseNow()
{
    pressed = false;
    send (position, {});
}

void DesktopMouse::click (juce::Component& component, juce::Point<int> at)
{
    press (component, at);
    release();
}

void DesktopMouse::rightClick (juce::Component& component, juce::Point<int> at)
{
    // Where once: what the click does may replace the component (a slider makes its value box
    // anew when its look changes), and a mouse goes on where it was.
    const auto point = inWindow (component, at);
    send (point, {});
    send (point, juce::ModifierKeys::rightButtonModifier);
    send (point, {});
    time += afterGestureMs;
}

void DesktopMouse::doubleClick (juce::Component& component, juce::Point<int> at)
{
    press (component, at);
    releaseNow();
    press (component, at);
    release();
}
} // namespace lumo::test
