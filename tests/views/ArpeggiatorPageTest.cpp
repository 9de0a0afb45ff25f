// The arpeggiator page: the switch and the key mode exclude each other, clock sync shows the
// beat ratios, and out-of-range stored bytes show the defaults.

#include "SynthesisPageTestSupport.h"

#include "support/ScriptedInteraction.h"
#include "views/ArpeggiatorEditorPage.h"
#include "views/PatchEditorPage.h"

using namespace lumo;
using namespace lumo::test;

namespace
{
// Each test gets a fresh EditingRig, with the page attached to its edits.
struct ArpeggiatorPage : ::testing::Test
{
    EditingRig rig;
    ArpeggiatorEditorPage page { rig.edits };

    bool beatsShown()
    {
        // The beat group has nine buttons, one per ratio from 1/32 to 1/4. Any count other than
        // none or all nine counts as a failure.
        const int shown = visibleButtons (page.getRadioGroup (ArpeggiatorEditorPage::beatIndex));
        EXPECT_TRUE (shown == 0 || shown == 9) << "the beats are partly shown";
        return shown > 0;
    }
};
} // namespace

TEST_F (ArpeggiatorPage, EveryRadioButtonSendsItsOwnIndexAndValueAndLightsAlone)
{
    // Clock sync (17) is set from the synthesizer first, so that the beat buttons are visible for
    // the check.
    reportFromSynth (rig.store, 17, 1); // the beats are only there while synced
    // Each entry is a parameter index, a value and a button text. Index 12 is the mode, 13 the
    // range and 18 the beat. "Up + Down" sends 0, although it is listed last among the modes.
    checkRadioButtons (rig,
                       page,
                       { { 12, 1, "Up" },       { 12, 2, "Down" },      { 12, 3, "Chord" },     { 12, 4, "Random" },
                         { 12, 0, "Up + Down" }, { 13, 0, "1 Octave" },  { 13, 1, "2 Octaves" }, { 13, 2, "3 Octaves" },
                         { 18, 0, "1/32" },      { 18, 1, "1/24" },      { 18, 2, "1/16" },      { 18, 3, "1/12" },
                         { 18, 4, "3/32" },      { 18, 5, "1/8" },       { 18, 6, "1/6" },       { 18, 7, "3/16" },
                         { 18, 8, "1/4" } });
}

TEST_F (ArpeggiatorPage, EveryKnobSendsItsOwnIndexOverItsWholeRange)
{
    checkKnobs (rig, page, { { 14, "Tempo" }, { 16, "Pattern" }, { 15, "Note Length" } });
    // The pattern knob's range ends at 117, not at 127.
    EXPECT_EQ (page.getKnob (16).slider->getMaximum(), 117.0);
}

TEST_F (ArpeggiatorPage, SwitchingOnSetsPolyphonicKeyModeFirst)
{
    rig.store.setParameter (19, 1, true); // monophonic
    rig.clearSent();

    clickLikeAUser (page.getSwitch());
    EXPECT_TRUE (page.getSwitch().getToggleState());
    // The order matters. Key mode 19 is set to polyphonic before the arpeggiator byte 11 is turned
    // on.
    EXPECT_EQ (takeSentChanges (rig), (std::vector<ParameterChange> { { 19, 0 }, { 11, 1 } }));
    EXPECT_EQ (rig.store.getEditBuffer().bytes[19], 0);
    EXPECT_EQ (rig.store.getEditBuffer().bytes[11], 1);

    rig.clearSent();
    clickLikeAUser (page.getSwitch());
    EXPECT_FALSE (page.getSwitch().getToggleState());
    // Switching off sends only byte 11 and leaves the key mode as it is.
    EXPECT_EQ (takeSentChanges (rig), (std::vector<ParameterChange> { { 11, 0 } }));
}

TEST_F (ArpeggiatorPage, MonophonicKeyModeShowsTheSwitchOffAndSendsNothingFromHere)
{
    reportFromSynth (rig.store, 11, 1);
    ASSERT_TRUE (page.getSwitch().getToggleState());
    rig.clearSent();

    // The key mode chosen elsewhere: its own frame is the only one that goes out.
    rig.store.setParameter (19, 1, false);
    // The switch shows off while the key mode is monophonic, even though byte 11 still holds 1. So
    // the switch is drawn from both bytes.
    EXPECT_FALSE (page.getSwitch().getToggleState());
    EXPECT_EQ (takeSentChanges (rig), (std::vector<ParameterChange> { { 19, 1 } }));
    EXPECT_EQ (rig.store.getEditBuffer().bytes[11], 1) << "the arpeggiator byte is not touched";

    // Polyphonic key mode leaves the switch alone.
    page.updateFromParameter (11, 1);
    rig.store.setParameter (19, 0, true);
    EXPECT_TRUE (page.getSwitch().getToggleState());
}

