#pragma once

#include "history/ByteChange.h"
#include "history/HistoryAction.h"
#include "store/SoundStore.h"

#include <optional>
#include <utility>
#include <vector>

namespace lumo
{
/** Everything of the patch being edited that a step may change: its bytes, whether it holds
    uncommitted changes, and the original it is compared with. */
struct EditBufferState
{
    PatchRecord patch;
    bool modified = false;
    PatchRecord original;

    static EditBufferState of (const SoundStore& store);
};

/** Brings edit-buffer bytes to the given values through the store's one path for them
    (setParameter), so that each is stored and sent to the synthesizer; a byte that already
    holds its value is not sent again. They go in the order given, except that the arpeggiator
    (11) or the monophonic key mode (19) being switched off goes first, as the user's own edit of
    the other does: the two exclude each other. The views are not refreshed. */
void restoreEditBufferBytes (SoundStore& store, std::vector<std::pair<int, Byte>> values);

/** A change of the patch being edited. Its bytes are kept in the order the user's edit made
    them; taking it back or making it again sends the bytes that differ in that order, puts back
    the unsaved-changes state and the original, and refreshes the views. */
class EditBufferChange final : public HistoryAction
{
public:
    /** The change from `before` to the store's state now. */
    static std::unique_ptr<EditBufferChange> since (SoundStore& store, const EditBufferState& before);

    void restore (Side side) override;
    bool isEmpty() const override;
    bool absorb (const HistoryAction& later) override;
    std::unique_ptr<HistoryAction> clone() const override { return std::make_unique<EditBufferChange> (*this); }
    juce::String describe (int key) const override;
    bool concerns (int key) const override;
    int getSizeInUnits() override;

    const std::vector<ByteChange>& getBytes() const noexcept { return bytes; }

private:
    explicit EditBufferChange (SoundStore& s) : store (&s) {}

    SoundStore* store;
    std::vector<ByteChange> bytes;
    bool modifiedBefore = false, modifiedAfter = false;
    /** Before and after, when the change gave the patch a new original. */
    std::optional<std::pair<PatchRecord, PatchRecord>> original;
};
} // namespace lumo
