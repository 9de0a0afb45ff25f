#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace lumo
{
/** Tells when a component may have come on screen or gone from it. A component's own
    visibilityChanged() misses the usual case: a tab or viewport around it is shown or
    hidden while the component itself stays visible. This follows every parent. */
class ShownWatcher final : private juce::ComponentMovementWatcher
{
public:
    ShownWatcher (juce::Component& watched, std::function<void()> showingMayHaveChanged)
        : juce::ComponentMovementWatcher (&watched), onChange (std::move (showingMayHaveChanged))
    {
    }

private:
    void componentVisibilityChanged() override { onChange(); }
    void componentPeerChanged() override { onChange(); }
    void componentMovedOrResized (bool, bool) override {}
    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;

    std::function<void()> onChange;
};
} // namespace lumo
