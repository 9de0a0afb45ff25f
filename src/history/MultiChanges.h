#pragma once

#include "history/EditBufferChange.h"
#include "history/HistoryAction.h"
#include "store/multi/MultiStore.h"

#include <array>
#include <vector>

namespace lumo
{
/** The edit multi and whether it holds uncommitted changes. */
struct MultiEditState
{
    MultiRecord multi;
    bool modified = false;

    static MultiEditState of (const MultiStore& store);
};

/** The multi bank with its names, whole: what a bank operation is compared against. */
struct MultiBankState
{
    multibankfile::Bank multis;
    std::array<MultiName, MultiStore::numMultis> names;

    static MultiBankState of (const MultiStore& store);
};

/** A change of the edit multi. Taking it back or making it again sends the bytes that differ,
    part by part, as the part strips do, puts back the unsaved-changes state and refreshes the
    view. A byte change's index is part × 16 + byte. */
class MultiEditChange final : public HistoryAction
{
public:
    static std::unique_ptr<MultiEditChange> since (MultiStore& store, const MultiEditState& before);

    void restore (Side side) override;
    bool isEmpty() const override;
    bool absorb (const HistoryAction& later) override;
    std::unique_ptr<HistoryAction> clone() const override { return std::make_unique<MultiEditChange> (*this); }
    /** "Part 3 Transpose 0 → +5"; `key` is part × 16 + byte of the control the step came from. */
    juce::String describe (int key) const override;
    bool concerns (int key) const override;
    int getSizeInUnits() override { return (int) (sizeof (*this) + bytes.size() * sizeof (ByteChange)); }

private:
    explicit MultiEditChange (MultiStore& s) : store (&s) {}

    MultiStore* store;
    std::vector<ByteChange> bytes;
    bool modifiedBefore = false, modifiedAfter = false;
};

/** A change of multi bank slots, each with its name. Taking it back or making it again puts the
    slots back and sends nothing. A name the synthesizer reported after the change is kept for
    the time the slot holds that multi again. */
class MultiBankChange final : public HistoryAction
{
public:
    struct Slot
    {
        int number;
        MultiRecord before, after;
        MultiName nameBefore, nameAfter;
    };

    static std::unique_ptr<MultiBankChange> since (MultiStore& store, const MultiBankState& before);

    void restore (Side side) override;
    bool isEmpty() const override;
    bool absorb (const HistoryAction& later) override;
    std::unique_ptr<HistoryAction> clone() const override { return std::make_unique<MultiBankChange> (*this); }
    juce::String describe (int) const override { return "change to the Editor Multis"; }
    int getSizeInUnits() override { return (int) (sizeof (*this) + slots.size() * sizeof (Slot)); }

private:
    explicit MultiBankChange (MultiStore& s) : store (&s) {}

    MultiStore* store;
    std::vector<Slot> slots;
};

/** How a part byte reads in a step: "Part 3 Transpose", and its value as the strip shows it. */
juce::String partByteName (int part, int byte);
juce::String partValueText (int byte, int value);
} // namespace lumo
