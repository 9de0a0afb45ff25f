#include "views/WaveScope.h"

namespace lumo
{
WaveScope::WaveScope (WaveScopeSheet& s) : sheet (s)
{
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
    // The cell's grey levels are the trace's coverage: white through that mask over black
    // gives the sheet's own greys.
    g.fillAll (juce::Colours::black);
    if (! isShowingWave())
    {
        // An empty screen with its zero line, for the moment until the sheet is there.
        g.setColour (juce::Colour (0xFF3E3E3E));
        g.fillRect (0, getHeight() / 2, getWidth(), 1);
        if (wave >= 0)
            triggerAsyncUpdate();
        return;
    }
    g.setColour (juce::Colours::white);
    const auto& cell = getImage();
    g.drawImageAt (cell, (getWidth() - cell.getWidth()) / 2, (getHeight() - cell.getHeight()) / 2, true);
    paintedWave = wave;
}

void WaveScope::handleAsyncUpdate() { cutCell(); }
} // namespace lumo
