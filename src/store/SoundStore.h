#pragma once

#include "common/DeviceContext.h"
#include "common/UserNotifier.h"
#include "midi/MessageCatalogue.h"
#include "midi/MessageReceivers.h"
#include "midi/MidiManager.h"
#include "midi/SendFailures.h"
#include "store/PatchRecord.h"
#include "store/PatchSightings.h"
#include "store/PatchView.h"

#include <juce_core/juce_core.h>

#include <array>

namespace lumo
{
/** Told around each change the synthesizer makes to the patch being edited: a byte it reports
    (Parameter Sync) or a patch it sends into the edit buffer (Sync from Synth, a dump sent from
    its panel). The history makes each a step of its own. */
class SynthChangeWatcher
{
public:
    virtual ~SynthChangeWatcher() = default;
    virtual void synthChangeBegins() = 0;
    /** `index`: the byte the synthesizer reported; -1 for a whole patch. */
    virtual void synthChangeEnded (int index) = 0;
};

/** The program's model of the synthesizer's patches: the patch being edited (the edit buffer),
    two editor banks of 128 patches (A = 0, B = 1) and the slots in which views attach.

    Every change of one edit-buffer byte goes through `setParameter`; every patch the
    synthesizer sends arrives through `receivePatchReply`. The store also exchanges whole
    patches and banks with the synthesizer (never waiting for an answer) and with patch and
    bank files. Message thread only. */
class SoundStore final : public PatchReceiver
{
public:
    static constexpr int numBanks = 2;
    static constexpr int numSlots = 128;
    static constexpr const char* sendErrorTitle = "Send to Lumo";
    using EditorBank = std::array<PatchRecord, numSlots>;

    /** Fills both banks and the edit buffer with the init patch and registers with the MIDI
        manager, so that the dispatcher reaches this store. */
    SoundStore (DeviceContext& editor, MidiManager& midiManager, UserNotifier& notifier);

    /** Withdraws the registration with the MIDI manager. */
    ~SoundStore() override;

    // Views ------------------------------------------------------------------------------

    /** A view takes its slot when it is built. A slot holds one view. */
    void attachView (PatchViewSlot slot, PatchView& view);

    /** A view leaves its slot when it is destroyed; nothing happens when another view holds it. */
    void detachView (PatchViewSlot slot, PatchView& view);

    PatchView* getView (PatchViewSlot slot) const noexcept;

    // Sightings --------------------------------------------------------------------------

    /** Told of every patch that reaches the store intact: replies (with the synthesizer's bank
        and program; the edit buffer's without), loaded files, commits and saved files. Null:
        nobody is told. */
    void setPatchSightings (PatchSightings* sightings) noexcept { patchSightings = sightings; }
    PatchSightings* getPatchSightings() const noexcept { return patchSightings; }

    /** Who is told of the synthesizer's changes to the patch being edited (null: nobody). */
    void setSynthChangeWatcher (SynthChangeWatcher* watcher) noexcept { synthChangeWatcher = watcher; }
    SynthChangeWatcher* getSynthChangeWatcher() const noexcept { return synthChangeWatcher; }

    // Edit buffer (PatchReceiver) --------------------------------------------------------

    const DeviceContext& deviceContext() const override { return editor; }

    /** Stores one edit-buffer byte (index 0..223), applies the parameter's effect on dependent
        controls and, unless silent, sends a ParameterChange. Other indices are ignored, and so
        is a value above 7F: it could not travel in a frame, so nothing is stored or sent. */
    void setParameter (int index, Byte value, bool silent) override;

    /** Shows the whole edit buffer in every attached view, slot by slot. */
    void refreshViews() override;

    /** Brings one view up to date, as if the whole edit buffer had just been loaded with it
        attached: first the layout and state calls that parameters cause in it (hypersaw
        layout, auxiliary caption, clock sync, dual filter, delay sync, key mode, arpeggiator
        switch, commit button), then every byte. A view calls this when it attaches. */
    void refreshView (PatchViewSlot slot);

    /** A byte the synthesizer reports (Parameter Sync), as a change the watcher is told of. */
    void receiveParameterChange (int index, Byte value) override;

    /** A patch the synthesizer sent: bank 7F replaces the edit buffer when intact, which then
        is also the original (the watcher is told); any other bank byte puts it into slot
        `program` of the receive bank (the init patch when it arrived damaged). */
    void receivePatchReply (const Byte* patch224, Byte checksum, Byte bank, Byte program) override;

    // Editor bank slots ------------------------------------------------------------------
    // Bank and slot numbers outside 0..1 and 0..127 are ignored.

    void initialiseBank (int bank);
    void clearSlot (int bank, int slot);

    /** Deletes the slot: the slots after it move up one place and the last becomes the init patch. */
    void removeSlot (int bank, int slot);

    /** The slot becomes a copy of the edit buffer, which then counts as unmodified.
        `synthBank` is the synthesizer bank it is also written to (-1: none), for its source. */
    void commitEditBuffer (int bank, int slot, int synthBank = -1);

    /** Puts the patches into the bank from `firstSlot` on, as a dropped file would; those that
        would land past the last slot are left out. Returns how many were put. */
    int placePatches (int bank, int firstSlot, const std::vector<PatchRecord>& patches);

    /** Drag-and-drop rearrangement. With `copy` the target is overwritten; otherwise the patch
        is inserted at the target (into the other bank, pushing its last patch out), or moved
        within its bank so that it lands just before the patch that was at the target. */
    void movePatch (int sourceBank, int sourceSlot, int targetBank, int targetSlot, bool copy);

