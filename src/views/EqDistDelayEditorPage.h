#pragma once

#include "views/ControlLookup.h"
#include "views/SynthesisEditorPage.h"

namespace lumo
{
/** The shelving EQ, the final level, the formant filter, the distortion and the stereo delay.
    The delay's MIDI clock beats are shown only while its time follows MIDI clock, and its frame
    widens to hold them. */
class EqDistDelayEditorPage final : public SynthesisEditorPage
{
public:
    static constexpr int syncModeIndex = 165;
    static constexpr int beatIndex = 166;

    /** Where the delay frame stands: its width depends on the sync mode. */
    static constexpr int delayX = 4, delayY = 320, delayHeight = 152;
    static constexpr int delayWidthWithBeats = 782, delayWidthWithoutBeats = 476;

    explicit EqDistDelayEditorPage (PatchEdits& edits);

    void setDelaySyncMode (Byte mode) override;

    CaptionedKnob& getKnob (int index) const { return lookup.knob (index); }
    RadioButtons& getRadioGroup (int index) const { return lookup.radioGroup (index); }
    juce::GroupComponent& getDelayGroup() noexcept { return *delayGroup; }
    juce::Label& getBeatLabel() const { return lookup.radioGroup (beatIndex).caption; }

private:
    void buildEq();
    void buildFormant();
    void buildDistortion();
    void buildDelay();
    void layOut();

    ControlLookup lookup;
    juce::GroupComponent* eqGroup = nullptr;
    juce::GroupComponent* formantGroup = nullptr;
    juce::GroupComponent* distortionGroup = nullptr;
    juce::GroupComponent* delayGroup = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqDistDelayEditorPage)
};
} // namespace lumo
