// The filters and amplifier page: filter types and limiter curve, the dual filter layout as the
// store drives it, and what out-of-range stored bytes show.

#include "SynthesisPageTestSupport.h"

#include "views/FilterAmpEditorPage.h"

using namespace lumo;
using namespace lumo::test;

namespace
{
// Each test gets a fresh rig and a page attached to its edits.
struct FilterAmpPage : ::testing::Test
{
    EditingRig rig;
    FilterAmpEditorPage page { rig.edits };

    // Gathers every visible part of filter 2: the type caption, each type button, and each knob's
    // slider and caption.
    bool filter2Shown() const
    {
        const auto& second = page.getFilter (1);
        bool all = true, any = false;
        std::vector<juce::Component*> parts { &second.type->caption };
        for (auto& button : second.type->buttons)
            parts.push_back (button.get());
        for (auto* knob : second.knobs)
        {
            parts.push_back (knob->slider.get());
            parts.push_back (&knob->caption);
        }
        for (auto* part : parts)
        {
            all = all && part->isVisible();
            any = any || part->isVisible();
        }
        // all and any differ only when some parts are shown and others hidden, so this catches a
        // half-applied layout. The caption is always among the parts, so the list is never empty.
        EXPECT_EQ (all, any) << "filter 2 is partly shown";
        return all;
    }

    bool balanceShown()
    {
        // The knob counts as shown only with both slider and caption, and the ends only with both
        // end labels.
        const bool knob = page.getBalanceKnob().slider->isVisible() && page.getBalanceKnob().caption.isVisible();
        const bool ends = page.getBalanceEndLabel (0).isVisible() && page.getBalanceEndLabel (1).isVisible();
        EXPECT_EQ (knob, ends);
        return knob;
    }
};

// Value bits map to a label. Even values are 2 pole and odd values are 4 pole; 0–1 are LPF, 2–3
// BPF and 4–5 HPF. For example, value 3 shows "4 Pole BPF".
std::vector<RadioCase> filterTypeCases (int index)
{
    return { { index, 0, "2 Pole LPF" }, { index, 2, "2 Pole BPF" }, { index, 4, "2 Pole HPF" },
             { index, 1, "4 Pole LPF" }, { index, 3, "4 Pole BPF" }, { index, 5, "4 Pole HPF" } };
}
} // namespace

TEST_F (FilterAmpPage, EveryRadioButtonSendsItsOwnIndexAndValueAndLightsAlone)
{
    reportFromSynth (rig.store, 51, 1); // filter 2's buttons are only there in dual filter mode
    // 50 and 65 are the two filter type groups. Both use the same value-to-label table.
    auto cases = filterTypeCases (50);
    for (const auto& c : filterTypeCases (65))
        cases.push_back (c);
    // Index 61 is the limiter curve, with values 0 to 2.
    for (const auto& c : std::vector<RadioCase> { { 61, 0, "Light" }, { 61, 1, "Medium" }, { 61, 2, "Heavy" } })
        cases.push_back (c);
    checkRadioButtons (rig, page, cases);
}

TEST_F (FilterAmpPage, DualFilterModeFromTheStoreShowsFilter2AndTheBalance)
{
    EXPECT_FALSE (filter2Shown()) << "the init patch has dual filter mode off";

    // Running 1, 0, 1, 0 checks each direction of the switch twice, so a layout that only works
    // the first time fails.
    for (const int mode : { 1, 0, 1, 0 })
    {
        SCOPED_TRACE (mode);
        rig.store.setParameter (51, (Byte) mode, false);
        const bool on = mode != 0;
        EXPECT_EQ (filter2Shown(), on);
        EXPECT_EQ (balanceShown(), on);
        // When dual mode is off, the filter 2 and balance groups stay visible but are drawn at 0.4
        // alpha.
        const float alpha = on ? 1.0f : 0.4f;
        EXPECT_FLOAT_EQ (page.getFilter (1).group->getAlpha(), alpha);
        EXPECT_FLOAT_EQ (page.getBalanceGroup().getAlpha(), alpha);
        EXPECT_TRUE (page.getFilter (1).group->isVisible()) << "the frame stays, dimmed";
        EXPECT_TRUE (page.getBalanceGroup().isVisible());

        // Filter 1 and the amplifier never change.
        EXPECT_FLOAT_EQ (page.getFilter (0).group->getAlpha(), 1.0f);
        // Filter 1 is checked through its first knob. The amplifier is checked through the limiter
        // curve's first button.
        EXPECT_TRUE (page.getFilter (0).knobs.front()->slider->isVisible());
        EXPECT_TRUE (page.getRadioGroup (61).buttons.front()->isVisible());
    }
    // Only the voice mode's own frame went out: the layout sends nothing.
    EXPECT_EQ (takeSentChanges (rig), (std::vector<ParameterChange> { { 51, 1 }, { 51, 0 }, { 51, 1 }, { 51, 0 } }));
}

