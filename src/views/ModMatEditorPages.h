#pragma once

#include "views/SynthesisEditorPage.h"

#include <array>

namespace lumo
{
/** Three slots of the modulation matrix: the source of each slot and its three destinations
    with their amounts, and the "Clean All Routes" button that tidies the whole matrix. The two
    pages differ only in the slots they show and in the button's tooltip. */
class ModulationMatrixPage : public SynthesisEditorPage
{
public:
    static constexpr int slotsPerPage = 3;
    static constexpr int routesPerSlot = 3;

    void resized() override;

    struct SlotControls
    {
        juce::GroupComponent* group = nullptr;
        juce::ComboBox* source = nullptr;
        juce::Label* sourceCaption = nullptr;
        juce::Label* amountsCaption = nullptr;
        std::array<juce::ComboBox*, routesPerSlot> destinations {};
        std::array<juce::Label*, routesPerSlot> destinationCaptions {};
        std::array<juce::Slider*, routesPerSlot> amounts {};
    };

    /** The controls of the page's slot 0, 1 or 2, top to bottom. */
    const SlotControls& getSlot (int slotOnPage) const { return slots.at ((size_t) slotOnPage); }

    /** The matrix slot (1..6) that the page shows as its first. */
    int getFirstSlotNumber() const noexcept { return firstSlot; }

    juce::TextButton& getCleanButton() noexcept { return cleanButton; }

protected:
    /** Shows matrix slots firstSlot .. firstSlot + 2 and takes the given view slot; the derived
        page attaches to the store. */
    ModulationMatrixPage (PatchEdits& edits, PatchViewSlot viewSlot, int firstSlot, const juce::String& cleanTooltip);

private:
    const int firstSlot;
    std::array<SlotControls, slotsPerPage> slots;
    juce::TextButton cleanButton;

    JUCE_DECLARE_NON_COPYABLE (ModulationMatrixPage)
};

/** Modulation matrix slots 1 to 3. */
class ModMat123EditorPage final : public ModulationMatrixPage
{
public:
    explicit ModMat123EditorPage (PatchEdits& edits);
};

/** Modulation matrix slots 4 to 6; cleaning may move their routes into slots 1 to 3. */
class ModMat456EditorPage final : public ModulationMatrixPage
{
public:
    explicit ModMat456EditorPage (PatchEdits& edits);
};
} // namespace lumo
