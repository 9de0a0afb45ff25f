#pragma once

#include "views/ControlLookup.h"
#include "views/SynthesisEditorPage.h"

namespace lumo
{
/** The phaser, the modulated delay effects (flanger, comb, chorus, doubler) and the reverb. */
class PhaserChorusReverbEditorPage final : public SynthesisEditorPage
{
public:
    explicit PhaserChorusReverbEditorPage (PatchEdits& edits);

    CaptionedKnob& getKnob (int index) const { return lookup.knob (index); }
    RadioButtons& getRadioGroup (int index) const { return lookup.radioGroup (index); }

private:
    void layOut();

    ControlLookup lookup;
    juce::GroupComponent* phaserGroup = nullptr;
    juce::GroupComponent* modulatedDelayGroup = nullptr;
    juce::GroupComponent* reverbGroup = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PhaserChorusReverbEditorPage)
};
} // namespace lumo