TEST (FilterAmpPageAttaching, ShowsTheLayoutOfTheStoredDualFilterMode)
{
    EditingRig rig;
    // The byte is set before the page exists. The layout must therefore come from the stored value
    // at attach time, not from a change notice.
    rig.store.setParameter (51, 1, true);
    FilterAmpEditorPage page (rig.edits);
    EXPECT_TRUE (page.getFilter (1).type->buttons.front()->isVisible());
    EXPECT_TRUE (page.getBalanceKnob().slider->isVisible());
    EXPECT_FLOAT_EQ (page.getFilter (1).group->getAlpha(), 1.0f);
}

TEST_F (FilterAmpPage, EveryKnobSendsItsOwnIndexOverItsWholeRange)
{
    // Dual mode is turned on so filter 2's knobs and the balance knob are visible to be checked.
    reportFromSynth (rig.store, 51, 1);
    const char* const captions[] = { "Cutoff\nFrequency", "Resonance", "LFO2 to\nFrequency", "LFO3 to\nFrequency",
                                     "EG1 to\nFrequency", "EG2 to\nFrequency", "Key Follow\nKey", "Key Follow\nAmount" };
    // Each filter's index list is in caption order, not ascending. For example, k = 2 pairs 56 and
    // 85 with "LFO2 to\nFrequency".
    const int filter1[] = { 52, 53, 56, 57, 54, 55, 58, 59 };
    const int filter2[] = { 66, 67, 85, 86, 68, 69, 87, 88 };
    std::vector<KnobCase> cases;
    for (size_t k = 0; k < std::size (captions); ++k)
    {
        cases.push_back ({ filter1[k], captions[k] });
        cases.push_back ({ filter2[k], captions[k] });
    }
    for (const auto& c : std::vector<KnobCase> { { 89, "Filter\nBalance" }, { 62, "Stereo Pan\n(pre-fx)" }, { 63, "LFO1 to\nAmplifier" }, { 64, "LFO2 to\nPan" } })
        cases.push_back (c);
    checkKnobs (rig, page, cases);
}

TEST_F (FilterAmpPage, BipolarKnobsShowTheValueLess64)
{
    // 62 (pan) and 89 (filter balance) show the stored byte less 64. Byte 0 shows -64 and byte 127
    // shows 63.
    for (const int index : { 62, 89 })
    {
        reportFromSynth (rig.store, index, 0);
        EXPECT_EQ (page.getKnob (index).slider->getValue(), -64.0);
        reportFromSynth (rig.store, index, 127);
        EXPECT_EQ (page.getKnob (index).slider->getValue(), 63.0);
    }
    EXPECT_EQ (page.getKnob (89).slider->getTextFromValue (-64.0), "-64");
}

TEST_F (FilterAmpPage, FilterTypeValuesLightTheirPolesAndShape)
{
    // Value 3 must both carry the "4 Pole BPF" label and be lit.
    reportFromSynth (rig.store, 50, 3);
    EXPECT_EQ (page.getRadioGroup (50).buttonFor (3)->getButtonText(), "4 Pole BPF");
    EXPECT_TRUE (page.getRadioGroup (50).buttonFor (3)->getToggleState());
    reportFromSynth (rig.store, 50, 4);
    // After value 4 is reported, only button 4 is lit; button 3 has gone out.
    EXPECT_EQ (litValues (page.getRadioGroup (50)), std::vector<int> { 4 });
    EXPECT_EQ (page.getRadioGroup (50).buttonFor (4)->getButtonText(), "2 Pole HPF");
}

TEST_F (FilterAmpPage, OutOfRangeStoredBytesShowTheDefaults)
{
    // Dual mode is on, so filter 2's type group at 65 is visible.
    reportFromSynth (rig.store, 51, 1);
    struct Case
    {
        int index, stored, shown;
    };
    // Defaults: both filter types 0 (2 pole low-pass), limiter curve 1 (medium).
    for (const auto& c : { Case { 50, 6, 0 }, Case { 65, 127, 0 }, Case { 61, 3, 1 } })
    {
        reportFromSynth (rig.store, c.index, c.stored);
        EXPECT_EQ (litValues (page.getRadioGroup (c.index)), std::vector<int> { c.shown }) << c.index;
        // Only the display falls back to the default. The edit buffer byte is left as stored.
        EXPECT_EQ ((int) rig.store.getEditBuffer().bytes[(size_t) c.index], c.stored) << "the store keeps the byte";
    }
}

TEST_F (FilterAmpPage, RendersReadablyInBothLayouts)
{
    // Both dual filter states are rendered, because the dual state decides which filter 2 and
    // balance controls are visible.
    reportFromSynth (rig.store, 51, 0);
    renderAndCheck (page, "filters-amp-single-filter");
    reportFromSynth (rig.store, 51, 1);
    renderAndCheck (page, "filters-amp-dual-filter");
}
