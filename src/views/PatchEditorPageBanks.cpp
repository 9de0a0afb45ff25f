// The patch librarian page and the editor banks: the selected patch, the file and synthesizer
// operations of each bank, what is dropped on a bank row, and the transfers (Get Bank, backup
// and restore) that the page hands to the TransferCoordinator.

#include "views/PatchEditorPage.h"

#include "common/BankLetter.h"

namespace lumo
{
// Bank operations ------------------------------------------------------------------------------------

PatchEditorPage::Selection PatchEditorPage::selectedPatch() const
{
    // List A is checked first, so if both lists have a selected row the result is bank 0 with A's
    // row. With no row selected in either, the default Selection is returned, and callers test it
    // with exists() before using bank or slot.
    if (listA.getSelectedRow() >= 0)
        return { 0, listA.getSelectedRow() };
    if (listB.getSelectedRow() >= 0)
        return { 1, listB.getSelectedRow() };
    return {};
}

void PatchEditorPage::askThenDo (Question question, std::function<void (PatchEditorPage&)> action)
{
    // The answer may come after the page is gone. The SafePointer turns null when the component is
    // deleted, so the action is dropped then instead of running on a dead page.
    juce::Component::SafePointer<PatchEditorPage> self (this);
    interaction.askOkCancel (question, [self, action = std::move (action)] {
        if (self != nullptr)
            action (*self);
    });
}

void PatchEditorPage::loadFileIntoBank (int bank, int slot, const juce::File& file)
{
    edits.loadPatchFile (bank, slot, file);
}

void PatchEditorPage::placeLibrarySounds (int bank, int slot, const std::vector<std::int64_t>& sounds)
{
    // With no library sounds source attached, dropped library sounds are ignored.
    if (librarySounds != nullptr)
        librarySounds->place (sounds, bank, slot);
}

void PatchEditorPage::addSlotToLibrary (int bank, int slot)
{
    // Nothing is recorded without a sightings store, or when bank or slot is out of range. The
    // slot is passed on in the sighting, where addEditBufferToLibrary passes -1.
    if (auto* sightings = store.getPatchSightings(); sightings != nullptr && SoundStore::isValidBank (bank) && SoundStore::isValidSlot (slot))
        sightings->patchSeen (store.getSlot (bank, slot).parameters(), { SourceKind::addToLibrary, -1, slot, {} });
}

void PatchEditorPage::loadBank (int bank)
{
    const auto file = interaction.chooseFileToOpen ("Choose Lumo SysEx file (Single or Bank) to open into Editor Bank " + bankLetter (bank), chooser::patchFileToOpen);
    // A cancelled chooser gives no file, and the bank is left untouched.
    if (! file.has_value())
        return;
    // Loading starts at slot 0. Row 0 is then selected and the table repainted, so the list shows
    // the new contents from the top.
    loadFileIntoBank (bank, 0, *file);
    getList (bank).selectRow (0);
    getList (bank).getTable().repaint();
}

void PatchEditorPage::saveBank (int bank)
{
    if (const auto file = interaction.chooseFileToSave ("Choose a file to save Editor Bank " + bankLetter (bank) + " to", chooser::bankFileToSave))
        store.saveBankFile (bank, *file);
}

void PatchEditorPage::getBank (int bank)
{
    // A negative value means no bank is chosen, and nothing happens. Otherwise the target is
    // recorded for this editor bank before the question, so it stays recorded even if the user
    // cancels.
    const int target = targetBankSelector.getSelectedBank();
    if (target < 0)
        return;
    (bank == 0 ? targetBankA : targetBankB) = target;

    const auto letter = bankLetter (bank);
    // The lambda captures bank and target by value, so changing the selector while the question is
    // open does not change what is fetched.
    askThenDo ({ "Get Patch Bank " + bankLetter (target) + " from Lumo",
                 "This will overwrite all the Patches in Editor Bank " + letter + ".\nMIDI Out from Lumo must be connected and selected.\n\nOK to proceed?",
                 "Yes, replace Editor Bank " + letter,
                 {} },
               [bank, target] (PatchEditorPage& page) {
                   // With transfers the fetch is seen through to the end; the store asks either way.
                   if (page.transfers != nullptr)
                       page.transfers->getPatchBank (bank, target);
                   else
                       page.store.requestBank (bank, target);
               });
}

void PatchEditorPage::putBank (int bank)
{
    // Unlike getBank, a ROM or missing target returns silently here, and the target is recorded
    // only once it passes.
    const int target = targetBankSelector.getSelectedBank();
    // Only the synthesizer's RAM banks can be written.
    if (! TargetBankSelector::isRamBank (target))
        return;
    (bank == 0 ? targetBankA : targetBankB) = target;

    const auto targetLetter = bankLetter (target);
    askThenDo ({ "Put Editor Bank " + bankLetter (bank) + " to Lumo Bank " + targetLetter,
                 "This will overwrite ALL the Patches in Lumo's Bank " + targetLetter + ".\n\nPlease confirm you want to overwrite these Patches.",
                 "Yes, Overwrite Bank",
                 {} },
               [bank, target] (PatchEditorPage& page) { page.store.sendBank (bank, target); });
}

void PatchEditorPage::initialiseBank (int bank)
{
    const auto letter = bankLetter (bank);
    askThenDo ({ "Initialise Editor Bank " + letter,
                 "This will erase all the Patches in Editor Bank " + letter + ".\nSaved Banks and Banks on Lumo won't be affected.\n\nOK to proceed?",
                 "Yes, initialise Editor Bank " + letter,
                 {} },
               [bank] (PatchEditorPage& page) {
                   // After initialising, row 0 is selected and the table repainted, as after a
                   // load.
                   page.edits.initialiseBank (bank);
                   page.getList (bank).selectRow (0);
                   page.getList (bank).getTable().repaint();
               });
}

void PatchEditorPage::deleteSelectedPatch()
{
    const auto selected = selectedPatch();
    if (! selected.exists())
        return;
    // Whether Ctrl is held is read now, at the moment of the delete, and handed to the edits. Only
    // the affected bank's table is repainted.
    edits.deleteSlot (selected.bank, selected.slot, interaction.isCtrlDown());
    getList (selected.bank).getTable().repaint();
}

void PatchEditorPage::exportSelectedPatch()
{
    const auto selected = selectedPatch();
    if (! selected.exists())
        return;
    // A cancelled chooser writes nothing.
    if (const auto file = interaction.chooseFileToSave ("Choose a file to save the Patch to", chooser::patchFileToSave))
        store.savePatchFile (selected.bank, selected.slot, *file);
}

void PatchEditorPage::setTransfers (TransferCoordinator* t)
{
    transfers = t;
    // Backup and restore are offered only while a coordinator is set. Passing nullptr disables
    // both buttons, and backUpLumo and restoreLumo also check for it.
    backupButton.setEnabled (transfers != nullptr);
    restoreButton.setEnabled (transfers != nullptr);
}

void PatchEditorPage::backUpLumo()
{
    if (transfers != nullptr)
        transfers->backUp();
}

void PatchEditorPage::restoreLumo()
{
    if (transfers != nullptr)
        transfers->restore();
}

void PatchEditorPage::targetBankChanged()
{
    // Item ids are the zero-based bank plus one, so 0 means nothing is selected. 64 + d turns id 1
    // into 'A' and id 3 into 'C'.
    const int d = targetBankSelector.getSelectedId();
    const auto letter = juce::String::charToString ((juce::juce_wchar) (64 + d));

    bankControls[0].get.setTooltip ("Get Bank " + letter + " from Lumo and place it in Editor Bank A");
    bankControls[1].get.setTooltip ("Get Bank " + letter + " from Lumo and place it in Editor Bank B");

    // isRamBank takes the zero-based bank, hence d - 1.
    const bool writable = TargetBankSelector::isRamBank (d - 1);
    for (int bank = 0; bank < 2; ++bank)
    {
        auto& put = bankControls[(size_t) bank].put;
        put.setTooltip (writable ? "Put the Patches from Editor Bank " + bankLetter (bank) + " to Lumo Bank " + letter
                                       + "\nThis is the only Editor operation that updates Lumo's Patches."
                                 : juce::String ("Please select a Lumo RAM Bank to enable this"));
        put.setEnabled (writable);
        // Without a target there is nothing to get either.
        bankControls[(size_t) bank].get.setEnabled (d > 0);
    }
}
} // namespace lumo
