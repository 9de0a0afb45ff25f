#pragma once

#include "history/HistoryAction.h"
#include "store/SoundStore.h"

#include <array>
#include <vector>

namespace lumo
{
/** Both editor banks, whole: what a bank operation is compared against once it is done. */
using EditorBanks = std::array<SoundStore::EditorBank, SoundStore::numBanks>;

EditorBanks editorBanksOf (const SoundStore& store);
SoundStore::EditorBank editorBankOf (const SoundStore& store, int bank);

/** A change of editor bank slots. Only the slots that differ are kept, each as it was and as it
    became. Taking it back or making it again puts the slots back and sends nothing: the editor
    banks are the program's own until the user puts a bank to the synthesizer. */
class PatchBankChange final : public HistoryAction
{
public:
    struct Slot
    {
        int bank;
        int slot;
        PatchRecord before;
        PatchRecord after;
    };

    /** The slots of the store's banks that differ from `before`. */
    static std::unique_ptr<PatchBankChange> since (SoundStore& store, const EditorBanks& before);

    /** The same for one bank, as it was before. */
    static std::unique_ptr<PatchBankChange> since (SoundStore& store, int bank, const SoundStore::EditorBank& before);

    void restore (Side side) override;
    bool isEmpty() const override;
    bool absorb (const HistoryAction& later) override;
    std::unique_ptr<HistoryAction> clone() const override { return std::make_unique<PatchBankChange> (*this); }
    juce::String describe (int) const override { return "change to the editor banks"; }
    int getSizeInUnits() override { return (int) (sizeof (*this) + slots.size() * sizeof (Slot)); }

    const std::vector<Slot>& getSlots() const noexcept { return slots; }

private:
    explicit PatchBankChange (SoundStore& s) : store (&s) {}
    void addDifferences (int bank, const SoundStore::EditorBank& before);

    SoundStore* store;
    std::vector<Slot> slots;
};
} // namespace lumo
