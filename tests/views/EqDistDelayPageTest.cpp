// The EQ, formant, distortion and delay page: EQ gains in quarter steps, radio groups, the delay
// layout as the store drives it, and what out-of-range stored bytes show.

#include "SynthesisPageTestSupport.h"

#include "views/EqDistDelayEditorPage.h"

using namespace lumo;
using namespace lumo::test;

namespace
{
// Exercises the EQ, formant, distortion and delay page through an EditingRig, mostly via shared
// helpers that click every radio button or sweep every knob and check the index each one sends.
// The delay's beat buttons and label are shown only while the sync mode is 1 (MIDI Clock), and the
// delay group is widened then. These tests drive that from the store and from clicks, and check
// that the layout change sends nothing of its own. EQ gains map all 128 bytes onto quarter steps
// from -16 to 15.75, and stored bytes outside a control's range show that control's default.
// beatsShown checks the all-or-none rule and the label's visibility on every call.
struct EqDistDelayPage : ::testing::Test
{
    EditingRig rig;
    EqDistDelayEditorPage page { rig.edits };

    bool beatsShown()
    {
        // The count must be all 14 beat buttons or none, and a partial count means the layout was
        // only half updated.
        const int shown = visibleButtons (page.getRadioGroup (EqDistDelayEditorPage::beatIndex));
        EXPECT_TRUE (shown == 0 || shown == 14) << "the beats are partly shown";
        EXPECT_EQ (page.getBeatLabel().isVisible(), shown > 0);
        return shown > 0;
    }
};

// These are the indexes of the three EQ gain knobs: low shelf, mid peak and high shelf, as the
// captions in the knob sweep pair them.
constexpr int eqGains[] = { 191, 194, 196 };
} // namespace

TEST_F (EqDistDelayPage, EveryRadioButtonSendsItsOwnIndexAndValueAndLightsAlone)
{
    reportFromSynth (rig.store, 165, 1); // the beats are only there while the delay follows MIDI clock
    std::vector<RadioCase> cases { { 189, 0, "1kHz" },    { 189, 1, "2kHz" },       { 189, 2, "4kHz" },       { 189, 3, "8kHz" },
                                   { 160, 0, "Stereo" },  { 160, 1, "Ping Pong" },  { 165, 0, "Internal" },   { 165, 1, "MIDI Clock" },
                                   { 165, 2, "Mode 2" } };
    const char* const beats[] = { "1/64", "1/48", "1/32", "1/24", "1/16", "1/12", "3/32", "1/8", "1/6", "3/16", "1/4", "1/3", "3/8", "1/2" };
    // Beat cases for values 0 to 13 are appended in display order after the nine cases above.
    for (int value = 0; value < 14; ++value)
        cases.push_back ({ 166, value, beats[value] });
    // After the sync mode buttons ran, the beats must be shown again for their own clicks.
    checkRadioButtons (rig, page, { cases.begin(), cases.begin() + 9 });
    // The last sync mode case clicks Mode 2, which hides the beats, so mode 1 is reported again
    // before the beat cases run.
    reportFromSynth (rig.store, 165, 1);
    checkRadioButtons (rig, page, { cases.begin() + 9, cases.end() });
}

TEST_F (EqDistDelayPage, EveryKnobSendsItsOwnIndexOverItsWholeRange)
{
    checkKnobs (rig,
                page,
                { { 190, "Low Shelf\nFrequency" }, { 191, "Low Shelf\nGain" },      { 192, "Mid Peak\nFrequency" },
                  { 194, "Mid Peak\nGain" },        { 193, "Mid Peak\nQ Factor" },    { 195, "High Shelf\nFrequency" },
                  { 196, "High Shelf\nGain" },      { 188, "Final Level" },           { 197, "Formant\nMix" },
                  { 198, "Formant\nTune" },         { 201, "Modulation\nDepth" },     { 199, "Modulation\nSpeed" },
                  { 185, "Distortion\nMix" },       { 186, "Distortion\nDrive" },     { 187, "Distortion\nAlgorithm" },
                  { 163, "Delay\nMix" },            { 161, "Delay\nTime" },           { 162, "Delay\nFeedback" } });
    // Besides its caption, the final level knob carries a two-line tooltip.
    EXPECT_EQ (page.getKnob (188).slider->getTooltip(), "Final (post-fx) Level\nUse to equalize patch levels");
}

TEST_F (EqDistDelayPage, EqGainsShowEveryByteInQuarterDecibelsAndSendItBack)
{
    for (const int index : eqGains)
    {
        SCOPED_TRACE (index);
        auto& slider = *page.getKnob (index).slider;
        EXPECT_EQ (slider.getMinimum(), -16.0);
        EXPECT_EQ (slider.getMaximum(), 15.75);
        EXPECT_EQ (slider.getInterval(), 0.25);

        for (int stored = 0; stored < 128; ++stored)
        {
            reportFromSynth (rig.store, index, stored);
            // Byte 0 shows -16, byte 64 shows 0 and byte 127 shows 15.75. The ASSERT stops at the
            // first byte that is off.
            ASSERT_EQ (slider.getValue(), (stored - 64) * 0.25) << "stored " << stored;
        }

        // Every quarter step the user can reach goes out as its own byte.
        rig.clearSent();
        std::vector<ParameterChange> expected;
        for (int stored = 0; stored < 128; ++stored)
        {
            // Each step differs from the slider's current value, and from the 15.75 left by the
            // display sweep, so every byte from 0 to 127 goes out once, in order.
            slider.setValue ((stored - 64) * 0.25, juce::sendNotificationSync);
            expected.push_back ({ index, stored });
        }
        EXPECT_EQ (takeSentChanges (rig), expected);

        rig.clearSent();
        // -2.5 is ten quarter steps below zero, so it sends 64 - 10 = 54.
        slider.setValue (-2.5, juce::sendNotificationSync);
        EXPECT_EQ (takeSentChanges (rig), (std::vector<ParameterChange> { { index, 54 } }));
    }

    auto& slider = *page.getKnob (191).slider;
    // Gains show with two decimals at both ends and at zero.
    EXPECT_EQ (slider.getTextFromValue (-16.0), "-16.00");
    EXPECT_EQ (slider.getTextFromValue (0.0), "0.00");
    EXPECT_EQ (slider.getTextFromValue (15.75), "15.75");
}

