#pragma once

#include "views/ControlLookup.h"
#include "views/SynthesisEditorPage.h"

#include <array>

namespace lumo
{
/** The two state-variable filters, their balance and the amplifier. Filter 2 and the balance
    only act in dual filter mode: outside it their controls are hidden and their frames dimmed. */
class FilterAmpEditorPage final : public SynthesisEditorPage
{
public:
    static constexpr int numFilters = 2;
    static constexpr int knobsPerFilter = 8;
    static constexpr int balanceIndex = 89;

    explicit FilterAmpEditorPage (PatchEdits& edits);

    void setDualFilterMode (bool on) override;

    /** One filter's frame, type buttons and knobs. */
    struct FilterSection
    {
        juce::GroupComponent* group = nullptr;
        RadioButtons* type = nullptr;
        std::vector<CaptionedKnob*> knobs;
    };

    const FilterSection& getFilter (int filter) const { return filters[(size_t) filter]; }
    juce::GroupComponent& getBalanceGroup() noexcept { return *balanceGroup; }
    CaptionedKnob& getBalanceKnob() const { return lookup.knob (balanceIndex); }

    /** The two labels beside the balance knob, naming the filter each end of its travel favours. */
    juce::Label& getBalanceEndLabel (int end) noexcept { return *balanceEnds[(size_t) end]; }

    CaptionedKnob& getKnob (int index) const { return lookup.knob (index); }
    RadioButtons& getRadioGroup (int index) const { return lookup.radioGroup (index); }

private:
    void buildFilter (int filter);
    void buildBalance();
    void buildAmplifier();
    void layOut();

    ControlLookup lookup;
    std::array<FilterSection, numFilters> filters;
    juce::GroupComponent* balanceGroup = nullptr;
    std::array<juce::Label*, 2> balanceEnds {};
    juce::GroupComponent* amplifierGroup = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterAmpEditorPage)
};
} // namespace lumo
