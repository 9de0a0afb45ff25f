#include "views/WaveScope.h"

namespace lumo
{
WaveScope::WaveScope (WaveScopeSheet& s) : sheet (s)
{
    setImagePlacement (juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
    setInterceptsMouseClicks (false, false);
}

WaveScope::~WaveScope() { cancelPendingUpdate(); }

void WaveScope::showWave (int globalWave)
{
    wave = juce::jlimit (0, WaveScopeSheet::numCells - 1, globalWave);
    if (sheet.isDecoded())
        cutCell();
    else
        repaint(); // the paint asks for the sheet, if this scope is on screen at all
}

void WaveScope::cutCell()
{
    if (wave < 0)
        return;
    setImage (sheet.cell (wave));
    shownCell = wave;
}

void WaveScope::paint (juce::Graphics& g)
{
    if (! isShowingWave())
    {
        // The sheet's screen colour until the wave can be cut.
        g.fillAll (juce::Colour (0xFF121212));
        if (wave >= 0)
            triggerAsyncUpdate();
        return;
    }
    juce::ImageComponent::paint (g);
}

void WaveScope::handleAsyncUpdate() { cutCell(); }
} // namespace lumo
