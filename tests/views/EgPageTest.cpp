// The envelope page: what each control shows and sends.

#include "PageDriving.h"

#include "catalogue/ValueDisplaySliders.h"
#include "views/EgEditorPage.h"

using namespace lumo;
using namespace lumo::test;

namespace
{
// Drives the envelope editor page through an EditingRig. A value reported from the synth into the
// store must reach the right knob or switch without any frame being sent. A user edit must send
// exactly one change and also land in the edit buffer. knobCases pairs every knob of the three
// envelopes with the parameter index it owns, and the other tests check the slope's offset
// display, the switch only two envelopes have, the time read-out in seconds and the group titles.
// EgPage builds the page on the rig's edits, so the rig is declared first to be constructed before
// the page.
struct EgPage
{
    EditingRig rig;
    EgEditorPage page { rig.edits };
};

struct KnobCase
{
    int envelope;
    // This is a pointer to the CaptionedKnob pointer member of an Envelope, so one table row can
    // name the same knob in any of the three envelopes.
    CaptionedKnob* EgEditorPage::Envelope::*knob;
    int index;
    const char* caption;
};

// Every knob of the page, with the parameter it must send.
const KnobCase knobCases[] = {
    { 1, &EgEditorPage::Envelope::attack, 70, "Attack" },   { 1, &EgEditorPage::Envelope::decay, 71, "Decay" },
    { 1, &EgEditorPage::Envelope::sustain, 72, "Sustain" }, { 1, &EgEditorPage::Envelope::release, 73, "Release" },
    { 1, &EgEditorPage::Envelope::slope, 147, "Slope" },    { 2, &EgEditorPage::Envelope::attack, 75, "Attack" },
    { 2, &EgEditorPage::Envelope::decay, 76, "Decay" },     { 2, &EgEditorPage::Envelope::sustain, 77, "Sustain" },
    { 2, &EgEditorPage::Envelope::release, 78, "Release" }, { 2, &EgEditorPage::Envelope::slope, 148, "Slope" },
    { 3, &EgEditorPage::Envelope::attack, 80, "Attack" },   { 3, &EgEditorPage::Envelope::decay, 81, "Decay" },
    { 3, &EgEditorPage::Envelope::sustain, 82, "Sustain" }, { 3, &EgEditorPage::Envelope::release, 83, "Release" },
    { 3, &EgEditorPage::Envelope::slope, 149, "Slope" },
};

// In knobCases only the slope indexes, 147 to 149, are 147 or more, and those show the byte minus
// 64.
bool isSlope (int index) { return index >= 147; }
} // namespace

TEST (EgEditorPage, EveryKnobShowsAndSendsItsOwnParameter)
{
    EgPage p;
    for (const auto& c : knobCases)
    {
        SCOPED_TRACE (juce::String ("envelope ") + juce::String (c.envelope) + " " + c.caption);
        // The member pointer is applied to the numbered envelope and dereferenced to reach that
        // envelope's knob.
        auto& knob = *(p.page.getEnvelope (c.envelope).*c.knob);
        EXPECT_EQ (knob.caption.getText(), c.caption);

        // A stored value shows without being sent back.
        reportFromSynth (p.rig.store, c.index, 100);
        // Stored 100 shows as 36 on a slope, since 100 - 64 = 36, and as 100 on every other knob.
        EXPECT_EQ (knob.slider->getValue(), isSlope (c.index) ? 36.0 : 100.0);
        EXPECT_TRUE (p.rig.sentFrames().empty());

        // A slope moved to -20 sends -20 + 64 = 44, while the other knobs send the value as set.
        knob.slider->setValue (isSlope (c.index) ? -20.0 : 33.0, juce::sendNotificationSync);
        EXPECT_EQ (takeSentChanges (p.rig), (std::vector<ParameterChange> { { c.index, isSlope (c.index) ? 44 : 33 } }));
        EXPECT_EQ (p.rig.store.getEditBuffer().bytes[(size_t) c.index], isSlope (c.index) ? 44 : 33);
    }
}

