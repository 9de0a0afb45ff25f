/*
 * Builds the page for the two filters, their balance and the amplifier, then places every control
 * at fixed pixel positions. Each control is created through the shared control builder and also
 * registered in lookup under its parameter index, so layOut and the getters can find it again by
 * that index. The filter sections also keep direct pointers to their frame, type buttons and
 * knobs. setDualFilterMode switches filter 2 and the balance and leaves filter 1 and the amplifier
 * alone.
 */
#include "views/FilterAmpEditorPage.h"

#include "views/ControlLayout.h"

namespace lumo
{
namespace
{
    constexpr int typeIndex[] = { 50, 65 };
    // Each row lists one filter's knob parameters in knobCaptions order, so knob k of either
    // filter gets caption k.
    constexpr int knobIndices[][FilterAmpEditorPage::knobsPerFilter] = { { 52, 53, 56, 57, 54, 55, 58, 59 },
                                                                         { 66, 67, 85, 86, 68, 69, 87, 88 } };
    constexpr const char* knobCaptions[FilterAmpEditorPage::knobsPerFilter] = {
        "Cutoff\nFrequency", "Resonance", "LFO2 to\nFrequency", "LFO3 to\nFrequency",
        "EG1 to\nFrequency", "EG2 to\nFrequency", "Key Follow\nKey", "Key Follow\nAmount"
    };
    constexpr const char* groupTitles[] = { "State Variable Filter 1", "State Variable Filter 2 (Dual Filter Mode only)" };

    // The type value: bit 0 set is 4 poles; value / 2 is low-pass, band-pass, high-pass.
    const std::vector<RadioOption> filterTypes = { { 0, "2 Pole LPF" }, { 2, "2 Pole BPF" }, { 4, "2 Pole HPF" },
                                                   { 1, "4 Pole LPF" }, { 3, "4 Pole BPF" }, { 5, "4 Pole HPF" } };

    constexpr int limiterIndex = 61, panIndex = 62, lfo1ToAmpIndex = 63, lfo2ToPanIndex = 64;

