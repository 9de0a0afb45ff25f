#pragma once

#include "views/SynthesisEditorPage.h"

#include <array>

namespace lumo
{
/** The three LFOs: shape, rate, the delay of LFO 1 and the decay of LFO 2, the operating mode
    and the clock (the LFO's own rate or a division of the MIDI clock) of each. */
class LfoEditorPage final : public SynthesisEditorPage
{
public:
    static constexpr int numLfos = 3;

    /** The times the top values of the LFO 1 delay and LFO 2 decay knobs stand for. */
    static constexpr double delayFullScaleSeconds = 10.0;
    static constexpr double decayFullScaleSeconds = 10.0;

    explicit LfoEditorPage (PatchEdits& edits);

    void resized() override;

    struct Lfo
    {
        juce::GroupComponent* group = nullptr;
        CaptionedKnob* shape = nullptr;
        CaptionedKnob* rate = nullptr;
        CaptionedKnob* time = nullptr; // LFO 1 delay, LFO 2 decay; none for LFO 3
        RadioButtons* mode = nullptr;
        RadioButtons* clock = nullptr;
    };

    /** LFO 1, 2 or 3. */
    const Lfo& getLfo (int number) const { return lfos.at ((size_t) number - 1); }

private:
    std::array<Lfo, numLfos> lfos;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoEditorPage)
};
} // namespace lumo