    /** The slot's 22 name characters, trailing spaces included. */
    juce::String patchName (int bank, int slot) const;

    // Exchange with the synthesizer ------------------------------------------------------
    // Nothing waits: replies arrive later through the dispatcher. With no MIDI output open
    // everything but the sending still happens.

    /** Replies for stored patches land in `editorBank` from now on; asks for all 128 programs
        of `synthBank`. */
    void requestBank (int editorBank, int synthBank);

    /** Writes all 128 slots of `editorBank` into `synthBank`, programs 0..127. When the MIDI
        output cannot take a dump, the run stops there and the user is told. */
    void sendBank (int editorBank, int synthBank);

    /** Writes the edit buffer into one stored patch of the synthesizer. */
    void sendEditBuffer (int synthBank, int program);

    /** Asks for the synthesizer's edit buffer. */
    void requestEditBuffer();

    /** Sends the edit buffer whole to be played in the current part, as choosing a patch does,
        but leaves its original and its unsaved-changes state alone: for changes of many bytes
        at once, which would take longer as parameter changes. */
    void sendWholeEditBuffer();

    /** Sends a patch to be played in the current part without making it the edit buffer: an
        audition. sendWholeEditBuffer brings the synthesizer back to the edit buffer. */
    void sendPatchToPlay (const Byte* patch224);

    /** Sends the edit buffer's bytes at these indices, as they are stored, as parameter
        changes in the order given. */
    void sendEditBufferBytes (const std::vector<int>& indices);

    /** Loads the init patch into the edit buffer and plays it in the current part. */
    void initialiseEditBuffer();

    /** Loads a patch from elsewhere (the library) into the edit buffer (uncommitted changes are
        lost) and plays it in the current part, as choosing a slot does. */
    void loadPatchForEditing (const PatchRecord& patch);

    /** Loads a slot into the edit buffer (uncommitted changes are lost) and plays it in the
        current part. */
    void selectPatchForEditing (int bank, int slot);

    // Modulation matrix ------------------------------------------------------------------

    /** Tidies the edit buffer's modulation matrix: routes and slots that modulate nothing are
        emptied and the rest move to the front in their order (see ModulationRoutes.h). All 42
        matrix bytes are then set and sent in ascending order, and every view is refreshed. */
    void cleanAllRoutes();

    // Files ------------------------------------------------------------------------------
    // Problems are reported as "File Chooser" warnings; none of these touches the edit buffer
    // or sends anything.

    void savePatchFile (int bank, int slot, const juce::File& file);
    void saveBankFile (int bank, const juce::File& file);

    /** Reads a single-patch file into `targetSlot`, or a bank file into the whole bank. Damaged
        records load as the default patch, and one warning names their slots. */
    void loadPatchFile (int bank, int targetSlot, const juce::File& file);

    // State ------------------------------------------------------------------------------

    const PatchRecord& getEditBuffer() const noexcept { return editBuffer; }

    /** The slot's record; out-of-range numbers give the init patch. */
    const PatchRecord& getSlot (int bank, int slot) const noexcept;

    bool isModified() const noexcept { return modified; }
    int getReceiveBank() const noexcept { return receiveBank; }

    /** The patch as it was when it was last chosen, initialised, fetched from the synthesizer
        or committed: what the edited patch is compared with. The init patch at start. */
    const PatchRecord& getOriginalPatch() const noexcept { return originalPatch; }

    // Going back to an earlier state (undo and redo) ---------------------------------------
    // Edit-buffer bytes go back through setParameter, so that the synthesizer hears them;
    // these put back what a step changed besides, and send nothing.

    /** The slot holds `record` again; the librarian view repaints its bank. */
    void restoreSlot (int bank, int slot, const PatchRecord& record);

    /** Whether the edit buffer counts as holding uncommitted changes (the Commit button follows). */
    void restoreModified (bool nowModified);

    void restoreOriginalPatch (const PatchRecord& patch) noexcept { originalPatch = patch; }

    static bool isValidBank (int bank) noexcept { return bank == 0 || bank == 1; }
    static bool isValidSlot (int slot) noexcept { return slot >= 0 && slot < numSlots; }

private:
    PatchView* viewIn (PatchViewSlot slot) const noexcept { return views[(size_t) slot]; }
    void applyDependentControls (int index, Byte value);
    void applyDependentControls (PatchViewSlot slot, PatchView& view, int index, Byte value);
    void setModified (bool nowModified);
    void loadIntoEditBuffer (const PatchRecord& patch);
    bool partNumberFitsFrames() const;
    /** Whether the file was written; the user is told when not. */
    bool writeFile (const juce::File& file, const Bytes& content);
    void reportSighting (const PatchRecord& patch, const PatchSource& source) const;

    DeviceContext& editor;
    std::array<PatchView*, numPatchViewSlots> views {};
    MidiManager& midiManager;
    bool modified = false;
    int receiveBank = 0;
    SynthChangeWatcher* synthChangeWatcher = nullptr;

    UserNotifier& notifier;
    PatchSightings* patchSightings = nullptr;
    MessageCatalogue catalogue;
    SendFailureNotice sendFailures { notifier, midiManager, sendErrorTitle };

    std::array<EditorBank, numBanks> banks;
    PatchRecord editBuffer;
    PatchRecord originalPatch;

    JUCE_DECLARE_NON_COPYABLE (SoundStore)
};
} // namespace lumo
