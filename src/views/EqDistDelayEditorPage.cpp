/*
 * Builds the EQ, final level, formant, distortion and delay controls, registering each knob and
 * radio group in a lookup by its parameter index. It then places them once at fixed coordinates.
 * Layout reads every control back through the lookup, so each index placed must have been added
 * first. setDelaySyncMode later shows or hides the beat group and switches the delay frame between
 * its two widths.
 */
#include "views/EqDistDelayEditorPage.h"

#include "catalogue/ValueDisplaySliders.h"
#include "views/ControlLayout.h"

namespace lumo
{
namespace
{
    constexpr int lowFrequency = 190, lowGain = 191, midFrequency = 192, midQ = 193, midGain = 194,
                  highFrequency = 195, highGain = 196;
    constexpr int finalLevel = 188;
    // Formant indices are in display order, not numeric order. formantCaptions matches them
    // position by position, and both buildFormant and layOut rely on that order.
    constexpr int formantIndices[] = { 197, 198, 201, 199 };
    constexpr const char* formantCaptions[] = { "Formant\nMix", "Formant\nTune", "Modulation\nDepth", "Modulation\nSpeed" };
    constexpr int distortionMix = 185, distortionDrive = 186, distortionAlgorithm = 187, cornerFrequency = 189;
    // Delay knob indices are in display order; delayCaptions pairs with them by position.
    constexpr int delayIndices[] = { 163, 161, 162 };
    constexpr const char* delayCaptions[] = { "Delay\nMix", "Delay\nTime", "Delay\nFeedback" };
    constexpr int delayModeIndex = 160;

    const std::vector<RadioOption> cornerFrequencies = { { 0, "1kHz" }, { 1, "2kHz" }, { 2, "4kHz" }, { 3, "8kHz" } };
    const std::vector<RadioOption> delayModes = { { 0, "Stereo" }, { 1, "Ping Pong" } };
    // The synthesizer has a third sync mode that this program has no name for.
    const std::vector<RadioOption> syncModes = { { 0, "Internal" }, { 1, "MIDI Clock" }, { 2, "Mode 2" } };

    // Values run from 0 to 13 in the order of the names, so a stored beat value is the index of
    // its name.
    std::vector<RadioOption> beatOptions()
    {
        static const char* const names[] = { "1/64", "1/48", "1/32", "1/24", "1/16", "1/12", "3/32",
                                              "1/8",  "1/6",  "3/16", "1/4",  "1/3",  "3/8",  "1/2" };
        std::vector<RadioOption> options;
        for (int value = 0; value < (int) std::size (names); ++value)
            options.push_back ({ value, names[value] });
        return options;
    }

    // Layout: EQ and final level on top, formant and distortion below, the delay at the bottom.
    constexpr int frameX = 4;
    // Tops of the EQ row and of the formant and distortion row; the delay row starts at delayY,
    // 320.
    constexpr int rowTop[] = { 0, 160 };
    constexpr int rowHeight = 152;
    constexpr int inset = 8, knobTop = 22, captionTop = 16;
    // Knobs go cellWidth (88) apart, so neighbouring cells touch with no gap.
    constexpr int knobPitch = CaptionedKnob::cellWidth;
    constexpr int columnWidth = 96, buttonHeight = 20;

    // A knob that shows names ("Hard Bitcrusher") gets a wider text box than a number needs;
    // the knob itself stays where it was placed.
    void widenForNames (CaptionedKnob& knob)
    {
        // The slider grows 10 pixels on each side around its centre, and the text box takes the
        // new width less 4. An 80-wide knob becomes 100 wide with a 96-wide box. This must run
        // after the knob is placed, since place resets the slider's bounds.
        constexpr int extra = 10;
        auto& slider = *knob.slider;
        slider.setBounds (slider.getBounds().expanded (extra, 0));
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, slider.getWidth() - 4, slider.getTextBoxHeight());
    }
} // namespace

EqDistDelayEditorPage::EqDistDelayEditorPage (PatchEdits& s) : SynthesisEditorPage (s, PatchViewSlot::eqDistDelayEditorPage)
{
    buildEq();
    buildFormant();
    buildDistortion();
    buildDelay();
    // layOut looks every control up by index, so it must follow all four builders.
    layOut();
    attachToStore();
}

void EqDistDelayEditorPage::buildEq()
{
    eqGroup = &controls.addGroup ("Shelving EQ Module");
    lookup.add (lowFrequency, controls.knob<EqLowSlider> (lowFrequency, "Low Shelf\nFrequency"));
    lookup.add (lowGain, controls.knob (lowGain, "Low Shelf\nGain"));
    lookup.add (midFrequency, controls.knob<EqMidSlider> (midFrequency, "Mid Peak\nFrequency"));
    lookup.add (midGain, controls.knob (midGain, "Mid Peak\nGain"));
    lookup.add (midQ, controls.knob<EqMidQSlider> (midQ, "Mid Peak\nQ Factor"));
    lookup.add (highFrequency, controls.knob<EqHighSlider> (highFrequency, "High Shelf\nFrequency"));
    lookup.add (highGain, controls.knob (highGain, "High Shelf\nGain"));

    // lookup.add returns the knob it registers, so the tooltip goes on that same control.
    auto& level = lookup.add (finalLevel, controls.knob (finalLevel, "Final Level"));
    level.slider->setTooltip ("Final (post-fx) Level\nUse to equalize patch levels");
}

void EqDistDelayEditorPage::buildFormant()
{
    formantGroup = &controls.addGroup ("Formant Filter Module");
    for (size_t i = 0; i < std::size (formantIndices); ++i)
        lookup.add (formantIndices[i], controls.knob (formantIndices[i], formantCaptions[i]));
}

