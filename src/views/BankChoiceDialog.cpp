/*
 * Builds a modal box for choosing the banks to restore. It holds one toggle per available bank in
 * a grid four columns wide, a note under the grid naming the folder and any banks not offered, and
 * the box's two buttons moved below the note. The height comes from the grid and the note and is
 * stored for run. run centres the box, runs it modally and, on Continue, reads the ticked toggles
 * back in the order of the available banks.
 */
#include "views/BankChoiceDialog.h"

#include "common/BankLetter.h"

namespace lumo
{
namespace
{
    constexpr int continueResult = 1;
    constexpr int cancelResult = 0;
    constexpr int switchTop = 100;
    constexpr int switchHeight = 24;
    constexpr int switchWidth = 108;
    constexpr int columns = 4;
} // namespace

BankChoiceDialog::BankChoiceDialog (const BankChoice& choice)
    : window ("Restore Lumo", "Choose the RAM banks to write back into Lumo:", juce::MessageBoxIconType::QuestionIcon),
      banks (choice.available)
{
    window.addButton ("Continue", continueResult, juce::KeyPress (juce::KeyPress::returnKey));
    window.addButton ("Cancel", cancelResult, juce::KeyPress (juce::KeyPress::escapeKey));

    for (std::size_t i = 0; i < banks.size(); ++i)
    {
        auto toggle = std::make_unique<juce::ToggleButton> ("Bank " + bankLetter (banks[i]));
        // For i = 5: column 1 and row 1, so x = 148 and y = 124. Each switch is 4 px narrower than
        // its cell.
        toggle->setBounds (40 + (int) (i % columns) * switchWidth, switchTop + (int) (i / columns) * switchHeight, switchWidth - 4, switchHeight);
        window.addAndMakeVisible (*toggle);
        switches.push_back (std::move (toggle));
    }

    // Rounds up: 5 banks give (5 + 3) / 4 = 2 rows.
    const int rows = ((int) banks.size() + columns - 1) / columns;
    int y = switchTop + rows * switchHeight + 8;
    juce::StringArray lines { "From the bank files in " + choice.folder.getFullPathName() };
    if (! choice.notOffered.isEmpty())
        lines.add ("Not offered:\n" + choice.notOffered.joinIntoString ("\n"));
    {
        // Counts 18 px per entry of lines plus one per bank not offered, because those are joined
        // into a single entry. With two such banks this gives 18 × (2 + 2) + 4 = 76.
        const int noteHeight = 18 * (lines.size() + choice.notOffered.size()) + 4;
        note.setText (lines.joinIntoString ("\n"), juce::dontSendNotification);
        note.setJustificationType (juce::Justification::topLeft);
        note.setBounds (40, y, width - 64, noteHeight + 18);
        window.addAndMakeVisible (note);
        y += noteHeight + 24;
    }

    height = y + 56;
    window.setSize (width, height);

    // The box puts its buttons in a row of its own at the bottom; they go under the switches.
    int buttonX = width - 24;
    // Walks the children from last to first. The first button met is placed rightmost, ending 24
    // px from the edge, and each earlier one goes 12 px to its left.
    for (int i = window.getNumChildComponents(); --i >= 0;)
        if (auto* button = dynamic_cast<juce::TextButton*> (window.getChildComponent (i)))
        {
            buttonX -= button->getWidth();
            button->setTopLeftPosition (buttonX, height - 44);
            buttonX -= 12;
        }
}

BankChoiceDialog::~BankChoiceDialog() = default;

// banks and switches share one index, as the constructor made one switch per bank in order.
std::vector<int> BankChoiceDialog::chosenBanks() const
{
    std::vector<int> chosen;
    for (std::size_t i = 0; i < banks.size(); ++i)
        if (switches[i]->getToggleState())
            chosen.push_back (banks[i]);
    return chosen;
}

std::optional<std::vector<int>> BankChoiceDialog::run()
{
    window.centreWithSize (width, height);
    if (window.runModalLoop() != continueResult)
        return std::nullopt;
    return chosenBanks();
}
} // namespace lumo
