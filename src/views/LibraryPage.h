#pragma once

#include "common/UserNotifier.h"
#include "library/AsyncLibrary.h"
#include "library/LibrarySettings.h"
#include "history/PatchEdits.h"
#include "views/LibraryListsPanel.h"
#include "views/LibraryMadeFrom.h"
#include "views/LibrarySelection.h"
#include "views/LibrarySoundChoice.h"
#include "views/LibrarySoundTable.h"
#include "views/LibrarySoundsIntoBank.h"
#include "views/LibraryTableModel.h"
#include "views/ShownWatcher.h"
#include "views/UserInteraction.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumo
{
/** The patch library: every sound the program has seen, searched as the user types and
    filtered by mark, category, voice mode and source; the selected sound's names and sources,
    and what it was made from (its parents clickable) with its "Family";
    loading a sound for editing, sending sounds to an editor bank, exporting them as a bank
    file, marking, hiding and deleting them; importing a folder; lists; and "More Like This".
    The library is read only while the page is shown. */
class LibraryPage final : public juce::Component, private juce::ChangeListener
{
public:
    static constexpr const char* importTitle = "Import Folder";

    LibraryPage (library::AsyncLibrary& library,
                 library::LibrarySettings& settings,
                 PatchEdits& edits,
                 LibrarySoundsIntoBank& intoBank,
                 UserInteraction& interaction,
                 UserNotifier& notifier);
    ~LibraryPage() override;

    /** The smallest size at which every control shows whole. */
    static juce::Point<int> minimumSize() noexcept { return { 1000, 560 }; }

    /** How the library opened: a library that cannot be written says so, and its write
        actions are off. */
    void libraryOpened (const library::LibraryOpening& opening);

    /** What sounds the edit buffer on the chosen part; Play and the space bar are off without it. */
    void setPlayAction (std::function<void()> action);

    // Component
    void resized() override;

    // The user's actions ---------------------------------------------------------------------
    void applyFilters();
    void chooseForEditing (const library::SoundRow& row);
    /** Plays the selected sound (the one the table's focus is on), loading it for editing
        first when the edit buffer holds another. */
    void playSelected();
    void sendSelectedToEditorBank (int bank);
    void exportSelected();
    void markSelected (bool favourite, bool mark);
    void deleteSelected();
    void importFolder();
    void showMoreLikeThis();
    /** The selected sound's ancestors (eldest first), itself, and its descendants. */
    void showFamily();
    /** Selects the sound where the table shows it, else shows the family of the sound whose
        details are shown (which holds it) with it selected. */
    void showSound (library::SoundId sound);
    void showList (const library::SoundList& list);
    void showAll();
    void addSelectedToList (const library::SoundList& list);
    void removeSelectedFromList();
    void moveSelectedInList (int delta);
    void moveSelectedInListTo (int row);
    void listToEditorBank (const library::SoundList& list, int bank);
    void addBankSlot (int bank, int slot);

    // For tests ----------------------------------------------------------------------------------
    LibraryTableModel& getModel() noexcept { return model; }
    LibrarySoundTable& getTable() noexcept { return table; }
    LibraryListsPanel& getLists() noexcept { return lists; }
    juce::TextEditor& getSearchBox() noexcept { return searchBox; }
    juce::ComboBox& getMarkFilter() noexcept { return markFilter; }
    juce::ComboBox& getCategoryFilter() noexcept { return categoryFilter; }
    juce::ComboBox& getVoiceModeFilter() noexcept { return voiceModeFilter; }
    juce::ComboBox& getSourceFilter() noexcept { return sourceFilter; }
    juce::ComboBox& getSlotSelector() noexcept { return slotSelector; }
    juce::ToggleButton& getRecordingToggle() noexcept { return recordingToggle; }
    juce::Label& getReadOnlyNote() noexcept { return readOnlyNote; }
    juce::Label& getShownLabel() noexcept { return shownLabel; }
    juce::TextEditor& getDetails() noexcept { return details; }
    LibraryMadeFrom& getMadeFrom() noexcept { return madeFrom; }
    juce::TextButton& getFamilyButton() noexcept { return familyButton; }
    juce::TextButton& getDeleteButton() noexcept { return deleteButton; }
    juce::TextButton& getImportButton() noexcept { return importButton; }
    juce::TextButton& getPlayButton() noexcept { return playButton; }
    juce::TextButton& getShowAllButton() noexcept { return showAllButton; }
    juce::Label& getCountLabel() noexcept { return countLabel; }
    /** What the last action on the selected sounds did ("10,000 sounds hidden"). */
    juce::Label& getActionNote() noexcept { return actionNote; }
    bool isWritable() const noexcept { return writable; }
    /** Whether what the table shows is what was last asked for: the newest list or "more like
        this" read has come, and the model has its rows. */
    bool isSettled() const noexcept { return shownAnswered == shownAsked && model.isSettled(); }

    /** The selected sounds whose rows are loaded, in the table's order (what the Explore page
        takes as sounds to work with). */
    std::vector<library::SoundId> selectedIds() const { return selection.readIds(); }

private:
    enum class Showing
    {
        query,
        list,
        similar,
        family
    };

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void buildFilters();
    void buildActions();
    void selectionChanged();
    void readDetails (library::SoundId sound);
    void showDetails (const library::SoundDetails& sound);
    void clearDetails (const juce::String& text = {});
    /** The sentence over the details takes the height it needs, the text the rest. */
    void layOutMadeFrom();
    void showFamilyOf (library::SoundId sound, library::SoundId toSelect);
    /** A list or "more like this" takes the table: the search text and the heading's sort
        arrow, which say nothing about these rows, are put away until the search comes back. */
    void putSearchAway();
    void bringSearchBack();
    void layOutFilters (juce::Rectangle<int>& area);
    /** Says what an action did, under the table. */
    void noteDone (const juce::String& text);
    void updateButtons();
    void showShownLabel (const juce::String& text);
    void reportWrite (const juce::String& title, const juce::Result& result);
    /** Reads the shown list again (after a change to it), keeping the sounds with these ids
        selected. */
    void reloadList (std::vector<library::SoundId> keepSelected = {});

    library::AsyncLibrary& library;
    library::LibrarySettings& settings;
    PatchEdits& edits;
    LibrarySoundsIntoBank& intoBank;
    UserInteraction& interaction;
    UserNotifier& notifier;

    LibrarySoundChoice soundChoice { library, edits, interaction };
    LibraryTableModel model;
    LibrarySoundTable table { model };
    LibrarySelection selection { library, model, table.getTable() };
    LibraryListsPanel lists;
    std::shared_ptr<library::AsyncLibrary::Channel> detailsChannel, shownChannel;
    // Reads on shownChannel: a newer one drops an older one's answer, so only the newest counts.
    std::uint64_t shownAsked = 0, shownAnswered = 0;

    bool writable = true;
    bool everShown = false;
    Showing showing = Showing::query;
    library::SoundList shownList;
    library::SortColumn sort = library::SortColumn::name;
    bool descending = false;
    /** The search text while a list or "more like this" is shown. */
    std::optional<juce::String> searchPutAway;
    /** The sound the details are of (0: none). */
    library::SoundId detailsOf = 0;
    std::shared_ptr<library::AsyncLibrary::ImportControl> import;
    std::unique_ptr<ProgressDisplay> importProgress;

    juce::TextEditor searchBox;
    juce::ComboBox markFilter, categoryFilter, voiceModeFilter, sourceFilter;
    juce::TextButton importButton { juce::String::fromUTF8 ("Import Folder\xe2\x80\xa6") };
    juce::ToggleButton recordingToggle { "Record every patch the program sees" };
    juce::Label readOnlyNote;
    juce::Label shownLabel;
    juce::TextButton showAllButton { "Show All Sounds" };
    juce::TextButton removeFromListButton { "Remove from List" }, moveUpButton { "Move Up" }, moveDownButton { "Move Down" };
    juce::Label countLabel;
    juce::Label actionNote;

    juce::TextButton sendA { "Send to Editor Bank A" }, sendB { "Send to Editor Bank B" };
    juce::Label slotLabel;
    juce::ComboBox slotSelector;
    juce::TextButton exportButton { juce::String::fromUTF8 ("Export as Bank File\xe2\x80\xa6") };
    juce::TextButton favouriteButton { "Favourite" }, unfavouriteButton { "Not Favourite" };
    juce::TextButton hideButton { "Hide" }, unhideButton { "Show Again" };
    juce::TextButton deleteButton { juce::String::fromUTF8 ("Delete\xe2\x80\xa6") };
    juce::TextButton moreLikeThisButton { "More Like This" };
    juce::TextButton playButton { "Play" };

    juce::Label detailsCaption;
    juce::TextButton familyButton { "Family" };
    LibraryMadeFrom madeFrom;
    juce::TextEditor details;

    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    /** The library is first read when the page comes on screen: its tab shows it. */
    void showingMayHaveChanged();
    ShownWatcher shownWatcher { *this, [this] { showingMayHaveChanged(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibraryPage)
};
} // namespace lumo
