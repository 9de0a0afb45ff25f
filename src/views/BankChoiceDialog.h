#pragma once

#include "views/UserInteraction.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace lumo
{
/** The restore's choice of banks: one switch per RAM bank whose file can be written back (none
    ticked at first), the folder and a note on the banks that cannot be written back, "Continue" and "Cancel". Built whole by
    the constructor so that its layout can be looked at without running it. */
class BankChoiceDialog
{
public:
    static constexpr int width = 520;

    explicit BankChoiceDialog (const BankChoice& choice);
    ~BankChoiceDialog();

    /** Runs the box modally: the ticked banks on "Continue", nothing on "Cancel". */
    std::optional<std::vector<int>> run();

    /** The ticked banks. */
    std::vector<int> chosenBanks() const;

    juce::AlertWindow& getWindow() noexcept { return window; }
    juce::ToggleButton& getSwitch (int index) { return *switches.at ((std::size_t) index); }
    int getNumSwitches() const noexcept { return (int) switches.size(); }

private:
    juce::AlertWindow window;
    std::vector<int> banks;
    std::vector<std::unique_ptr<juce::ToggleButton>> switches;
    juce::Label note;
    int height = 0;
};
} // namespace lumo
