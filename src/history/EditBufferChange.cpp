/*
 * Records and replays changes to the store's edit buffer for the edit history. EditBufferState::of
 * takes a snapshot before an edit, and since() compares that snapshot with the store afterwards.
 * restore() writes either side back through restoreEditBufferBytes. Changes on one store merge
 * through absorb, which the history also uses to decide that two changes are of one kind.
 */
#include "history/EditBufferChange.h"

#include "catalogue/ParameterText.h"
#include "history/EditHistory.h"

#include <algorithm>

namespace lumo
{
namespace
{
    constexpr int arpeggiatorIndex = 11, keyModeIndex = 19;

    juce::String describeByte (const ByteChange& change)
    {
        return describeChange (parameterName (change.index), parameterValueText (change.index, change.before),
                               parameterValueText (change.index, change.after));
    }
} // namespace

EditBufferState EditBufferState::of (const SoundStore& store)
{
    return { store.getEditBuffer(), store.isModified(), store.getOriginalPatch() };
}

void restoreEditBufferBytes (SoundStore& store, std::vector<std::pair<int, Byte>> values)
{
    const auto& buffer = store.getEditBuffer().bytes;
    // Each index must lie within the buffer. Values the buffer already holds are dropped, so they
    // are not sent again.
    values.erase (std::remove_if (values.begin(), values.end(), [&buffer] (const auto& v) { return buffer[(size_t) v.first] == v.second; }),
                  values.end());
    // Moves an arpeggiator or key-mode entry of 0 to the front and keeps every other relative
    // order: [(5,3),(19,0),(11,1)] becomes [(19,0),(5,3),(11,1)].
    std::stable_partition (values.begin(), values.end(), [] (const auto& v) {
        return (v.first == arpeggiatorIndex || v.first == keyModeIndex) && v.second == 0;
    });
    for (const auto& [index, value] : values)
        store.setParameter (index, value, false);
}

std::unique_ptr<EditBufferChange> EditBufferChange::since (SoundStore& store, const EditBufferState& before)
{
    std::unique_ptr<EditBufferChange> change (new EditBufferChange (store));
    const auto& now = store.getEditBuffer();
    // Within one change the bytes are collected in ascending index order, and only parameter bytes
    // are compared.
    for (int index = 0; index < PatchRecord::numParameters; ++index)
        if (before.patch.bytes[(size_t) index] != now.bytes[(size_t) index])
            change->bytes.push_back ({ index, before.patch.bytes[(size_t) index], now.bytes[(size_t) index] });
    change->modifiedBefore = before.modified;
    change->modifiedAfter = store.isModified();
    if (! before.original.samePatchAs (store.getOriginalPatch()))
        change->original = std::make_pair (before.original, store.getOriginalPatch());
    return change;
}

void EditBufferChange::restore (Side side)
{
    const bool toBefore = side == Side::before;
    std::vector<std::pair<int, Byte>> values;
    for (const auto& b : bytes)
        values.emplace_back (b.index, toBefore ? b.before : b.after);
    restoreEditBufferBytes (*store, std::move (values));

    // Comes after the bytes, so the flag left in place is the recorded one.
    store->restoreModified (toBefore ? modifiedBefore : modifiedAfter);
    if (original.has_value())
        store->restoreOriginalPatch (toBefore ? original->first : original->second);
    store->refreshViews();
}

bool EditBufferChange::isEmpty() const
{
    // Example: bytes {5: 3→3} with the flag going from false to true count as empty, while no
    // bytes at all with that same flag change do not.
    if (anyByteDiffers (bytes) || (original.has_value() && ! original->first.samePatchAs (original->second)))
        return false;
    // Only a change that never touched a byte (a commit) is about the unsaved-changes state
    // alone; bytes that came back to their values leave nothing worth a step.
    return ! bytes.empty() || modifiedBefore == modifiedAfter;
}

bool EditBufferChange::absorb (const HistoryAction& later)
{
    const auto* next = dynamic_cast<const EditBufferChange*> (&later);
    // Any EditBufferChange on the same store is accepted, so within an open step all edit-buffer
    // changes of one store collapse into one.
    if (next == nullptr || next->store != store)
        return false;

    absorbLaterBytes (bytes, next->bytes);
    modifiedAfter = next->modifiedAfter;
    if (next->original.has_value())
        original = original.has_value() ? std::make_pair (original->first, next->original->second) : *next->original;
    return true;
}

juce::String EditBufferChange::describe (int key) const
{
    const auto* subject = namingByte (bytes, key);
    return subject != nullptr ? describeByte (*subject) : juce::String ("change to the patch");
}

bool EditBufferChange::concerns (int key) const
{
    return byteDiffers (bytes, key);
}

int EditBufferChange::getSizeInUnits()
{
    // An estimate in bytes, which the UndoManager's unit limit weighs each step by.
    return (int) (sizeof (*this) + bytes.size() * sizeof (ByteChange) + (original.has_value() ? 2 * sizeof (PatchRecord) : 0));
}
} // namespace lumo
