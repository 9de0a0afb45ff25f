#pragma once

#include "history/EditHistory.h"
#include "history/PatchBankChange.h"
#include "history/PatchCompare.h"
#include "store/SoundStore.h"

#include <memory>
#include <optional>

namespace lumo
{
/** The user's changes to the patch being edited and to the editor banks, each made through the
    sound store exactly as before and recorded in the history as it happens, so that Undo takes
    it back and Redo makes it again. Views make every such change here; they read the store
    directly. A change joins the step the view has open (a drag, one click that sends several
    bytes) or is a step of its own. A change that completes later (library sounds once read, a
    Get Bank once it ends) is a step apart from any gesture under way.

    What the synthesizer changes in the patch being edited (a knob turned on it with Parameter
    Sync on, a patch it sends: Sync from Synth or a dump from its panel) is a step too, named as
    such ("Filter 1 Cutoff 64 → 80 on Lumo", "Sync from Synth", "patch sent from Lumo"), so
    that Undo never crosses it silently: it puts back the patch the user had, whole. */
class PatchEdits final : private SynthChangeWatcher
{
public:
    static constexpr const char* fromLumo = " on Lumo";
    static constexpr const char* syncStep = "Sync from Synth";
    static constexpr const char* dumpStep = "patch sent from Lumo";

    PatchEdits (SoundStore& store, EditHistory& history, PatchCompare& compare);
    ~PatchEdits() override;

    SoundStore& getStore() const noexcept { return store; }
    EditHistory& getHistory() const noexcept { return history; }
    PatchCompare& getCompare() const noexcept { return compare; }

    /** "A5" */
    static juce::String slotName (int bank, int slot);

    // The patch being edited -----------------------------------------------------------------
    /** One byte, stored and sent. An index outside 0..223 or a value outside 0..127 is ignored. */
    void setParameter (int index, int value);
    void cleanAllRoutes();
    void initialisePatch();
    void selectPatchForEditing (int bank, int slot);
    /** The slot becomes the patch being edited, which becomes its original; `synthBank` names
        the synthesizer bank it is also written to (-1: none), for the library's record. */
    void commitEditBuffer (int bank, int slot, int synthBank = -1);
    /** A patch from elsewhere (the library) becomes the patch being edited and its original. */
    void loadPatchForEditing (const PatchRecord& patch, const juce::String& name);
    /** Asks the synthesizer for the patch it plays; it comes in place of the one being edited
        (not of the original) and is the step "Sync from Synth". */
    void syncFromSynth();

    /** Whether the patch being edited holds uncommitted changes (also while comparing). */
    bool hasUnsavedChanges() const { return compare.hasUnsavedChanges(); }

    // The editor banks -----------------------------------------------------------------------
    void initialiseBank (int bank);
    /** Delete: the slot becomes the init patch, or, with `closeGap`, the slots after it move up. */
    void deleteSlot (int bank, int slot, bool closeGap);
    void movePatch (int sourceBank, int sourceSlot, int targetBank, int targetSlot, bool copy);
    void loadPatchFile (int bank, int slot, const juce::File& file);
    /** Patches from elsewhere (the library) into the bank from `firstSlot` on, as one step;
        returns how many fitted before the bank's end. */
    int placePatches (int bank, int firstSlot, const std::vector<PatchRecord>& patches);

    /** A Get Bank under way. Its patches arrive one by one over seconds; when the fetch ends
        (`finish`, or when this goes), whatever arrived in the bank is recorded as one step. */
    class BankFetch
    {
    public:
        ~BankFetch() { finish(); }
        void finish();

    private:
        friend class PatchEdits;
        BankFetch (PatchEdits& edits, int editorBank, int synthBank);

        PatchEdits& edits;
        const int editorBank;
        const juce::String description;
        const SoundStore::EditorBank before;
        bool finished = false;

        JUCE_DECLARE_NON_COPYABLE (BankFetch)
    };

    /** Call as the fetch starts (before its requests go out). */
    std::unique_ptr<BankFetch> beginBankFetch (int editorBank, int synthBank);

private:
    template <typename Operation>
    void changeEditBuffer (const EditHistory::StepStart& start, Operation&& operation);

    template <typename Operation>
    void changeBanks (const juce::String& description, Operation&& operation);

    void synthChangeBegins() override;
    void synthChangeEnded (int index) override;

    SoundStore& store;
    EditHistory& history;
    PatchCompare& compare;
    /** The patch being edited as it was before the synthesizer's change under way. */
    std::optional<EditBufferState> beforeSynthChange;
    bool syncAsked = false;
};
} // namespace lumo