TEST_F (EqDistDelayPage, DelaySyncModeFromTheStorePlacesTheDelayAndItsBeats)
{
    // The delay group has the same position and height in both layouts, 476 wide normally and 782
    // wide while the beats are shown.
    const juce::Rectangle<int> narrow (4, 320, 476, 152), wide (4, 320, 782, 152);
    EXPECT_FALSE (beatsShown()) << "the init patch's delay runs on its own time";
    EXPECT_EQ (page.getDelayGroup().getBounds(), narrow);

    for (const int mode : { 1, 2, 1, 0, 1, 3 })
    {
        SCOPED_TRACE (mode);
        // Setting the value through the store, as a synth report does, must move the layout, and
        // mode 3, out of range, lays out like mode 0.
        rig.store.setParameter (165, (Byte) mode, false);
        EXPECT_EQ (beatsShown(), mode == 1);
        EXPECT_EQ (page.getDelayGroup().getBounds(), mode == 1 ? wide : narrow);
    }
    // The count matches the six setParameter calls in the loop, one change each, so showing or
    // hiding the beats adds none.
    EXPECT_EQ (takeSentChanges (rig).size(), 6u) << "the layout itself sends nothing";
}

TEST_F (EqDistDelayPage, ClickingTheSyncModesChangesTheLayoutThroughTheStore)
{
    auto& modes = page.getRadioGroup (165);
    // A click goes to the store first, and the layout follows from the stored value just as it
    // does for a synth report.
    clickLikeAUser (*modes.buttonFor (1));
    EXPECT_TRUE (beatsShown());
    clickLikeAUser (*modes.buttonFor (2));
    EXPECT_FALSE (beatsShown());
    // Mode 2 keeps the narrow width.
    EXPECT_EQ (page.getDelayGroup().getWidth(), 476);
}

TEST_F (EqDistDelayPage, StoredBeatAndCornerFrequencyLightTheirButtons)
{
    reportFromSynth (rig.store, 166, 10);
    EXPECT_TRUE (page.getRadioGroup (166).buttonFor (10)->getToggleState());
    EXPECT_EQ (page.getRadioGroup (166).buttonFor (10)->getButtonText(), "1/4");
    reportFromSynth (rig.store, 189, 2);
    // litValues lists every lit button, so a one-element result also proves that no other button
    // is lit.
    EXPECT_EQ (litValues (page.getRadioGroup (189)), std::vector<int> { 2 });
    EXPECT_EQ (page.getRadioGroup (189).buttonFor (2)->getButtonText(), "4kHz");
}

TEST_F (EqDistDelayPage, OutOfRangeStoredBytesShowTheDefaults)
{
    struct RadioCase
    {
        int index, stored, shown;
    };
    // Defaults: corner frequency 2 (4kHz), delay mode 0, sync mode 0, beat 10 (1/4).
    for (const auto& c : { RadioCase { 189, 4, 2 }, RadioCase { 160, 2, 0 }, RadioCase { 165, 3, 0 }, RadioCase { 166, 14, 10 }, RadioCase { 166, 127, 10 } })
    {
        // The buttons cover corner frequency 0..3, delay mode 0..1, sync mode 0..2 and beat 0..13,
        // so each stored value here is one past the end or far beyond it.
        reportFromSynth (rig.store, c.index, c.stored);
        EXPECT_EQ (litValues (page.getRadioGroup (c.index)), std::vector<int> { c.shown }) << c.index << " = " << c.stored;
    }
    EXPECT_FALSE (beatsShown()) << "sync mode 3 is not MIDI clock";

    struct KnobCase
    {
        int index, stored;
        double shown;
    };
    // The formant mix stops at 63 (default 0); the algorithm at 4 (default 0).
    for (const auto& c : { KnobCase { 197, 64, 0.0 }, KnobCase { 197, 127, 0.0 }, KnobCase { 187, 5, 0.0 } })
    {
        // Here an out-of-range knob byte shows the knob's default instead of the clamped end that
        // a bare SliderAttachment shows.
        reportFromSynth (rig.store, c.index, c.stored);
        EXPECT_EQ (page.getKnob (c.index).slider->getValue(), c.shown) << c.index << " = " << c.stored;
    }
    reportFromSynth (rig.store, 187, 4);
    // Algorithm 4, the top of its range, shows as a name instead of a number.
    EXPECT_EQ (page.getKnob (187).slider->getTextFromValue (4.0), "Gnasher");
}

TEST_F (EqDistDelayPage, RendersReadablyInBothLayouts)
{
    // Each layout is rendered and checked under its own name.
    reportFromSynth (rig.store, 187, 3); // the longest algorithm name
    reportFromSynth (rig.store, 165, 0);
    renderAndCheck (page, "eq-dist-delay-internal-sync");
    reportFromSynth (rig.store, 165, 1);
    renderAndCheck (page, "eq-dist-delay-midi-clock");
}
