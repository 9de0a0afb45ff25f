#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumo
{
/** The synthesizer's 26 patch banks, "Bank A\t(RAM)" to "Bank Z\t(Flash ROM)" (item id = bank
    + 1; A..G are RAM and can be written). JUCE draws no tab stops, so the part after the tab is
    drawn right-aligned, in the closed box and in its menu alike. */
class TargetBankSelector final : public juce::ComboBox
{
public:
    static constexpr int numBanks = 26;
    static constexpr int numRamBanks = 7;

    TargetBankSelector();
    ~TargetBankSelector() override;

    /** The selected bank (0 = A), or -1 when nothing is selected. */
    int getSelectedBank() const { return getSelectedId() - 1; }

    static bool isRamBank (int bank) noexcept { return bank >= 0 && bank < numRamBanks; }
    static juce::String itemText (int bank);

    /** Text split at its first tab: what goes left, and what goes right. */
    static std::pair<juce::String, juce::String> splitAtTab (const juce::String& text);

private:
    class TabStopLook;
    std::unique_ptr<TabStopLook> look;
};
} // namespace lumo
