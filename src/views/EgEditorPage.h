#pragma once

#include "views/SynthesisEditorPage.h"

#include <array>

namespace lumo
{
/** The three envelope generators: attack, decay, sustain, release and slope of each, and the
    "Bass Delay" switch of envelopes 2 and 3. Times show in seconds. */
class EgEditorPage final : public SynthesisEditorPage
{
public:
    static constexpr int numEnvelopes = 3;

    /** The time the top value of every attack, decay and release knob stands for. */
    static constexpr double fullScaleSeconds = 20.0;

    explicit EgEditorPage (PatchEdits& edits);

    void resized() override;

    struct Envelope
    {
        juce::GroupComponent* group = nullptr;
        CaptionedKnob* attack = nullptr;
        CaptionedKnob* decay = nullptr;
        CaptionedKnob* sustain = nullptr;
        CaptionedKnob* release = nullptr;
        CaptionedKnob* slope = nullptr;
        juce::ToggleButton* bassDelay = nullptr; // envelopes 2 and 3 only
    };

    /** Envelope 1, 2 or 3. */
    const Envelope& getEnvelope (int number) const { return envelopes.at ((size_t) number - 1); }

private:
    std::array<Envelope, numEnvelopes> envelopes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EgEditorPage)
};
} // namespace lumo
