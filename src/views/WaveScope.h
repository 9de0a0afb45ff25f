#pragma once

#include "views/WaveScopeSheet.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumo
{
/** A small picture of one wave, cut from the wave scope sheet.

    Choosing a wave never decodes the sheet by itself: until the sheet is decoded, the scope
    only remembers its wave. The first time it is painted (so: once its page is on screen) it
    asks for the sheet on the next turn of the message loop, after the paint, and from then on
    every wave it is given shows at once. Start-up therefore never pays for the sheet, however
    many waves the stored patch makes the scope show. */
class WaveScope final : public juce::ImageComponent, private juce::AsyncUpdater
{
public:
    explicit WaveScope (WaveScopeSheet& sheet);
    ~WaveScope() override;

    /** Shows a global wave number (brought into 0..4095). */
    void showWave (int globalWave);

    /** The wave chosen last, or -1 before any. */
    int getWave() const noexcept { return wave; }

    /** Whether the picture of the chosen wave is showing (false while the sheet waits). */
    bool isShowingWave() const noexcept { return shownCell == wave && wave >= 0; }

    /** The wave whose picture was painted last, or -1 while none has been. */
    int getPaintedWave() const noexcept { return paintedWave; }

    void paint (juce::Graphics& g) override;

private:
    void handleAsyncUpdate() override;
    void cutCell();

    WaveScopeSheet& sheet;
    int wave = -1;
    int shownCell = -1;
    int paintedWave = -1;
};
} // namespace lumo
