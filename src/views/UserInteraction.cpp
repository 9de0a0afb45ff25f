#include "views/UserInteraction.h"

#include "common/BankLetter.h"

namespace lumo
{
namespace
{
    // Banks A..G of the synthesizer are RAM and can be written; the later ones are Flash ROM.
    constexpr int numRamBanks = 7;
} // namespace

bool CommitDialogRequest::canWriteToSynth() const noexcept { return targetBank >= 0 && targetBank < numRamBanks; }

juce::String CommitDialogRequest::title() const { return "Commit Patch Changes"; }

juce::String CommitDialogRequest::message() const
{
    return "Please confirm you want to commit changes to Patch " + juce::String (slot) + " in Editor Bank "
           + juce::String::charToString (editorBankLetter);
}

juce::String CommitDialogRequest::writeOptionText() const
{
    if (canWriteToSynth())
        return "Select to also write Patch to Lumo Patch " + bankLetter (targetBank) + "-" + juce::String (slot);
    if (targetBank < 0)
        return "Editor can't save this Patch to Lumo as you\nhave no Lumo Bank selected.";
    return "Editor can't save this Patch to Lumo as you\nhave a ROM Bank selected.";
}
} // namespace lumo
