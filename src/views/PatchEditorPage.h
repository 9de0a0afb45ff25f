#pragma once

#include "history/PatchEdits.h"
#include "views/ControlLookup.h"
#include "views/LibrarySoundsIntoBank.h"
#include "views/HistoryButtons.h"
#include "views/PatchBankList.h"
#include "views/PatchControls.h"
#include "views/TargetBankSelector.h"
#include "views/TransferCoordinator.h"
#include "views/UserInteraction.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace lumo
{
/** The patch librarian: the two editor banks side by side with their file, synthesizer and
    initialise operations, the patch-wide settings of the patch being edited (voice mode, key
    mode, auxiliary oscillator, levels, name and category), the edit-buffer operations
    (initialise, commit, fetch, compare), Undo and Redo and, below the settings, the host of the
    synthesis editor pages. Every change it makes goes through PatchEdits, as one step of the
    history. It occupies the store's first view slot while it exists. */
class PatchEditorPage final : public juce::Component, public PatchView, public PatchBankListOwner, private PatchCompare::Listener
{
public:
    static constexpr int nameLength = 22;
    static constexpr const char* comparingText = "Comparing: original patch";

    /** `editorHost` becomes the child placed at (470, 274): the synthesis editor pages. */
    PatchEditorPage (PatchEdits& edits, UserInteraction& interaction, std::unique_ptr<juce::Component> editorHost = {});
    ~PatchEditorPage() override;

    void resized() override;

    /** The smallest size at which every control, and every editor page in the host, shows whole. */
    static juce::Point<int> minimumSize() noexcept { return { 1262, 792 }; }

    /** The bank transfers the page's Get buttons and its backup and restore buttons use. Without
        them Get only asks the store, and backup and restore are not offered. */
    void setTransfers (TransferCoordinator* transfers);

    /** What "Play" (and space in a bank list) does: sounding a note of the patch being edited.
        Without it "Play" is disabled. */
    void setPlayAction (std::function<void()> action);

    // PatchView
    void updateFromParameter (int index, Byte value) override;
    void setCommitEnabled (bool enabled) override;
    void showFirstKeyModeItem() override;
    void bankContentChanged (int bank) override;

    // PatchBankListOwner
    void loadFileIntoBank (int bank, int slot, const juce::File& file) override;
    void placeLibrarySounds (int bank, int slot, const std::vector<std::int64_t>& sounds) override;
    void addSlotToLibrary (int bank, int slot) override;

    /** Where library sounds dropped on a bank row come from (null: such drops are ignored). */
    void setLibrarySounds (LibrarySoundsIntoBank* intoBank) noexcept { librarySounds = intoBank; }

    /** "Add to Library": the patch being edited goes into the library. */
    void addEditBufferToLibrary();
    void playNote() override;

    /** The patch the bank operations act on: (bank, row) of the list that has a selection. */
    struct Selection
    {
        int bank = -1;
        int slot = -1;
        bool exists() const noexcept { return bank >= 0 && slot >= 0; }
    };
    Selection selectedPatch() const;

    // The buttons' actions ---------------------------------------------------------------------
    void loadBank (int bank);
    void saveBank (int bank);
    void getBank (int bank);
    void putBank (int bank);
    void initialiseBank (int bank);
    void deleteSelectedPatch();
    void exportSelectedPatch();
    void initialisePatch();
    void commitChanges();
    void syncFromSynth();
    void backUpLumo();
    void restoreLumo();
    void chooseVoiceMode (int itemId);
    /** The Compare button: the original patch sounds and shows, or the edited one again. */
    void setComparing (bool on);

    // Controls, for the host and for tests -----------------------------------------------------
    struct BankControls
    {
        juce::TextButton load, save, get, put, initialise;
        juce::Label caption;
    };

    BankControls& getBankControls (int bank) { return bankControls[(size_t) bank]; }
    PatchBankList& getList (int bank) { return bank == 0 ? listA : listB; }
    TargetBankSelector& getTargetBankSelector() noexcept { return targetBankSelector; }
    juce::ComboBox& getVoiceModeSelector() noexcept { return voiceModeSelector; }
    juce::ComboBox& getKeyModeSelector() noexcept { return *keyModeSelector; }
    juce::ComboBox& getAuxModeSelector() noexcept { return *auxModeSelector; }
    juce::ComboBox& getCategorySelector() noexcept { return *categorySelector; }
    juce::TextEditor& getNameEditor() noexcept { return nameEditor; }
    juce::TextButton& getDeleteButton() noexcept { return deleteButton; }
    juce::TextButton& getExportButton() noexcept { return exportButton; }
    juce::TextButton& getInitialisePatchButton() noexcept { return initialisePatchButton; }
    juce::TextButton& getCommitButton() noexcept { return commitButton; }
    juce::TextButton& getSyncButton() noexcept { return syncButton; }
    juce::TextButton& getAddToLibraryButton() noexcept { return addToLibraryButton; }
    juce::TextButton& getPlayButton() noexcept { return playButton; }
    juce::TextButton& getBackupButton() noexcept { return backupButton; }
    juce::TextButton& getRestoreButton() noexcept { return restoreButton; }
    juce::TextButton& getCompareButton() noexcept { return compareButton; }
    /** The banner that says, while comparing, that the original is what sounds. */
    juce::Label& getCompareBanner() noexcept { return compareBanner; }
    HistoryButtons& getHistoryButtons() noexcept { return historyButtons; }
    juce::ImageComponent& getModePicture() noexcept { return modePicture; }
    CaptionedKnob& getKnob (int index);
    juce::Label& getAuxModeLabel() noexcept { return auxModeLabel; }
    juce::Component* getEditorHost() noexcept { return editorHost.get(); }
    int getModeIndex() const noexcept { return modeIndex; }
    const juce::String& getCurrentName() const noexcept { return currentName; }

    /** Takes the name editor's text as the patch name, as Return or leaving the editor does. */
    void commitNameEdit();

private:
    // Bytes of the patch that the page's own controls stand for.
    static constexpr int arpeggiatorIndex = 11, keyModeIndex = 19, auxModeIndex = 34, categoryIndex = 200;
    static constexpr int detuneIndex = 8, panoramaIndex = 179;
    static constexpr int nameIndex = PatchRecord::nameOffset;

    void buildBankControls (int bank);
    void buildPatchSettings();
    void buildEditBufferButtons();
    void targetBankChanged();
    void recomputeVoiceMode();
    void showName();
    void askThenDo (Question question, std::function<void (PatchEditorPage&)> action);
    void compareChanged (bool comparing) override;

    PatchEdits& edits;
    SoundStore& store;
    UserInteraction& interaction;

    std::array<Byte, nameLength> nameBytes {};
    juce::String currentName;
    int modeHypersaw = 0, modeDual = 0, modeDualFilter = 0;
    int modeIndex = 0;
    int targetBankA = 0, targetBankB = 0;

    juce::GroupComponent settingsGroup;
    juce::ImageComponent modePicture;
    std::array<juce::Image, 5> modePictures;
    juce::ComboBox voiceModeSelector;
    juce::Label voiceModeLabel, keyModeLabel, auxModeLabel, nameCaption;

    std::array<BankControls, 2> bankControls;
    PatchBankList listA, listB;
    juce::TextButton deleteButton;
    TargetBankSelector targetBankSelector;
    juce::Label targetBankLabel;
    juce::TextButton exportButton;
    juce::TextEditor nameEditor;
    juce::TextButton initialisePatchButton, commitButton, syncButton, addToLibraryButton, playButton, compareButton;
    std::function<void()> playAction;
    juce::Label compareBanner;
    juce::TextButton backupButton, restoreButton;
    HistoryButtons historyButtons;
    TransferCoordinator* transfers = nullptr;
    LibrarySoundsIntoBank* librarySounds = nullptr;

    // Bound controls; declared after the components above so that they go first.
    PatchControls controls;
    juce::ComboBox* keyModeSelector = nullptr;
    juce::ComboBox* auxModeSelector = nullptr;
    juce::ComboBox* categorySelector = nullptr;
    ControlLookup knobs;

    std::unique_ptr<juce::Component> editorHost;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatchEditorPage)
};
} // namespace lumo
