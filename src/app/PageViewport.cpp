/*
 * Sizes the viewed page to fill the viewport, never below its minimum, leaving room for whichever
 * scroll bars that minimum forces.
 */
#include "app/PageViewport.h"

namespace lumo
{
PageViewport::PageViewport (std::unique_ptr<juce::Component> p, juce::Point<int> minimum)
    : page (p.get()), minimumSize (minimum)
{
    setViewedComponent (p.release(), true);
    setScrollBarsShown (true, true, true, true);
}

void PageViewport::resized()
{
    // A scroll bar in one direction takes room from the other: look twice.
    int width = getWidth(), height = getHeight();
    const int bar = getScrollBarThickness();
    const bool needsHorizontal = width < minimumSize.x;
    const bool needsVertical = height < minimumSize.y;
    if (needsHorizontal)
        height -= bar;
    if (needsVertical)
        width -= bar;
    // Second look: with minimum 400x300, viewport 405x290 and bars 8 thick, the vertical bar
    // leaves width 397, which then needs a horizontal bar too (height 282); the page stays
    // 400x300.
    if (! needsHorizontal && width < minimumSize.x)
        height -= bar;
    if (! needsVertical && height < minimumSize.y)
        width -= bar;

    page->setSize (juce::jmax (minimumSize.x, width), juce::jmax (minimumSize.y, height));
    juce::Viewport::resized();
}
} // namespace lumo
