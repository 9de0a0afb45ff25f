/*
 * A square pad for morphing between four sounds. A press starts a morph through ExploreEdits; each
 * drag maps the pointer into the square as a point from 0 to 1 on both axes and sends it with
 * moveMorph, and release ends the morph. A timer polls pollSends while dragging or while sends are
 * held, and refreshes the store's views only every eighth tick while the drag has left them
 * behind. paint draws the square, its grid, the four corners with their names and the point, or a
 * hint when no corners are chosen.
 */
#include "views/MorphPad.h"

namespace lumo
{
namespace
{
    constexpr int pollMs = 5;
    constexpr int margin = 18;
    // Ordered top-left, top-right, bottom-left, bottom-right, matching the places used in paint.
    const juce::Colour cornerColours[] = { juce::Colour (0xFFE8A33D), juce::Colour (0xFF4FA3D9), juce::Colour (0xFF7BC67B),
                                           juce::Colour (0xFFD0679B) };
} // namespace

MorphPad::MorphPad (ExploreEdits& e) : explore (e)
{
    setTooltip ("Drag the point: the patch becomes a mix of the four sounds, each counting more the closer the point is to its corner");
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
}

MorphPad::~MorphPad()
{
    stopTimer();
    // A drag under way at destruction is ended, so the morph begun in mouseDown is always closed.
    if (dragging)
        explore.endMorph();
}

void MorphPad::cornersChanged() { repaint(); }

juce::Rectangle<float> MorphPad::square() const
{
    // The largest centred square that leaves margin on each side: a 300×200 pad gives a side of
    // 164.
    const auto side = (float) juce::jmax (0, juce::jmin (getWidth(), getHeight()) - 2 * margin);
    return juce::Rectangle<float> (side, side).withCentre (getLocalBounds().toFloat().getCentre());
}

explore::MorphPoint MorphPad::pointAt (juce::Point<float> p) const
{
    const auto s = square();
    // With no room to map into, the point keeps its last value.
    if (s.isEmpty())
        return point;
    // Positions outside the square clamp to its edges, so dragging past the rim keeps the point on
    // the rim.
    return { juce::jlimit (0.0, 1.0, (double) ((p.x - s.getX()) / s.getWidth())), juce::jlimit (0.0, 1.0, (double) ((p.y - s.getY()) / s.getHeight())) };
}

juce::Point<int> MorphPad::positionOf (explore::MorphPoint p) const
{
    const auto s = square();
    return { juce::roundToInt (s.getX() + p.x * s.getWidth()), juce::roundToInt (s.getY() + p.y * s.getHeight()) };
}

void MorphPad::paint (juce::Graphics& g)
{
    const auto s = square();
    const auto* corners = explore.getMorphCorners();
    // Diagonal gradient from the top-left corner's colour to the bottom-right's.
    g.setGradientFill (juce::ColourGradient (cornerColours[0].withAlpha (0.35f), s.getTopLeft(), cornerColours[3].withAlpha (0.35f), s.getBottomRight(), false));
    g.fillRoundedRectangle (s, 6.0f);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    for (int i = 1; i < 4; ++i)
    {
        g.drawHorizontalLine (juce::roundToInt (s.getY() + s.getHeight() * (float) i / 4.0f), s.getX(), s.getRight());
        g.drawVerticalLine (juce::roundToInt (s.getX() + s.getWidth() * (float) i / 4.0f), s.getY(), s.getBottom());
    }
    g.setColour (juce::Colours::grey);
    g.drawRoundedRectangle (s, 6.0f, 1.5f);

    // The corners' names, each in its corner's colour.
    const juce::Point<float> places[] = { s.getTopLeft(), s.getTopRight(), s.getBottomLeft(), s.getBottomRight() };
    g.setFont (13.0f);
    for (int c = 0; c < explore::numMorphCorners; ++c)
    {
        // Without chosen corners, the names read Sound 1 to Sound 4.
        const auto name = corners != nullptr ? (*corners)[(size_t) c].name : juce::String ("Sound ") + juce::String (c + 1);
        // Odd c is a right corner and c of 2 or more a bottom one. Right-hand boxes end at the
        // corner, and bottom boxes sit just below it rather than above.
        const bool right = c % 2 == 1, bottom = c >= 2;
        auto box = juce::Rectangle<float> (s.getWidth() / 2.0f - 8.0f, 16.0f)
                       .withPosition (right ? places[c].x - s.getWidth() / 2.0f + 8.0f : places[c].x, bottom ? places[c].y + 1.0f : places[c].y - 17.0f);
        g.setColour (cornerColours[c]);
        g.fillEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre (places[c]));
        g.drawText (name, box, right ? juce::Justification::centredRight : juce::Justification::centredLeft, true);
    }

    if (corners == nullptr)
    {
        g.setColour (juce::Colours::white.withAlpha (0.7f));
        g.drawFittedText ("Choose four sounds to morph between", s.reduced (20.0f).toNearestInt(), juce::Justification::centred, 2);
        return;
    }
    const auto p = positionOf (point).toFloat();
    g.setColour (juce::Colours::white);
    g.fillEllipse (juce::Rectangle<float> (14.0f, 14.0f).withCentre (p));
    g.setColour (juce::Colours::black);
    g.drawEllipse (juce::Rectangle<float> (14.0f, 14.0f).withCentre (p), 1.5f);
}

void MorphPad::mouseDown (const juce::MouseEvent& e)
{
    // If beginMorph refuses, dragging stays false and later drags and the release are ignored.
    if (! explore.beginMorph())
        return;
    dragging = true;
    startTimer (pollMs);
    // The press itself moves the point, so a click without a drag jumps there.
    mouseDrag (e);
}

void MorphPad::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;
    point = pointAt (e.position);
    explore.moveMorph (point);
    // The drag leaves the other views stale; timerCallback catches them up.
    viewsBehind = true;
    repaint();
}

void MorphPad::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;
    dragging = false;
    explore.endMorph(); // refreshes the views
    // endMorph has refreshed the views, so nothing is behind any more.
    viewsBehind = false;
}

void MorphPad::timerCallback()
{
    const bool holding = explore.pollSends();
    // The other pages follow the drag a few times a second, not at every mouse move.
    static constexpr int viewEvery = 8;
    // ticks advances only while views are behind, so the refresh falls on every eighth tick of a
    // drag.
    if (viewsBehind && ++ticks % viewEvery == 0)
    {
        explore.getEdits().getStore().refreshViews();
        viewsBehind = false;
    }
    // After release the timer keeps running while pollSends still reports holding, and stops once
    // neither holds.
    if (! holding && ! dragging)
        stopTimer();
}
} // namespace lumo
