#pragma once

#include "views/ExploreEdits.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumo
{
/** A square whose four corners hold four sounds: dragging the point morphs the patch being
    edited between them, one step of the history per drag. Lumo follows while the point moves,
    as fast as the link carries it (ExploreEdits); the views follow a few times a second. */
class MorphPad final : public juce::Component, public juce::SettableTooltipClient, private juce::Timer
{
public:
    explicit MorphPad (ExploreEdits& explore);
    ~MorphPad() override;

    /** The corners' sounds changed: their names are shown again. */
    void cornersChanged();

    explore::MorphPoint getPoint() const noexcept { return point; }
    /** The pad's own place of a point (for tests that drag it). */
    juce::Point<int> positionOf (explore::MorphPoint p) const;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    void timerCallback() override;
    juce::Rectangle<float> square() const;
    explore::MorphPoint pointAt (juce::Point<float> position) const;

    ExploreEdits& explore;
    explore::MorphPoint point { 0.5, 0.5 };
    bool dragging = false;
    bool viewsBehind = false;
    int ticks = 0;
};
} // namespace lumo
