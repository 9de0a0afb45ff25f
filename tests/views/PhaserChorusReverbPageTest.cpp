// The phaser, modulated delay and reverb page: knobs, the effect mode and what out-of-range
// stored bytes show.

#include "SynthesisPageTestSupport.h"

#include "views/PhaserChorusReverbEditorPage.h"

using namespace lumo;
using namespace lumo::test;

namespace
{
struct PhaserChorusReverbPage : ::testing::Test
{
    EditingRig rig;
    // The page is built from the rig's edits, so rig must stay declared above page; members are
    // initialised in declaration order.
    PhaserChorusReverbEditorPage page { rig.edits };
};
} // namespace

TEST_F (PhaserChorusReverbPage, EveryRadioButtonSendsItsOwnIndexAndValueAndLightsAlone)
{
    // All four modes share parameter 171, and they are listed in declared order.
    checkRadioButtons (rig, page, { { 171, 0, "Flanger" }, { 171, 1, "Comb" }, { 171, 2, "Chorus" }, { 171, 3, "Doubler" } });
}

TEST_F (PhaserChorusReverbPage, EveryKnobSendsItsOwnIndexOverItsWholeRange)
{
    // Captions repeat (151 and 172, 152 and 174), so only the index tells these knobs apart.
    checkKnobs (rig,
                page,
                { { 154, "Phaser\nMix" },         { 153, "Phaser\nFeedback" },    { 151, "Modulation\nSpeed" },
                  { 152, "Modulation\nDepth" },   { 155, "Modulation\nWaveshape" }, { 150, "Base\nFrequency" },
                  { 175, "Effect\nMix" },         { 170, "Delay\nTime" },         { 172, "Modulation\nSpeed" },
                  { 173, "Effect\nFeedback" },    { 174, "Modulation\nDepth" },   { 184, "Reverb\nMix" },
                  { 181, "Reverb\nTime" },        { 180, "Predelay\nTime" },      { 182, "Reverb\nDamping" },
                  { 183, "Reverb\nDarkness" } });
}

TEST_F (PhaserChorusReverbPage, PhaserFeedbackIsBipolar)
{
    // Stored 0 shows -64 and stored 64 shows 0, so the knob shows the stored byte minus 64.
    reportFromSynth (rig.store, 153, 0);
    EXPECT_EQ (page.getKnob (153).slider->getValue(), -64.0);
    reportFromSynth (rig.store, 153, 64);
    EXPECT_EQ (page.getKnob (153).slider->getValue(), 0.0);
}

TEST_F (PhaserChorusReverbPage, OutOfRangeStoredEffectModeShowsTheDefault)
{
    // The modes use 0 to 3. Any byte past that lights only Chorus (2).
    for (const int stored : { 4, 5, 127 })
    {
        reportFromSynth (rig.store, 171, stored);
        EXPECT_EQ (litValues (page.getRadioGroup (171)), std::vector<int> { 2 }) << stored;
        // The stored byte stays as received and is not replaced by the shown default.
        EXPECT_EQ ((int) rig.store.getEditBuffer().bytes[171], stored);
    }
}

TEST_F (PhaserChorusReverbPage, RendersReadably) { renderAndCheck (page, "phaser-chorus-reverb"); }