TEST (EgEditorPage, SlopeShowsByteMinus64AndSendsControlPlus64)
{
    EgPage p;
    for (int n = 1; n <= 3; ++n)
    {
        // Slope indexes run 147, 148 and 149 for envelopes 1 to 3.
        const int index = 146 + n;
        auto& slope = *p.page.getEnvelope (n).slope->slider;
        EXPECT_EQ (slope.getMinimum(), -64.0);
        EXPECT_EQ (slope.getMaximum(), 63.0);

        // The two ends of the stored range, 0 and 127, map onto the slider's two ends, -64 and 63.
        reportFromSynth (p.rig.store, index, 0);
        EXPECT_EQ (slope.getValue(), -64.0);
        reportFromSynth (p.rig.store, index, 127);
        EXPECT_EQ (slope.getValue(), 63.0);

        slope.setValue (10.0, juce::sendNotificationSync);
        EXPECT_EQ (takeSentChanges (p.rig), (std::vector<ParameterChange> { { index, 74 } }));
    }
}

TEST (EgEditorPage, BassDelaySwitchesShowTheirByteAndSendBothWays)
{
    EgPage p;
    // Only envelopes 2 and 3 have the switch, so envelope 1's pointer is null.
    EXPECT_EQ (p.page.getEnvelope (1).bassDelay, nullptr) << "envelope 1 has no switch";

    for (auto [n, index] : { std::pair { 2, 79 }, std::pair { 3, 84 } })
    {
        auto& bassDelay = *p.page.getEnvelope (n).bassDelay;
        EXPECT_EQ (bassDelay.getButtonText(), "Bass Delay");

        reportFromSynth (p.rig.store, index, 1);
        EXPECT_TRUE (bassDelay.getToggleState());
        EXPECT_TRUE (p.rig.sentFrames().empty());

        // Each user click flips the state and sends the new value to the same index.
        clickLikeAUser (bassDelay);
        EXPECT_FALSE (bassDelay.getToggleState());
        EXPECT_EQ (takeSentChanges (p.rig), (std::vector<ParameterChange> { { index, 0 } }));

        clickLikeAUser (bassDelay);
        EXPECT_TRUE (bassDelay.getToggleState());
        EXPECT_EQ (takeSentChanges (p.rig), (std::vector<ParameterChange> { { index, 1 } }));

        reportFromSynth (p.rig.store, index, 0);
        EXPECT_FALSE (bassDelay.getToggleState());

        // A byte above the switch's range shows the default, off.
        reportFromSynth (p.rig.store, index, 1);
        reportFromSynth (p.rig.store, index, 5);
        EXPECT_FALSE (bassDelay.getToggleState());
    }
}

TEST (EgEditorPage, TimesShowInSeconds)
{
    EgPage p;
    const auto& envelope = p.page.getEnvelope (2);
    auto* release = dynamic_cast<EgSlider*> (envelope.release->slider.get());
    ASSERT_NE (release, nullptr);
    // The knob takes its scale from the page's constant, and the read-outs below depend on it.
    EXPECT_EQ (release->getFullScaleSeconds(), EgEditorPage::fullScaleSeconds);

    reportFromSynth (p.rig.store, 78, 127);
    EXPECT_EQ (release->getTextFromValue (release->getValue()), "20.00s");
    reportFromSynth (p.rig.store, 78, 8); // the init patch's release
    EXPECT_EQ (release->getTextFromValue (release->getValue()), "0.079s");

    // Sustain has no time; its knob shows the byte.
    EXPECT_EQ (dynamic_cast<EgSlider*> (envelope.sustain->slider.get()), nullptr);

    // Envelope titles as the panel names them.
    EXPECT_EQ (p.page.getEnvelope (1).group->getText(), "Envelope Generator 1 (Amplifier)");
    EXPECT_EQ (p.page.getEnvelope (2).group->getText(), "Envelope Generator 2 (Filter)");
    EXPECT_EQ (p.page.getEnvelope (3).group->getText(), "Envelope Generator 3 (User-Assignable)");
}
