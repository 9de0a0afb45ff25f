/*
 * Builds the effects page as three stacked frames: the phaser, the modulated delay with its
 * effect-mode radio column, and the reverb. Each control is bound to one parameter index through
 * the shared controls and recorded in the ControlLookup, so layOut can find it again by index. The
 * knob tables serve both building and placing, so their order is the order on screen. The
 * constructor builds everything, lays it out, and attaches to the store last, so the first refresh
 * reaches finished controls.
 */
#include "views/PhaserChorusReverbEditorPage.h"

#include "views/ControlLayout.h"

namespace lumo
{
namespace
{
    struct KnobSpec
    {
        int index;
        const char* caption;
    };

    // Each group's knobs in the order they stand. Mixes first: an init patch has every effect
    // mixed out (mix 0), so that is where a user starts.
    constexpr KnobSpec phaserKnobs[] = { { 154, "Phaser\nMix" },          { 153, "Phaser\nFeedback" },
                                         { 151, "Modulation\nSpeed" },    { 152, "Modulation\nDepth" },
                                         { 155, "Modulation\nWaveshape" }, { 150, "Base\nFrequency" } };
    constexpr KnobSpec modulatedDelayKnobs[] = { { 175, "Effect\nMix" },        { 170, "Delay\nTime" },
                                                 { 172, "Modulation\nSpeed" }, { 173, "Effect\nFeedback" },
                                                 { 174, "Modulation\nDepth" } };
    constexpr KnobSpec reverbKnobs[] = { { 184, "Reverb\nMix" },     { 181, "Reverb\nTime" },     { 180, "Predelay\nTime" },
                                         { 182, "Reverb\nDamping" }, { 183, "Reverb\nDarkness" } };
    constexpr int effectModeIndex = 171;
    // Values 0 to 3 are the bytes stored under parameter 171 for each mode.
    const std::vector<RadioOption> effectModes = { { 0, "Flanger" }, { 1, "Comb" }, { 2, "Chorus" }, { 3, "Doubler" } };

    // Layout: one frame per effect, one above the other.
    constexpr int frameX = 4;
    // Rows start 158 apart and frames are 152 tall, which leaves a 6-pixel gap between frames.
    constexpr int rowTop[] = { 0, 158, 316 };
    constexpr int rowHeight = 152;
    constexpr int inset = 8, knobTop = 22, captionTop = 16;
    // Knobs sit one cell width apart, plus an 8-pixel gap.
    constexpr int knobPitch = CaptionedKnob::cellWidth + 8;
    constexpr int columnWidth = 100;

    // Pulls the parameter indices out of a table in table order, for lookup.knobsOf.
    template <size_t n>
    std::vector<int> indicesOf (const KnobSpec (&specs)[n])
    {
        std::vector<int> indices;
        for (const auto& spec : specs)
            indices.push_back (spec.index);
        return indices;
    }

    // Every frame as wide as the widest (the modulated delay's, with its mode column), so that
    // their right edges line up.
    constexpr int frameWidth = columnWidth + 8 + 5 * knobPitch - 8 + 2 * inset + 2 * CaptionedKnob::captionInset;
} // namespace

PhaserChorusReverbEditorPage::PhaserChorusReverbEditorPage (PatchEdits& s)
    : SynthesisEditorPage (s, PatchViewSlot::phaserChorusReverbEditorPage)
{
    // The generic lambda accepts any of the knob tables, whatever its length.
    auto addKnobs = [this] (const auto& specs) {
        for (const auto& spec : specs)
            lookup.add (spec.index, controls.knob (spec.index, spec.caption));
    };

    phaserGroup = &controls.addGroup ("6-Stage Phaser Module");
    addKnobs (phaserKnobs);

    modulatedDelayGroup = &controls.addGroup ("Modulated Delay Effects Module");
    // The mix knob is created first, then the mode radio, then the rest. Layout still puts the
    // radio in its own column on the left.
    lookup.add (modulatedDelayKnobs[0].index, controls.knob (modulatedDelayKnobs[0].index, modulatedDelayKnobs[0].caption));
    lookup.add (effectModeIndex, controls.radio (effectModeIndex, effectModes, "Effect Mode"));
    for (size_t i = 1; i < std::size (modulatedDelayKnobs); ++i)
        lookup.add (modulatedDelayKnobs[i].index, controls.knob (modulatedDelayKnobs[i].index, modulatedDelayKnobs[i].caption));

    reverbGroup = &controls.addGroup ("Reverberation Module");
    addKnobs (reverbKnobs);

    // Layout comes before attaching, so the refresh in attachToStore reaches placed controls.
    layOut();
    attachToStore();
}

void PhaserChorusReverbEditorPage::layOut()
{
    // The first knob sits inside the frame's inset and the knob's caption inset.
    const int firstKnobX = frameX + inset + CaptionedKnob::captionInset;

    phaserGroup->setBounds (frameX, rowTop[0], frameWidth, rowHeight);
    placeKnobRow (lookup.knobsOf (indicesOf (phaserKnobs)), firstKnobX, rowTop[0] + knobTop, knobPitch);

    // The effect mode decides what the knobs do, so it stands first.
    modulatedDelayGroup->setBounds (frameX, rowTop[1], frameWidth, rowHeight);
    placeRadioGroup (lookup.radioGroup (effectModeIndex), frameX + inset, rowTop[1] + captionTop, 1, columnWidth, 22, 20, 0);
    // This row is shifted right by the radio column's width plus an 8-pixel gap.
    placeKnobRow (lookup.knobsOf (indicesOf (modulatedDelayKnobs)), firstKnobX + columnWidth + 8, rowTop[1] + knobTop, knobPitch);

    reverbGroup->setBounds (frameX, rowTop[2], frameWidth, rowHeight);
    placeKnobRow (lookup.knobsOf (indicesOf (reverbKnobs)), firstKnobX, rowTop[2] + knobTop, knobPitch);
}
} // namespace lumo
