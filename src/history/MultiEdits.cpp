/*
 * Makes the user's edit-multi and multi-bank operations through the multi store, each wrapped as a
 * history step. Every operation opens a step, snapshots the store, runs, and records the
 * difference from the snapshot, so the recorded change joins the step it opened. Committing nests
 * an edit-multi change inside a bank change, making one step of both. Get Multi Bank snapshots the
 * bank when it begins and records whatever arrived as a step apart when it finishes.
 */
#include "history/MultiEdits.h"

namespace lumo
{
namespace
{
    juce::String multiName (int number) { return "multi " + juce::String (number); }
} // namespace

MultiEdits::MultiEdits (MultiStore& s, EditHistory& h) : store (s), history (h) {}

template <typename Operation>
void MultiEdits::changeEditMulti (const EditHistory::StepStart& start, Operation&& operation)
{
    // The step is opened before the snapshot and closes when this returns, after the change is
    // recorded.
    EditHistory::ScopedStep step (history, start);
    const auto before = MultiEditState::of (store);
    operation();
    history.record (MultiEditChange::since (store, before));
}

template <typename Operation>
void MultiEdits::changeBank (const juce::String& description, Operation&& operation)
{
    // Bank steps are named by their description and tied to no control key.
    EditHistory::ScopedStep step (history, { EditHistory::noKey, description });
    const auto before = MultiBankState::of (store);
    operation();
    history.record (MultiBankChange::since (store, before));
}

// The edit multi -----------------------------------------------------------------------------------

void MultiEdits::setPartValue (int part, int byte, int value)
{
    // Stored values are 0 to 127; anything else is dropped.
    if (! MultiRecord::isValidAddress (part, byte) || ! juce::isPositiveAndBelow (value, 128))
        return;
    // The key part × 16 + byte lets the step be named after this byte's change.
    changeEditMulti ({ keyFor (part, byte) }, [&] { store.setPartValue (part, byte, (Byte) value); });
}

void MultiEdits::selectMultiForEditing (int number)
{
    if (isSlot (number))
        changeEditMulti ({ EditHistory::noKey, "choose " + multiName (number) + " for editing" }, [&] { store.selectMultiForEditing (number); });
}

void MultiEdits::commitEditMulti (int number)
{
    if (! isSlot (number))
        return;
    // The slot's old multi and the edit multi's unsaved state both come back with Undo.
    changeBank ("commit to " + multiName (number), [&] { changeEditMulti ({}, [&] { store.commitEditMulti (number); }); });
}

// The multi bank -----------------------------------------------------------------------------------

void MultiEdits::deleteMulti (int number, bool closeGap)
{
    if (! isSlot (number))
        return;
    changeBank ("delete " + multiName (number) + (closeGap ? " and close the gap" : ""), [&] {
        if (closeGap)
            store.removeMultiSlot (number);
        else
            store.clearMultiSlot (number);
    });
}

void MultiEdits::moveMulti (int from, int to)
{
    if (! isSlot (from) || ! isSlot (to))
        return;
    // Named after where the multi lands: moved down the bank, just before the drop row.
    const auto landing = to > from ? to - 1 : to;
    // Example: from 3 to 7 reads "move multi 3 to 6"; from 7 to 3 reads "move multi 7 to 3".
    changeBank ("move " + multiName (from) + " to " + juce::String (landing), [&] { store.moveMulti (from, to); });
}

void MultiEdits::copyMulti (int from, int to)
{
    if (isSlot (from) && isSlot (to))
        changeBank ("copy " + multiName (from) + " to " + juce::String (to), [&] { store.copyMulti (from, to); });
}

void MultiEdits::loadMultiFile (const juce::File& file)
{
    changeBank ("load " + file.getFileName() + " into the Editor Multis", [&] { store.loadMultiFile (file); });
}

// Get Multi Bank -----------------------------------------------------------------------------------

MultiEdits::BankFetch::BankFetch (MultiEdits& e) : edits (e), before (MultiBankState::of (e.store)) {}

void MultiEdits::BankFetch::finish()
{
    // Runs once, whether called by the owner or by the destructor.
    if (finished)
        return;
    finished = true;
    // It ends when the last answer is in or the user cancels: not part of any gesture under way.
    const EditHistory::ApartStep step (edits.history, { EditHistory::noKey, "get the multis from Lumo" });
    // Compared with the snapshot taken when the fetch began, so every slot that arrived since is
    // in this one step.
    edits.history.record (MultiBankChange::since (edits.store, before));
}

std::unique_ptr<MultiEdits::BankFetch> MultiEdits::beginBankFetch() { return std::unique_ptr<BankFetch> (new BankFetch (*this)); }
} // namespace lumo
