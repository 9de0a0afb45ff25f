#include "history/PatchEdits.h"

#include "common/BankLetter.h"
#include "history/EditBufferChange.h"

#include <utility>

namespace lumo
{
PatchEdits::PatchEdits (SoundStore& s, EditHistory& h, PatchCompare& c) : store (s), history (h), compare (c)
{
    store.setSynthChangeWatcher (this);
}

PatchEdits::~PatchEdits()
{
    if (store.getSynthChangeWatcher() == this)
        store.setSynthChangeWatcher (nullptr);
}

juce::String PatchEdits::slotName (int bank, int slot) { return bankLetter (bank) + juce::String (slot); }

template <typename Operation>
void PatchEdits::changeEditBuffer (const EditHistory::StepStart& start, Operation&& operation)
{
    EditHistory::ScopedStep step (history, start);
    const auto before = compare.stopKeepingOriginal();
    operation();
    history.record (EditBufferChange::since (store, before));
}

template <typename Operation>
void PatchEdits::changeBanks (const juce::String& description, Operation&& operation)
{
    EditHistory::ScopedStep step (history, { EditHistory::noKey, description });
    const auto before = editorBanksOf (store);
    operation();
    history.record (PatchBankChange::since (store, before));
}

// The patch being edited ---------------------------------------------------------------------------

void PatchEdits::setParameter (int index, int value)
{
    if (! juce::isPositiveAndBelow (index, PatchRecord::numParameters) || ! juce::isPositiveAndBelow (value, 128))
        return;
    changeEditBuffer ({ index }, [&] { store.setParameter (index, (Byte) value, false); });
}

void PatchEdits::cleanAllRoutes()
{
    changeEditBuffer ({ EditHistory::noKey, "Clean All Routes" }, [this] { store.cleanAllRoutes(); });
}

void PatchEdits::initialisePatch()
{
    changeEditBuffer ({ EditHistory::noKey, "Initialise Patch" }, [this] { store.initialiseEditBuffer(); });
}

void PatchEdits::selectPatchForEditing (int bank, int slot)
{
    if (SoundStore::isValidBank (bank) && SoundStore::isValidSlot (slot))
        changeEditBuffer ({ EditHistory::noKey, "choose " + slotName (bank, slot) + " for editing" },
                          [&] { store.selectPatchForEditing (bank, slot); });
}

void PatchEdits::commitEditBuffer (int bank, int slot, int synthBank)
{
    if (! SoundStore::isValidBank (bank) || ! SoundStore::isValidSlot (slot))
        return;
    // The slot's old patch and the edit buffer's unsaved state both come back with Undo.
    changeBanks ("commit to " + slotName (bank, slot), [&] {
        changeEditBuffer ({}, [&] { store.commitEditBuffer (bank, slot, synthBank); });
    });
}

void PatchEdits::loadPatchForEditing (const PatchRecord& patch, const juce::String& name)
{
    // The library answers after a read: the user may be dragging a knob by then.
    const EditHistory::ApartStep apart (history, { EditHistory::noKey, "choose " + name + " for editing" });
    changeEditBuffer ({}, [&] { store.loadPatchForEditing (patch); });
}

void PatchEdits::syncFromSynth()
{
    // The synthesizer's patch comes in place of the one being edited, not of the original.
    compare.setComparing (false);
    syncAsked = true;
    store.requestEditBuffer();
}

// The synthesizer's changes --------------------------------------------------------------------------

void PatchEdits::synthChangeBegins()
{
    // As for the user's own change while comparing: it starts from the original, which is what
    // the synthesizer holds, and the patch that was being edited is what Undo brings back.
    beforeSynthChange = compare.stopKeepingOriginal();
}

void PatchEdits::synthChangeEnded (int index)
{
    if (! beforeSynthChange.has_value())
        return;
    const auto before = std::move (*beforeSynthChange);
    beforeSynthChange.reset();
    if (history.isRestoring())
        return;

    auto change = EditBufferChange::since (store, before);
    if (index >= 0)
    {
        // A knob turned on the synthesizer sends a run of values: one step, as a wheel run is.
        history.recordApart ({ index, {}, true, fromLumo }, std::move (change));
        return;
    }
    const bool asked = std::exchange (syncAsked, false);
    history.recordApart ({ EditHistory::noKey, asked ? syncStep : dumpStep }, std::move (change));
}

// The editor banks ---------------------------------------------------------------------------------

void PatchEdits::initialiseBank (int bank)
{
    if (SoundStore::isValidBank (bank))
        changeBanks ("initialise Editor Bank " + bankLetter (bank), [&] { store.initialiseBank (bank); });
}

void PatchEdits::deleteSlot (int bank, int slot, bool closeGap)
{
    if (! SoundStore::isValidBank (bank) || ! SoundStore::isValidSlot (slot))
        return;
    changeBanks ("delete " + slotName (bank, slot) + (closeGap ? " and close the gap" : ""), [&] {
        if (closeGap)
            store.removeSlot (bank, slot);
        else
            store.clearSlot (bank, slot);
    });
}

void PatchEdits::movePatch (int sourceBank, int sourceSlot, int targetBank, int targetSlot, bool copy)
{
    if (! SoundStore::isValidBank (sourceBank) || ! SoundStore::isValidSlot (sourceSlot) || ! SoundStore::isValidBank (targetBank)
        || ! SoundStore::isValidSlot (targetSlot))
        return;
    // Named after where the patch lands: moved down its own bank, just before the drop row.
    const bool landsBefore = ! copy && sourceBank == targetBank && targetSlot > sourceSlot;
    const auto landing = landsBefore ? targetSlot - 1 : targetSlot;
    changeBanks ((copy ? "copy " : "move ") + slotName (sourceBank, sourceSlot) + " to " + slotName (targetBank, landing),
                 [&] { store.movePatch (sourceBank, sourceSlot, targetBank, targetSlot, copy); });
}

void PatchEdits::loadPatchFile (int bank, int slot, const juce::File& file)
{
    if (! SoundStore::isValidBank (bank) || ! SoundStore::isValidSlot (slot))
        return;
    EditHistory::ScopedStep step (history, {});
    const auto before = editorBanksOf (store);
    store.loadPatchFile (bank, slot, file);
    auto change = PatchBankChange::since (store, before);

    // A single patch goes into the slot; a bank file fills the bank.
    const auto& slots = change->getSlots();
    const bool intoSlot = slots.size() == 1 && slots.front().slot == slot;
    history.nameOpenStep ("load " + file.getFileName() + " into " + (intoSlot ? slotName (bank, slot) : "Editor Bank " + bankLetter (bank)));
    history.record (std::move (change));
}

int PatchEdits::placePatches (int bank, int firstSlot, const std::vector<PatchRecord>& patches)
{
    if (! SoundStore::isValidBank (bank) || ! SoundStore::isValidSlot (firstSlot) || patches.empty())
        return 0;
    int placed = 0;
    // The library answers after a read: the user may be dragging a knob by then.
    const EditHistory::ApartStep apart (history, { EditHistory::noKey, "put library sounds into Editor Bank " + bankLetter (bank) });
    changeBanks ({}, [&] { placed = store.placePatches (bank, firstSlot, patches); });
    return placed;
}

// Get Bank -----------------------------------------------------------------------------------------

PatchEdits::BankFetch::BankFetch (PatchEdits& e, int bank, int synthBank)
    : edits (e),
      editorBank (bank),
      description ("get Bank " + bankLetter (synthBank) + " into Editor Bank " + bankLetter (bank)),
      before (editorBankOf (e.store, bank))
{
}

void PatchEdits::BankFetch::finish()
{
    if (finished)
        return;
    finished = true;
    // It ends when the last answer is in or the user cancels: not part of any gesture under way.
    const EditHistory::ApartStep step (edits.history, { EditHistory::noKey, description });
    edits.history.record (PatchBankChange::since (edits.store, editorBank, before));
}

std::unique_ptr<PatchEdits::BankFetch> PatchEdits::beginBankFetch (int editorBank, int synthBank)
{
    if (! SoundStore::isValidBank (editorBank))
        return nullptr;
    return std::unique_ptr<BankFetch> (new BankFetch (*this, editorBank, synthBank));
}
} // namespace lumo
