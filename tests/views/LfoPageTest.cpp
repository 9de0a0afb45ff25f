// The LFO page: knobs, operating modes and clock buttons, what they show and send.

#include "PageDriving.h"

#include "catalogue/ValueDisplaySliders.h"
#include "views/LfoEditorPage.h"

using namespace lumo;
using namespace lumo::test;

namespace
{
struct LfoPage
{
    EditingRig rig;
    LfoEditorPage page { rig.edits };
};

// The parameter index of an LFO's operating mode: LFO 1 is 96 and LFO 3 is 98, the number the
// out-of-range check below writes directly.
int modeIndexOf (int lfo) { return 95 + lfo; }
// The parameter index of an LFO's MIDI clock: LFO 1 is 99, LFO 2 is 100 and LFO 3 is 101.
int clockIndexOf (int lfo) { return 98 + lfo; }

/** The buttons of a group that are lit. */
std::vector<juce::ToggleButton*> litButtons (const RadioButtons& group)
{
    // Keeps the buttons in the group's own order. Two results compare equal only when the same
    // buttons are lit, so an empty vector means no button is lit.
    std::vector<juce::ToggleButton*> lit;
    for (auto& button : group.buttons)
        if (button->getToggleState())
            lit.push_back (button.get());
    return lit;
}
} // namespace

// For each of the three LFOs, every clock value from 0 to 12 reported by the synth must light
// exactly one button, the one captioned captions[value]. Clicking that button must send the value
// back, whether that value is already stored or not.
TEST (LfoEditorPage, EveryClockButtonSendsTheValueUnderWhichItLights)
{
    // Indexed by stored value. Value 0 is the internal clock, so it comes first here even though
    // its button comes last in the group's values.
    const juce::StringArray captions { "Internal LFO Clock", "1/16", "1/12", "3/32", "1/8", "1/6", "3/16",
                                       "1/4", "1/3", "3/8", "1/2", "1/1", "2/1" };
    LfoPage p;
    for (int lfo = 1; lfo <= 3; ++lfo)
    {
        const auto& clock = *p.page.getLfo (lfo).clock;
        EXPECT_EQ (clock.caption.getText(), "MIDI Clock");
        // The group lists value 0 last, so button order and value order differ. For example, value
        // 1 is the first button ("1/16") and value 0 is the thirteenth.
        EXPECT_EQ (clock.values, (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0 }));

        for (int value = 0; value <= 12; ++value)
        {
            SCOPED_TRACE ("LFO " + std::to_string (lfo) + ", clock " + std::to_string (value));
            // A value coming from the synth must only relight the buttons. The empty sent frames
            // checked below show that it is not echoed back.
            reportFromSynth (p.rig.store, clockIndexOf (lfo), value);
            const auto lit = litButtons (clock);
            ASSERT_EQ (lit.size(), 1u);
            EXPECT_EQ (lit[0]->getButtonText(), captions[value]);
            EXPECT_TRUE (p.rig.sentFrames().empty());

            // Clicking the lit button sends the value that lit it; so does clicking it from
            // another value.
            clickLikeAUser (*lit[0]);
            // takeSentChanges empties the record of what was sent, so each check sees only the
            // click just before it.
            EXPECT_EQ (takeSentChanges (p.rig), (std::vector<ParameterChange> { { clockIndexOf (lfo), value } }));
            // Moves the stored value away first: to 12 when value is 0, otherwise to 0. The second
            // click then starts from another value; for value 5 ("1/6") the store holds 0 when the
            // button is clicked.
            reportFromSynth (p.rig.store, clockIndexOf (lfo), value == 0 ? 12 : 0);
            clickLikeAUser (*lit[0]);
            EXPECT_EQ (takeSentChanges (p.rig), (std::vector<ParameterChange> { { clockIndexOf (lfo), value } }));
            // The clicked value lands in the store, so the same single button is lit again.
            EXPECT_EQ (litButtons (clock), lit);
        }
    }
}

