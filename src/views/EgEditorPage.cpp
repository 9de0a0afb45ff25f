/*
 * Builds three envelope frames from a table of parameter indices and records the created controls
 * per envelope. resized then stacks one framed row per envelope: five knobs, with a switch to
 * their right. Table order gives the envelope number, and a noSwitch entry leaves that envelope's
 * switch pointer null.
 */
#include "views/EgEditorPage.h"

#include "catalogue/ValueDisplaySliders.h"
#include "views/ControlLayout.h"

namespace lumo
{
namespace
{
    constexpr int noSwitch = -1;

    struct EnvelopeParameters
    {
        const char* title;
        int attack, decay, sustain, release, slope, bassDelay;
    };

    // Each row gives the title, then the parameter indices of attack, decay, sustain, release,
    // slope and the Bass Delay switch.
    constexpr EnvelopeParameters envelopeParameters[EgEditorPage::numEnvelopes] = {
        { "Envelope Generator 1 (Amplifier)", 70, 71, 72, 73, 147, noSwitch },
        { "Envelope Generator 2 (Filter)", 75, 76, 77, 78, 148, 79 },
        { "Envelope Generator 3 (User-Assignable)", 80, 81, 82, 83, 149, 84 },
    };

    // One framed row per envelope, top to bottom.
    constexpr int margin = 4;
    constexpr int groupHeight = 150;
    // Frames are 156 apart: the second starts at 4 + 156 = 160, the third at 316.
    constexpr int groupPitch = groupHeight + 6;
    constexpr int knobLeft = 24, knobTop = 22, knobPitch = 104;
    constexpr int switchWidth = 140, switchHeight = 24;
} // namespace

EgEditorPage::EgEditorPage (PatchEdits& s) : SynthesisEditorPage (s, PatchViewSlot::egEditorPage)
{
    for (int n = 0; n < numEnvelopes; ++n)
    {
        const auto& p = envelopeParameters[n];
        auto& e = envelopes[(size_t) n];
        e.group = &controls.addGroup (p.title);
        // Attack, decay and release use EgSlider with fullScaleSeconds so their times show in
        // seconds; sustain and slope use the default knob.
        e.attack = &controls.knob<EgSlider> (p.attack, "Attack", fullScaleSeconds);
        e.decay = &controls.knob<EgSlider> (p.decay, "Decay", fullScaleSeconds);
        e.sustain = &controls.knob (p.sustain, "Sustain");
        e.release = &controls.knob<EgSlider> (p.release, "Release", fullScaleSeconds);
        e.slope = &controls.knob (p.slope, "Slope");
        if (p.bassDelay != noSwitch)
            e.bassDelay = &controls.toggle (p.bassDelay, "Bass Delay");
    }

    setSize (790, 500);
    attachToStore();
}

void EgEditorPage::resized()
{
    for (int n = 0; n < numEnvelopes; ++n)
    {
        const auto& e = envelopes[(size_t) n];
        const int top = margin + n * groupPitch;
        e.group->setBounds (margin, top, getWidth() - 2 * margin, groupHeight);
        placeKnobRow ({ e.attack, e.decay, e.sustain, e.release, e.slope }, knobLeft, top + knobTop, knobPitch);
        if (e.bassDelay != nullptr)
            e.bassDelay->setBounds (knobLeft + 5 * knobPitch + 16, top + knobTop + (CaptionedKnob::knobSize - switchHeight) / 2, switchWidth, switchHeight);
    }
}
} // namespace lumo
