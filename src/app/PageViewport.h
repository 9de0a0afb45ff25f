#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace lumo
{
/** Holds one page of the page host. The page fills the room the host gives it, but never gets
    smaller than the size its controls need: in a smaller window, scroll bars appear, so that
    every control stays whole and reachable instead of being squeezed or cut off. */
class PageViewport final : public juce::Viewport
{
public:
    PageViewport (std::unique_ptr<juce::Component> page, juce::Point<int> minimumSize);

    juce::Component& getPage() const noexcept { return *page; }
    juce::Point<int> getMinimumSize() const noexcept { return minimumSize; }

    void resized() override;

private:
    juce::Component* page;
    const juce::Point<int> minimumSize;
};
} // namespace lumo