// LFOs 1 and 2 offer five modes and LFO 3 only the first three. Each mode's button must carry its
// caption, send its value and become the only lit button. A stored value beyond LFO 3's range
// lights its default button but leaves the stored byte alone.
TEST (LfoEditorPage, OperatingModesByValueAndAnOutOfRangeModeShowsTheDefault)
{
    LfoPage p;
    const juce::StringArray captions { "Mono/Free", "Random Phase", "Polyphonic", "Dual Quadrature", "Dual Antiphase" };
    for (int lfo = 1; lfo <= 3; ++lfo)
    {
        const auto& mode = *p.page.getLfo (lfo).mode;
        // LFO 3 offers three modes; the others offer all five captions.
        const int count = lfo == 3 ? 3 : 5;
        EXPECT_EQ (mode.caption.getText(), "Operating Mode");
        ASSERT_EQ (mode.values.size(), (size_t) count);
        for (int value = 0; value < count; ++value)
        {
            EXPECT_EQ (mode.values[(size_t) value], value);
            // Finds the button by value, not by position, so the check below ties value, caption
            // and button together.
            auto& button = *mode.buttonFor (value);
            EXPECT_EQ (button.getButtonText(), captions[value]);
            clickLikeAUser (button);
            EXPECT_EQ (takeSentChanges (p.rig), (std::vector<ParameterChange> { { modeIndexOf (lfo), value } }));
            EXPECT_EQ (litButtons (mode), std::vector<juce::ToggleButton*> { &button });
        }
    }

    // LFO 3 has three modes: a stored 4 shows its default, the first mode; the byte stays.
    const auto& mode3 = *p.page.getLfo (3).mode;
    // Stores 2 first so that the later 4 has to move the light off a non-default button. Without
    // it, button 0 could be lit from before and the check would prove nothing.
    reportFromSynth (p.rig.store, 98, 2);
    reportFromSynth (p.rig.store, 98, 4);
    EXPECT_EQ (litButtons (mode3), std::vector<juce::ToggleButton*> { mode3.buttonFor (0) });
    // The page does not clamp what it stores; only what it shows falls back to the first mode.
    EXPECT_EQ (p.rig.store.getEditBuffer().bytes[98], 4);

    // LFO 1 takes 4.
    reportFromSynth (p.rig.store, 96, 4);
    // 96 is modeIndexOf (1). LFO 1 has five modes, so the same 4 lights its last button there.
    EXPECT_EQ (litButtons (*p.page.getLfo (1).mode), std::vector<juce::ToggleButton*> { p.page.getLfo (1).mode->buttonFor (4) });
}

// Each case picks one LFO and one of its knobs. It checks the caption, then the text shown for a
// stored value, then that moving the knob sends one change of its own parameter.
TEST (LfoEditorPage, KnobsShowAndSendTheirOwnParameters)
{
    LfoPage p;
    struct Case
    {
        int lfo;
        // A pointer to the member of LfoEditorPage::Lfo that holds the knob, so one table covers
        // shape, rate and time across the LFOs.
        CaptionedKnob* LfoEditorPage::Lfo::*knob;
        int index;
        const char* caption;
        // The raw value reported from the synth; text is what the knob must show for it.
        int stored;
        const char* text;
    };
    const Case cases[] = {
        { 1, &LfoEditorPage::Lfo::shape, 90, "Shape", 3, "S&H" },
        { 2, &LfoEditorPage::Lfo::shape, 91, "Shape", 127, "Blend 44" },
        { 3, &LfoEditorPage::Lfo::shape, 92, "Shape", 35, "WobDown" },
        { 1, &LfoEditorPage::Lfo::rate, 93, "Rate", 16, "1.7Hz" },
        { 2, &LfoEditorPage::Lfo::rate, 94, "Rate", 0, "0.1Hz" },
        { 3, &LfoEditorPage::Lfo::rate, 95, "Rate", 127, "12.8Hz" },
        { 1, &LfoEditorPage::Lfo::time, 102, "Delay", 127, "10.00s" },
        { 2, &LfoEditorPage::Lfo::time, 103, "Decay", 64, "2.540s" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        // Applies the member pointer to the chosen LFO, then dereferences the knob pointer stored
        // there.
        auto& knob = *(p.page.getLfo (c.lfo).*c.knob);
        EXPECT_EQ (knob.caption.getText(), c.caption);
        reportFromSynth (p.rig.store, c.index, c.stored);
        // Goes through the slider's own value-to-text conversion, so this checks what the knob
        // displays and not a separate table.
        EXPECT_EQ (knob.slider->getTextFromValue (knob.slider->getValue()), c.text);

        // Sets 50, or 51 when 50 is already stored. The value therefore always changes, and the
        // synchronous notification produces exactly one sent change.
        knob.slider->setValue (c.stored == 50 ? 51.0 : 50.0, juce::sendNotificationSync);
        EXPECT_EQ (takeSentChanges (p.rig), (std::vector<ParameterChange> { { c.index, c.stored == 50 ? 51 : 50 } }));
    }
    // LFO 3 has no time knob, so the table above has no time row for it.
    EXPECT_EQ (p.page.getLfo (3).time, nullptr) << "LFO 3 has neither delay nor decay";
    EXPECT_EQ (p.page.getLfo (1).group->getText(), "Low Frequency Oscillator 1");
    EXPECT_EQ (p.page.getLfo (3).group->getText(), "Low Frequency Oscillator 3");
}
