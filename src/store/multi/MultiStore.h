#pragma once

#include "common/DeviceContext.h"
#include "common/UserNotifier.h"
#include "midi/MessageCatalogue.h"
#include "midi/MessageReceivers.h"
#include "midi/MidiManager.h"
#include "midi/SendFailures.h"
#include "store/multi/MultiBankFile.h"
#include "store/multi/MultiName.h"
#include "store/multi/MultiRecord.h"
#include "store/multi/MultiStoreView.h"

#include <juce_core/juce_core.h>

#include <array>

namespace lumo
{
/** The program's copy of the synthesizer's 128 multis (the editor multi bank) with a display
    name for each, and the edit multi, which follows the synthesizer's own edit multi.

    It fills from the MultiReply and MultiNameReply frames the MIDI manager hands over (it
    registers itself as the manager's multi receiver), sends every change through the message
    catalogue, reads and writes multi bank files, and reports file problems through the
    notifier. Everything runs on the message thread. */
class MultiStore final : public MultiReceiver
{
public:
    static constexpr int numMultis = multibankfile::numMultis;

    static constexpr const char* unknownName = "Unknown";
    static constexpr const char* loadErrorTitle = "File Chooser...";
    static constexpr const char* cannotOpenText = "Could not open file";
    static constexpr const char* notMultiFileText = "That doesn't seem to be a Lumo SysEx file.";
    static constexpr const char* saveErrorTitle = "File Chooser";
    static constexpr const char* sendErrorTitle = "Send to Lumo";

    /** Initialises the store and registers it with the manager. */
    MultiStore (DeviceContext& editor, MidiManager& manager, UserNotifier& notifier);

    /** Leaves the manager, if still registered there. */
    ~MultiStore() override;

    /** Every bank slot and the edit multi become InitMulti, every name "Unknown", `modified`
        false; registers with the manager. An attached view is kept. */
    void initialise();

    // Views -----------------------------------------------------------------------------
    /** The view the store refreshes from now on (replacing any other). */
    void attachView (MultiStoreView& newView) noexcept { view = &newView; }
    /** Forgets the view, if it is the one attached. */
    void detachView (MultiStoreView& view) noexcept;
    bool hasView() const noexcept { return view != nullptr; }

    /** Shows every byte of the edit multi in the attached view, part by part. */
    void refreshView();

    // Editing ---------------------------------------------------------------------------
    /** One edit of the edit multi (part 0..7, byte 0..15); MultiParameterChange is sent even
        when the value is unchanged. Addresses outside the multi are ignored, and so is a value
        above 7F, which could not travel in a frame: nothing is stored or sent. */
    void setPartValue (int part, int byte, Byte value);

    /** Bank multi `number` becomes the edit multi and is sent to the synthesizer's edit multi. */
    void selectMultiForEditing (int number);

    /** Stores the edit multi in bank slot `number` and asks the synthesizer for its name. */
    void commitEditMulti (int number);

    /** Slot `number` becomes InitMulti named "Unknown". */
    void clearMultiSlot (int number);

    /** Later slots move up one place; slot 127 becomes InitMulti named "Unknown". */
    void removeMultiSlot (int number);

    /** Moves a multi with its name so that it lands just before the multi that was at `to`
        (in slot `to` when moving towards the start). */
    void moveMulti (int from, int to);

    /** Slot `to` and its name become copies of slot `from`. */
    void copyMulti (int from, int to);

    // Exchange with the synthesizer -------------------------------------------------------
    /** MultiDump of the edit multi to the synthesizer's edit multi; only for device 0..31. */
    void sendEditMulti();
    /** The 128 bank multis, one MultiDump each, multis 0 to 127. When the MIDI output cannot
        take a dump, the run stops there and the user is told. */
    void sendMultiBank();
    /** MultiRequest for multis 0 to 127. */
    void requestMultiBank();
    /** MultiNameRequest for the patch a multi's first part selects. */
    void requestMultiName (Byte key1, Byte key2);

    void receiveMultiReply (const Byte* payload129, Byte number) override;
    void receiveMultiNameReply (Byte key1, Byte key2, const Byte* payload23) override;

    // Files -------------------------------------------------------------------------------
    /** Fills the bank from a multi bank file, then asks for all 128 names. Damaged messages
        load as InitMulti, and one warning names their slots. */
    void loadMultiFile (const juce::File& file);

    /** Writes the bank as a multi bank file. The file is replaced only once the new content
        is complete on the disk; on failure the user is told and the old file stays. */
    void saveMultiFile (const juce::File& file);

    // State -------------------------------------------------------------------------------
    const MultiRecord& getEditMulti() const noexcept { return editMulti; }
    /** Bank slot `number`, 0..127. */
    const MultiRecord& getMulti (int number) const { return multiBank.at ((std::size_t) number); }
    const MultiName& getStoredName (int number) const { return multiNames.at ((std::size_t) number); }
    /** The name shown for slot `number` (trimmed); empty for a number outside 0..127. */
    juce::String multiName (int number) const;
    bool isModified() const noexcept { return modified; }

    // Going back to an earlier state (undo and redo) ---------------------------------------
    // Edit-multi bytes go back through setPartValue, so that the synthesizer hears them;
    // these put back what a step changed besides, and send nothing.

    /** Bank slot `number` holds `multi` under `name` again; the list repaints. */
    void restoreSlot (int number, const MultiRecord& multi, const MultiName& name);

    /** Whether the edit multi counts as holding uncommitted changes (the Commit button follows). */
    void restoreModified (bool nowModified);

private:
    static bool isSlot (int number) noexcept { return number >= 0 && number < numMultis; }
    void resetSlot (int number);
    void repaintList();

    MultiRecord editMulti = InitMulti;
    multibankfile::Bank multiBank;
    std::array<MultiName, numMultis> multiNames;
    bool modified = false;

    MultiStoreView* view = nullptr;
    DeviceContext& editor;
    MidiManager& manager;
    UserNotifier& notifier;
    MessageCatalogue messages;
    SendFailureNotice sendFailures { notifier, manager, sendErrorTitle };

    JUCE_DECLARE_NON_COPYABLE (MultiStore)
};
} // namespace lumo