void EqDistDelayEditorPage::buildDistortion()
{
    distortionGroup = &controls.addGroup ("Distortion Module");
    lookup.add (distortionMix, controls.knob (distortionMix, "Distortion\nMix"));
    lookup.add (distortionDrive, controls.knob (distortionDrive, "Distortion\nDrive"));
    lookup.add (distortionAlgorithm, controls.knob<DistAlgoSlider> (distortionAlgorithm, "Distortion\nAlgorithm"));
    lookup.add (cornerFrequency, controls.radio (cornerFrequency, cornerFrequencies, "Corner\nFrequency"));
}

void EqDistDelayEditorPage::buildDelay()
{
    delayGroup = &controls.addGroup ("Stereo Digital Delay Module");
    for (size_t i = 0; i < std::size (delayIndices); ++i)
        lookup.add (delayIndices[i], controls.knob (delayIndices[i], delayCaptions[i]));
    lookup.add (delayModeIndex, controls.radio (delayModeIndex, delayModes, "DDL Mode"));
    lookup.add (syncModeIndex, controls.radio (syncModeIndex, syncModes, "Delay Time\nSync Mode"));
    lookup.add (beatIndex, controls.radio (beatIndex, beatOptions(), "Delay Time MIDI Clock Beat"));
}

void EqDistDelayEditorPage::layOut()
{
    // EQ, then the final level on its own.
    eqGroup->setBounds (frameX, rowTop[0], 7 * knobPitch + 2 * inset, rowHeight);
    // The EQ frame holds seven cells plus an inset on each side: 7 * 88 + 16 = 632 wide. The first
    // knob starts at 4 + 8 + 4 = 16, so its caption begins at the inset, x = 12.
    placeKnobRow (lookup.knobsOf ({ lowFrequency, lowGain, midFrequency, midGain, midQ, highFrequency, highGain }),
                  frameX + inset + CaptionedKnob::captionInset, rowTop[0] + knobTop, knobPitch);
    // The final level goes 40 pixels right of the EQ frame's right edge: 636 + 40 = 676.
    lookup.knob (finalLevel).place (eqGroup->getRight() + 40, rowTop[0] + knobTop);

    // The formant frame is 4 * 88 + 16 = 368 wide.
    formantGroup->setBounds (frameX, rowTop[1], 4 * knobPitch + 2 * inset, rowHeight);
    placeKnobRow (lookup.knobsOf (formantIndices), frameX + inset + CaptionedKnob::captionInset, rowTop[1] + knobTop, knobPitch);

    const int distortionX = formantGroup->getRight() + 4;
    // The distortion frame starts at 4 + 368 + 4 = 376 and reaches the right edge of the wide
    // delay frame, so it is 4 + 782 - 376 = 410 wide.
    distortionGroup->setBounds (distortionX, rowTop[1], delayX + delayWidthWithBeats - distortionX, rowHeight);
    placeKnobRow (lookup.knobsOf ({ distortionMix, distortionDrive, distortionAlgorithm }),
                  distortionX + inset + CaptionedKnob::captionInset, rowTop[1] + knobTop, knobPitch);
    // This comes after placeKnobRow, because placing the knob would undo the widening.
    widenForNames (lookup.knob (distortionAlgorithm));
    // The corner frequency buttons stack in one column right of the three knobs, at 376 + 8 + 264
    // + 12 = 660, under a 36-high caption. A gap of 0 puts the buttons edge to edge.
    placeRadioGroup (lookup.radioGroup (cornerFrequency), distortionX + inset + 3 * knobPitch + 12, rowTop[1] + captionTop,
                     1, columnWidth, buttonHeight, 36, 0);

    // The delay: knobs and the two mode columns in the narrow frame, the beats to their right.
    placeKnobRow (lookup.knobsOf (delayIndices), delayX + inset + CaptionedKnob::captionInset, delayY + knobTop, knobPitch);
    // The mode columns start right of the three delay knobs, at 4 + 8 + 264 + 8 = 284.
    const int modeX = delayX + inset + 3 * knobPitch + 8;
    placeRadioGroup (lookup.radioGroup (delayModeIndex), modeX, delayY + captionTop, 1, columnWidth - 4, buttonHeight, 36, 0);
    // The sync column sits one columnWidth (96) further right; each column is 92 wide, leaving 4
    // pixels between them.
    placeRadioGroup (lookup.radioGroup (syncModeIndex), modeX + columnWidth, delayY + captionTop, 1, columnWidth - 4, buttonHeight, 36, 0);

    // The beats start 8 pixels past the narrow frame's right edge, at 4 + 476 + 8 = 488, so only
    // the wide frame encloses them.
    const int beatsX = delayX + delayWidthWithoutBeats + 8;
    // The 14 beats fill 5 columns in rows of 5, 5 and 4. The caption is 5 * 56 + 4 * 2 = 288 wide,
    // ending at 776, inside the 786 right edge of the wide frame.
    placeRadioGroup (lookup.radioGroup (beatIndex), beatsX, delayY + captionTop, 5, 56, buttonHeight, 22, 2);
}

void EqDistDelayEditorPage::setDelaySyncMode (Byte mode)
{
    // Only mode 1, the MIDI Clock option of syncModes, shows the beats; modes 0 and 2 hide them.
    const bool clocked = mode == 1;
    lookup.radioGroup (beatIndex).setVisible (clocked); // with its label
    // The frame width swaps between 476 and 782, which keeps the shown beats, from x 488 to 776,
    // inside the frame.
    delayGroup->setBounds (delayX, delayY, clocked ? delayWidthWithBeats : delayWidthWithoutBeats, delayHeight);
}
} // namespace lumo
