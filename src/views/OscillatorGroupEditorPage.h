#pragma once

#include "views/ControlLookup.h"
#include "views/SynthesisEditorPage.h"
#include "views/WaveScope.h"
#include "views/WaveScopeSheet.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace lumo
{
/** The editor page of the patch's sound sources: oscillator groups 1 and 2 with their levels,
    tuning, sub oscillators and wavetables (each with a picture of the selected wave), hard
    sync, and, while the patch plays the hypersaw voice, the hypersaw controls in place of most
    of group 1 and all of group 2. */
class OscillatorGroupEditorPage final : public SynthesisEditorPage
{
public:
    static constexpr int numGroups = 2;

    explicit OscillatorGroupEditorPage (PatchEdits& edits);
    ~OscillatorGroupEditorPage() override;

    void paint (juce::Graphics& g) override;

    // PatchView
    void updateFromParameter (int index, Byte value) override;
    void setHypersawLayout (bool on) override;
    void setAuxiliaryCaption (bool ringModulator) override;

    /** The previous and next buttons of a group (0 or 1): one wave back or on, wrapping around
        the ends of the wavetable. */
    void stepWave (int group, int step);

    // Controls, for tests ------------------------------------------------------------------------
    /** The knob or slider bound to a parameter index. */
    CaptionedKnob& knobFor (int index) const { return lookup.knob (index); }
    /** The seventh knob of group 2, which stands for no parameter. */
    CaptionedKnob& unusedKnob() const noexcept { return *unused; }
    juce::ToggleButton& getHardSyncButton() const noexcept { return *hardSync; }
    juce::Label& getHardSyncLabel() const noexcept { return *hardSyncLabel; }
    juce::ToggleButton& getHypersawSubOscillatorButton() const noexcept { return *hypersawSubOscillator; }
    juce::Label& getHypersawSubOscillatorLabel() const noexcept { return *hypersawSubOscillatorLabel; }
    juce::GroupComponent& getGroupFrame (int group) const noexcept { return *groups[(size_t) group].frame; }
    RadioButtons& getTuningButtons (int group) const noexcept { return *groups[(size_t) group].tuning; }
    RadioButtons& getShapeButtons (int group) const noexcept { return *groups[(size_t) group].shape; }
    WaveScope& getScope (int group) const noexcept { return *groups[(size_t) group].scope; }
    juce::TextButton& getPreviousButton (int group) const noexcept { return *groups[(size_t) group].previous; }
    juce::TextButton& getNextButton (int group) const noexcept { return *groups[(size_t) group].next; }
    int getPackedSubOscillator (int group) const noexcept { return groups[(size_t) group].packedSubOscillator; }
    WaveScopeSheet& getWaveSheet() noexcept { return waveSheet; }
    bool isHypersawLayout() const noexcept { return hypersawLayout; }

private:
    /** What one oscillator group shows, beyond its knobs. */
    struct Group
    {
        int subOscillatorIndex = 0, wavetableIndex = 0, positionIndex = 0;

        juce::GroupComponent* frame = nullptr;
        std::vector<CaptionedKnob*> knobs; // in the order they stand in the group's first row
        CaptionedKnob* detune = nullptr;   // sub oscillator detune
        RadioButtons* tuning = nullptr;
        juce::Label* rootModeLabel = nullptr;
        juce::Label* subModeLabel = nullptr;
        RadioButtons* shape = nullptr;
        CaptionedKnob* wavetable = nullptr;
        CaptionedKnob* position = nullptr;
        std::unique_ptr<WaveScope> scope;
        juce::Label* scopeLabel = nullptr;
        std::unique_ptr<juce::TextButton> previous, next;

        /** The last sub oscillator byte shown or sent: bits 0-1 tuning, bit 2 shape. */
        int packedSubOscillator = 0;

        /** Every component of the group, for showing or hiding it whole. */
        std::vector<juce::Component*> components() const;
    };

    void buildGroup1();
    void buildGroup2();
    void buildHypersawControls();
    void buildSubOscillator (Group& group);
    void buildWaveControls (Group& group);
    void layOutNormal();
    void layOutHypersaw();

    void showSubOscillator (Group& group, int packed);
    void sendSubOscillator (Group& group, int packed);
    void showWavetable (Group& group, int wavetable);
    void showPosition (Group& group, int position);
    void changeWavetable (Group& group, int wavetable);
    void changePosition (Group& group, int position);
    void switchHardSync (bool on);
    void showWaveInScope (Group& group, int position);
    int selectedWavetable (const Group& group) const;

    // The sheet outlives the scopes that cut cells from it.
    WaveScopeSheet waveSheet;
    std::array<Group, numGroups> groups;
    ControlLookup lookup;
    CaptionedKnob* unused = nullptr;
    juce::ToggleButton* hardSync = nullptr;
    juce::Label* hardSyncLabel = nullptr;
    std::array<CaptionedKnob*, 2> hypersawKnobs {};
    juce::ToggleButton* hypersawSubOscillator = nullptr;
    juce::Label* hypersawSubOscillatorLabel = nullptr;
    bool hypersawLayout = false;

    JUCE_DECLARE_NON_COPYABLE (OscillatorGroupEditorPage)
};
} // namespace lumo
