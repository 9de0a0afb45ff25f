#pragma once

#include "history/EditHistory.h"
#include "history/MultiChanges.h"
#include "store/multi/MultiStore.h"

#include <memory>

namespace lumo
{
/** The user's changes to the edit multi and to the multi bank, each made through the multi store
    exactly as before and recorded in the history as it happens (see PatchEdits). */
class MultiEdits
{
public:
    MultiEdits (MultiStore& store, EditHistory& history);

    MultiStore& getStore() const noexcept { return store; }
    EditHistory& getHistory() const noexcept { return history; }

    /** The key under which a part byte's control is known to the history: part × 16 + byte. */
    static constexpr int keyFor (int part, int byte) noexcept { return part * MultiRecord::partSize + byte; }

    // The edit multi -------------------------------------------------------------------------
    /** One byte of a part, stored and sent. Addresses outside the multi and values above 7F are
        ignored. */
    void setPartValue (int part, int byte, int value);
    void selectMultiForEditing (int number);
    void commitEditMulti (int number);

    // The multi bank -------------------------------------------------------------------------
    /** Delete: the slot becomes the init multi, or, with `closeGap`, the slots after it move up. */
    void deleteMulti (int number, bool closeGap);
    void moveMulti (int from, int to);
    void copyMulti (int from, int to);
    void loadMultiFile (const juce::File& file);

    /** Get Multi Bank under way: when it ends (`finish`, or when this goes), whatever arrived is
        recorded as one step. */
    class BankFetch
    {
    public:
        ~BankFetch() { finish(); }
        void finish();

    private:
        friend class MultiEdits;
        explicit BankFetch (MultiEdits& edits);

        MultiEdits& edits;
        const MultiBankState before;
        bool finished = false;

        JUCE_DECLARE_NON_COPYABLE (BankFetch)
    };

    std::unique_ptr<BankFetch> beginBankFetch();

private:
    template <typename Operation>
    void changeEditMulti (const EditHistory::StepStart& start, Operation&& operation);

    template <typename Operation>
    void changeBank (const juce::String& description, Operation&& operation);

    static bool isSlot (int number) noexcept { return number >= 0 && number < MultiStore::numMultis; }

    MultiStore& store;
    EditHistory& history;
};
} // namespace lumo
