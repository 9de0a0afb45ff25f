/*
 * Records the user's changes to the edit multi and to the multi bank, and formats part bytes for
 * step names. A change is taken as the difference between a snapshot (MultiEditState or
 * MultiBankState) made before an operation and the store after it. MultiEditChange keeps each
 * differing byte and the unsaved-changes flag on both sides; restoring sends bytes through the
 * store, ordering key-range bytes so no step shows low above high. MultiBankChange keeps whole
 * slots with their names and restores them without sending. Absorbing a later change keeps this
 * change's before side and takes the later one's after side.
 */
#include "history/MultiChanges.h"

#include "catalogue/ValueText.h"
#include "history/EditHistory.h"

#include <algorithm>

namespace lumo
{
namespace
{
    // Only positive numbers get a sign added: 5 reads "+5", 0 reads "0", -3 reads "-3".
    juce::String signedNumber (int number) { return number > 0 ? "+" + juce::String (number) : juce::String (number); }
} // namespace

// `part` counts from zero, so part 2 reads "Part 3".
juce::String partByteName (int part, int byte) { return "Part " + juce::String (part + 1) + " " + multipart::nameOf (byte); }

juce::String partValueText (int byte, int value)
{
    switch (byte)
    {
        // Outputs are shown counted from one: stored 0 reads "1".
        case multipart::output: return juce::String (value + 1);
        case multipart::midiChannel: return midiChannelText (value);
        case multipart::patchBank: return patchBankText (value);
        case multipart::pan:
        // Centred on 64: stored 70 reads "+6", 64 reads "0".
        case multipart::centredValue: return signedNumber (value - 64);
        // Centred on 24: stored 29 reads "+5", 20 reads "-4".
        case multipart::transpose: return signedNumber (value - 24);
        case multipart::lowKey:
        case multipart::highKey: return noteText (value).trim();
        default: break;
    }
    // Switch bytes read On for any nonzero value.
    if (byte >= multipart::firstSwitch && byte < multipart::firstSwitch + multipart::numSwitches)
        return value != 0 ? "On" : "Off";
    return juce::String (value);
}

// Edit multi ---------------------------------------------------------------------------------------

MultiEditState MultiEditState::of (const MultiStore& store) { return { store.getEditMulti(), store.isModified() }; }

// Compares each of the MultiRecord::size bytes of the snapshot with the edit multi now and keeps
// only those that differ, with both values; `before` must come from the same store.
std::unique_ptr<MultiEditChange> MultiEditChange::since (MultiStore& store, const MultiEditState& before)
{
    std::unique_ptr<MultiEditChange> change (new MultiEditChange (store));
    const auto& now = store.getEditMulti();
    for (int i = 0; i < MultiRecord::size; ++i)
        if (before.multi.bytes[(size_t) i] != now.bytes[(size_t) i])
            change->bytes.push_back ({ i, before.multi.bytes[(size_t) i], now.bytes[(size_t) i] });
    change->modifiedBefore = before.modified;
    change->modifiedAfter = store.isModified();
    return change;
}

void MultiEditChange::restore (Side side)
{
    const bool toBefore = side == Side::before;
    std::vector<std::pair<int, Byte>> values;
    for (const auto& b : bytes)
        values.emplace_back (b.index, toBefore ? b.before : b.after);

    // A part's key range that moves up past its old top sends its new top first, so that Lumo
    // never sees the low key above the high key (a range the strip refuses); otherwise the low
    // key goes first. Either way each range on the way is one the strip allows.
    const auto at = [&values] (int index) {
        return std::find_if (values.begin(), values.end(), [index] (const auto& v) { return v.first == index; });
    };
    for (int part = 0; part < MultiRecord::numParts; ++part)
    {
        const auto low = at (part * MultiRecord::partSize + multipart::lowKey);
        const auto high = at (part * MultiRecord::partSize + multipart::highKey);
        if (low == values.end() || high == values.end())
            continue;
        // Example: range 10–20 becoming 30–40 has new low 30 above the current high 20, so the
        // high goes first (10–40, then 30–40); 30–40 becoming 10–20 sends the low first (10–40,
        // then 10–20).
        const bool highFirst = low->second > store->getEditMulti().get (part, multipart::highKey);
        // `high < low` compares positions in `values`: the two entries swap only when their order
        // differs from the one wanted.
        if (highFirst != (high < low))
            std::iter_swap (low, high);
    }

    for (const auto& [index, value] : values)
    {
        const auto part = index / MultiRecord::partSize, byte = index % MultiRecord::partSize;
        // Bytes already holding the side's value are not set again.
        if (store->getEditMulti().get (part, byte) != value)
            store->setPartValue (part, byte, value);
    }
    // The flag is put back after every byte is sent, so it ends as this side's value whatever
    // those sends did to it.
    store->restoreModified (toBefore ? modifiedBefore : modifiedAfter);
    store->refreshView();
}

bool MultiEditChange::isEmpty() const
{
    // With no differing bytes, the change is empty unless it has no bytes at all and only the flag
    // changed; bytes changed and then changed back count as empty.
    if (anyByteDiffers (bytes))
        return false;
    // As for the patch: only a commit is about the unsaved-changes state alone.
    return ! bytes.empty() || modifiedBefore == modifiedAfter;
}

bool MultiEditChange::absorb (const HistoryAction& later)
{
    const auto* next = dynamic_cast<const MultiEditChange*> (&later);
    // Merges only a change of the same kind on the same store.
    if (next == nullptr || next->store != store)
        return false;
    absorbLaterBytes (bytes, next->bytes);
    modifiedAfter = next->modifiedAfter;
    return true;
}

juce::String MultiEditChange::describe (int key) const
{
    // With no byte chosen for `key`, the step gets a general name; otherwise the index splits back
    // into part and byte, e.g. index 37 is part 2 ("Part 3"), byte 5.
    const auto* subject = namingByte (bytes, key);
    if (subject == nullptr)
        return "change to the edit multi";
    const auto byte = subject->index % MultiRecord::partSize;
    return describeChange (partByteName (subject->index / MultiRecord::partSize, byte), partValueText (byte, subject->before),
                           partValueText (byte, subject->after));
}

bool MultiEditChange::concerns (int key) const
{
    return byteDiffers (bytes, key);
}

// Multi bank ---------------------------------------------------------------------------------------

MultiBankState MultiBankState::of (const MultiStore& store)
{
    // Copies every slot and its stored name.
    MultiBankState state;
    for (int n = 0; n < MultiStore::numMultis; ++n)
    {
        state.multis[(size_t) n] = store.getMulti (n);
        state.names[(size_t) n] = store.getStoredName (n);
    }
    return state;
}

std::unique_ptr<MultiBankChange> MultiBankChange::since (MultiStore& store, const MultiBankState& before)
{
    std::unique_ptr<MultiBankChange> change (new MultiBankChange (store));
    for (int n = 0; n < MultiStore::numMultis; ++n)
    {
        const auto& multi = store.getMulti (n);
        const auto& name = store.getStoredName (n);
        // A slot counts as changed when its multi or its name differs, and keeps both sides of
        // each.
        if (multi != before.multis[(size_t) n] || name != before.names[(size_t) n])
            change->slots.push_back ({ n, before.multis[(size_t) n], multi, before.names[(size_t) n], name });
    }
    return change;
}

void MultiBankChange::restore (Side side)
{
    const bool toBefore = side == Side::before;
    for (auto& s : slots)
    {
        // Names arrive from the synthesizer after the multis they name: whatever name the slot
        // has now belongs to the side it is leaving, as long as it still holds that multi.
        const auto& leaving = toBefore ? s.after : s.before;
        if (store->getMulti (s.number) == leaving)
            (toBefore ? s.nameAfter : s.nameBefore) = store->getStoredName (s.number);

        // Each slot is put back together with the name for the side it returns to.
        store->restoreSlot (s.number, toBefore ? s.before : s.after, toBefore ? s.nameBefore : s.nameAfter);
    }
}

bool MultiBankChange::isEmpty() const
{
    // True also when no slot was kept.
    return std::all_of (slots.begin(), slots.end(), [] (const Slot& s) { return s.before == s.after && s.nameBefore == s.nameAfter; });
}

bool MultiBankChange::absorb (const HistoryAction& later)
{
    const auto* next = dynamic_cast<const MultiBankChange*> (&later);
    if (next == nullptr || next->store != store)
        return false;
    // A slot both changes touch keeps this change's before side and takes the later after side; a
    // slot only the later one touches is added whole.
    for (const auto& s : next->slots)
    {
        auto found = std::find_if (slots.begin(), slots.end(), [&s] (const Slot& mine) { return mine.number == s.number; });
        if (found != slots.end())
        {
            found->after = s.after;
            found->nameAfter = s.nameAfter;
        }
        else
        {
            slots.push_back (s);
        }
    }
    return true;
}
} // namespace lumo