TEST_F (ArpeggiatorPage, ClockSyncShowsTheBeatRatios)
{
    EXPECT_FALSE (beatsShown()) << "the init patch is not synced";

    clickLikeAUser (page.getClockSyncSwitch());
    EXPECT_EQ (takeSentChanges (rig), (std::vector<ParameterChange> { { 17, 1 } }));
    EXPECT_TRUE (beatsShown());

    rig.clearSent();
    clickLikeAUser (page.getClockSyncSwitch());
    EXPECT_EQ (takeSentChanges (rig), (std::vector<ParameterChange> { { 17, 0 } }));
    EXPECT_FALSE (beatsShown());

    // From the synthesizer: only 1 is synced; an out-of-range byte shows the default, off.
    for (const auto& [stored, synced] : { std::pair { 1, true }, std::pair { 0, false }, std::pair { 1, true }, std::pair { 2, false } })
    {
        reportFromSynth (rig.store, 17, stored);
        EXPECT_EQ (beatsShown(), synced) << stored;
        EXPECT_EQ (page.getClockSyncSwitch().getToggleState(), synced) << stored;
    }
}

TEST_F (ArpeggiatorPage, OutOfRangeStoredBytesShowTheDefaults)
{
    struct Case
    {
        int index, stored, shown;
    };
    // Defaults: mode 0 (the button declared last), range 0, beat 2 (1/16).
    for (const auto& c : { Case { 12, 5, 0 }, Case { 12, 127, 0 }, Case { 13, 3, 0 }, Case { 18, 9, 2 }, Case { 18, 2, 2 } })
    {
        reportFromSynth (rig.store, c.index, c.stored);
        EXPECT_EQ (litValues (page.getRadioGroup (c.index)), std::vector<int> { c.shown }) << c.index << " = " << c.stored;
    }
    EXPECT_TRUE (page.getRadioGroup (12).buttons.back()->getToggleState());
    EXPECT_EQ (page.getRadioGroup (18).buttonFor (2)->getButtonText(), "1/16");

    reportFromSynth (rig.store, 16, 120);
    // A pattern byte of 120 lies past the knob's maximum of 117, so the knob shows its default,
    // 32.
    EXPECT_EQ (page.getKnob (16).slider->getValue(), 32.0);
    reportFromSynth (rig.store, 11, 2);
    // A stored 2 in byte 11 is out of range, so the switch shows its default, off.
    EXPECT_FALSE (page.getSwitch().getToggleState());
}

TEST_F (ArpeggiatorPage, RendersReadablyWithAndWithoutClockSync)
{
    reportFromSynth (rig.store, 11, 1);
    // Rendered with the arpeggiator on, then again with clock sync on, so that the beat buttons
    // are in the image.
    renderAndCheck (page, "arpeggiator");
    reportFromSynth (rig.store, 17, 1);
    renderAndCheck (page, "arpeggiator-clock-sync");
}

TEST (ArpeggiatorAndKeyMode, ExcludeEachOtherAcrossThePages)
{
    EditingRig rig;
    ScriptedInteraction interaction;
    PatchEditorPage patchPage (rig.edits, interaction);
    ArpeggiatorEditorPage arpeggiator (rig.edits);
    auto& keyMode = patchPage.getKeyModeSelector();

    // Selector ids here: 2 is monophonic and 1 is polyphonic.
    keyMode.setSelectedId (2, juce::sendNotificationSync); // monophonic
    rig.clearSent();
    clickLikeAUser (arpeggiator.getSwitch());
    EXPECT_EQ (keyMode.getSelectedId(), 1) << "the patch page shows polyphonic play again";
    EXPECT_EQ (takeSentChanges (rig), (std::vector<ParameterChange> { { 19, 0 }, { 11, 1 } }));

    rig.clearSent();
    keyMode.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_FALSE (arpeggiator.getSwitch().getToggleState());
    // Choosing monophonic on the patch page turns the arpeggiator off first (11 = 0) and only then
    // sends the key mode.
    EXPECT_EQ (takeSentChanges (rig), (std::vector<ParameterChange> { { 11, 0 }, { 19, 1 } })) << "all from the patch page";
}