    // Layout: one frame per filter across the page, the balance and the amplifier below them.
    constexpr int frameX = 4, frameWidth = 782;
    // The second frame starts 4 pixels below the first frame's bottom at 154. The bottom row at
    // 318 leaves a further 6 pixels.
    constexpr int filterTop[] = { 0, 158 };
    constexpr int rowHeight = 154;
    constexpr int bottomTop = 318, bottomHeight = 152;
    constexpr int inset = 8;                 // from a frame's left edge to its first control
    constexpr int captionTop = 16;           // below a frame's top edge: radio captions
    constexpr int knobTop = 22;              // below a frame's top edge: knobs
    constexpr int buttonWidth = 96, buttonHeight = 19;
    constexpr int knobPitch = 83;            // captions overlap their neighbours' empty margins only
    constexpr float dimmed = 0.4f;
} // namespace

FilterAmpEditorPage::FilterAmpEditorPage (PatchEdits& s) : SynthesisEditorPage (s, PatchViewSlot::filterAmpEditorPage)
{
    // The build steps set the group and control pointers that layOut reads, so layOut must run
    // after all of them.
    buildFilter (0);
    buildFilter (1);
    buildBalance();
    buildAmplifier();
    layOut();
    attachToStore();
}

void FilterAmpEditorPage::buildFilter (int filter)
{
    auto& section = filters[(size_t) filter];
    section.group = &controls.addGroup (groupTitles[filter]);
    // The type group is kept in the section as well as in lookup, because setDualFilterMode hides
    // filter 2's buttons through the section.
    section.type = &lookup.add (typeIndex[filter], controls.radio (typeIndex[filter], filterTypes, "Filter Type"));
    for (int k = 0; k < knobsPerFilter; ++k)
        section.knobs.push_back (&lookup.add (knobIndices[filter][k], controls.knob (knobIndices[filter][k], knobCaptions[k])));
}

void FilterAmpEditorPage::buildBalance()
{
    balanceGroup = &controls.addGroup ("Filter Balance");
    lookup.add (balanceIndex, controls.knob (balanceIndex, "Filter\nBalance"));
    // The knob runs from filter 1 alone (fully left) to filter 2 alone (fully right).
    balanceEnds = { &controls.addLabel ("Filter 1", juce::Justification::centredRight),
                    &controls.addLabel ("Filter 2", juce::Justification::centredLeft) };
}

void FilterAmpEditorPage::buildAmplifier()
{
    amplifierGroup = &controls.addGroup ("Amplifier");
    lookup.add (limiterIndex, controls.radio (limiterIndex, { { 0, "Light" }, { 1, "Medium" }, { 2, "Heavy" } }, "Limiter Curve"));
    lookup.add (panIndex, controls.knob (panIndex, "Stereo Pan\n(pre-fx)"));
    lookup.add (lfo1ToAmpIndex, controls.knob (lfo1ToAmpIndex, "LFO1 to\nAmplifier"));
    lookup.add (lfo2ToPanIndex, controls.knob (lfo2ToPanIndex, "LFO2 to\nPan"));
}

void FilterAmpEditorPage::layOut()
{
    for (int filter = 0; filter < numFilters; ++filter)
    {
        auto& section = filters[(size_t) filter];
        const int top = filterTop[filter];
        section.group->setBounds (frameX, top, frameWidth, rowHeight);
        // One column of six 19-pixel type buttons under an 18-pixel caption. Starting 16 below the
        // frame top, they end at 16 + 18 + 6 × 19 = 148, inside the 154-pixel frame.
        placeRadioGroup (*section.type, frameX + inset, top + captionTop, 1, buttonWidth, buttonHeight, 18, 0);
        // The knobs start 4 pixels right of the type buttons, at x = 4 + 8 + 96 + 4 = 112. At a
        // pitch of 83 the eighth knob starts at 693, short of the frame's right edge at 786.
        placeKnobRow (section.knobs, frameX + inset + buttonWidth + 4, top + knobTop, knobPitch);
    }

    const int knobY = bottomTop + knobTop;
    balanceGroup->setBounds (frameX, bottomTop, 240, bottomHeight);
    // The left label spans 12 to 76, the knob sits at 82 and the right label spans 168 to 232, all
    // inside the 240-wide balance frame.
    balanceEnds[0]->setBounds (frameX + inset, knobY + 28, 64, 24);
    lookup.knob (balanceIndex).place (frameX + inset + 70, knobY);
    balanceEnds[1]->setBounds (frameX + inset + 156, knobY + 28, 64, 24);

    const int ampX = frameX + 244;
    // Starts 4 pixels after the balance frame's right edge, at 248, and ends at 786, in line with
    // the filter frames above.
    amplifierGroup->setBounds (ampX, bottomTop, frameWidth - 244, bottomHeight);
    placeRadioGroup (lookup.radioGroup (limiterIndex), ampX + inset, bottomTop + captionTop, 1, buttonWidth, 22, 18, 0);
    placeKnobRow (lookup.knobsOf ({ panIndex, lfo1ToAmpIndex, lfo2ToPanIndex }), ampX + inset + buttonWidth + 16, knobY, 96);
}

void FilterAmpEditorPage::setDualFilterMode (bool on)
{
    auto& second = filters[1];
    // Only the frames stay visible, dimmed to 0.4 alpha. Filter 2's type buttons and knobs, the
    // balance knob and its end labels are hidden outright.
    second.group->setAlpha (on ? 1.0f : dimmed);
    second.type->setVisible (on);
    for (auto* knob : second.knobs)
        knob->setVisible (on);

    balanceGroup->setAlpha (on ? 1.0f : dimmed);
    lookup.knob (balanceIndex).setVisible (on);
    for (auto* label : balanceEnds)
        label->setVisible (on);
}
} // namespace lumo
