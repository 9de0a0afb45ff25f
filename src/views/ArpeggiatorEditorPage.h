#pragma once

#include "views/ControlLookup.h"
#include "views/SynthesisEditorPage.h"

namespace lumo
{
/** The patch's arpeggiator: on/off, mode, octave range, tempo, pattern and note length, and the
    MIDI clock sync with its beat ratio (shown only while synced). The arpeggiator and the
    monophonic key mode exclude each other: switching it on first sets polyphonic key mode, and
    choosing monophonic key mode elsewhere shows it off. */
class ArpeggiatorEditorPage final : public SynthesisEditorPage
{
public:
    static constexpr int switchIndex = 11, modeIndex = 12, rangeIndex = 13, clockSyncIndex = 17, beatIndex = 18;
    static constexpr int keyModeIndex = 19;

    explicit ArpeggiatorEditorPage (PatchEdits& edits);

    void setClockSyncEnabled (bool on) override;
    void switchOffArpeggiator() override;

    juce::ToggleButton& getSwitch() noexcept { return *arpeggiatorSwitch; }
    juce::ToggleButton& getClockSyncSwitch() noexcept { return *clockSyncSwitch; }
    CaptionedKnob& getKnob (int index) const { return lookup.knob (index); }
    RadioButtons& getRadioGroup (int index) const { return lookup.radioGroup (index); }

private:
    void switchEdited (int value);
    void layOut();

    ControlLookup lookup;
    juce::GroupComponent* group = nullptr;
    juce::ToggleButton* arpeggiatorSwitch = nullptr;
    juce::ToggleButton* clockSyncSwitch = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArpeggiatorEditorPage)
};
} // namespace lumo
