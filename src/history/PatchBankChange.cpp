/*
 * Records and replays changes to editor bank slots. A snapshot is taken before an operation, and
 * since compares it with the store afterwards, keeping only the slots whose bytes differ as
 * before/after pairs. restore writes one side back through the store, and absorb merges a later
 * change on the same store into this one.
 */
#include "history/PatchBankChange.h"

#include <algorithm>

namespace lumo
{
SoundStore::EditorBank editorBankOf (const SoundStore& store, int bank)
{
    SoundStore::EditorBank copy;
    for (int slot = 0; slot < SoundStore::numSlots; ++slot)
        copy[(size_t) slot] = store.getSlot (bank, slot);
    return copy;
}

EditorBanks editorBanksOf (const SoundStore& store)
{
    return { editorBankOf (store, 0), editorBankOf (store, 1) };
}

void PatchBankChange::addDifferences (int bank, const SoundStore::EditorBank& before)
{
    for (int slot = 0; slot < SoundStore::numSlots; ++slot)
    {
        const auto& was = before[(size_t) slot];
        const auto& now = store->getSlot (bank, slot);
        // Only the bytes count, so a slot rewritten with identical bytes is not recorded.
        if (was.bytes != now.bytes)
            slots.push_back ({ bank, slot, was, now });
    }
}

std::unique_ptr<PatchBankChange> PatchBankChange::since (SoundStore& store, const EditorBanks& before)
{
    std::unique_ptr<PatchBankChange> change (new PatchBankChange (store));
    for (int bank = 0; bank < SoundStore::numBanks; ++bank)
        change->addDifferences (bank, before[(size_t) bank]);
    return change;
}

std::unique_ptr<PatchBankChange> PatchBankChange::since (SoundStore& store, int bank, const SoundStore::EditorBank& before)
{
    std::unique_ptr<PatchBankChange> change (new PatchBankChange (store));
    // An invalid bank yields a change with no slots, which isEmpty reports as empty.
    if (SoundStore::isValidBank (bank))
        change->addDifferences (bank, before);
    return change;
}

void PatchBankChange::restore (Side side)
{
    for (const auto& s : slots)
        store->restoreSlot (s.bank, s.slot, side == Side::before ? s.before : s.after);
}

bool PatchBankChange::isEmpty() const
{
    // Each pair is compared, not just counted, because after absorb a slot can end where it began.
    return std::all_of (slots.begin(), slots.end(), [] (const Slot& s) { return s.before.bytes == s.after.bytes; });
}

bool PatchBankChange::absorb (const HistoryAction& later)
{
    const auto* next = dynamic_cast<const PatchBankChange*> (&later);
    if (next == nullptr || next->store != store)
        return false;

    for (const auto& s : next->slots)
    {
        // A slot already held keeps its earliest before and takes the later after: x→y followed by
        // y→z is kept as x→z.
        auto found = std::find_if (slots.begin(), slots.end(), [&s] (const Slot& mine) { return mine.bank == s.bank && mine.slot == s.slot; });
        if (found != slots.end())
            found->after = s.after;
        else
            slots.push_back (s);
    }
    return true;
}
} // namespace lumo
