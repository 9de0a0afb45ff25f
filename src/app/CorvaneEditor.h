#pragma once

#include "common/DeviceContext.h"
#include "common/UserNotifier.h"
#include "app/PortSelectorEntries.h"
#include "app/RememberedLibrarySettings.h"
#include "history/EditHistory.h"
#include "history/MultiEdits.h"
#include "history/PatchCompare.h"
#include "history/PatchEdits.h"
#include "library/AsyncLibrary.h"
#include "library/LibraryRecorder.h"
#include "midi/MessageCatalogue.h"
#include "midi/MidiManager.h"
#include "midi/NotePlayer.h"
#include "midi/SendFailures.h"
#include "settings/Settings.h"
#include "store/SoundStore.h"
#include "store/multi/MultiStore.h"
#include "transfer/TransferTiming.h"
#include "views/ExploreEdits.h"
#include "views/ExploreLibrarySounds.h"
#include "views/ExploreLockMenu.h"
#include "views/LibrarySoundsIntoBank.h"
#include "views/TransferCoordinator.h"
#include "views/UserInteraction.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace lumo
{
class MasterTabComponent;
class ExplorePage;
class FirmwareUpdatePage;
class LibraryPage;
class MultiEditorPage;
class PatchEditorPage;

/** The main window's content: the MIDI port and device-number selectors along the top, the
    page host below them, the in-memory sound data (stores) that the pages work on, the one
    history of the user's changes to it, which Ctrl+Z (Undo), Ctrl+Shift+Z and Ctrl+Y (Redo)
    walk on every page, and the patch library that records every patch the stores see. It is
    the container that sounds are dragged in from the library page to the editor banks, across
    the page host's tabs.

    The user's setup is remembered in the settings: the ports (by name), device number, part,
    "Parameter Sync", the page and synthesis tab shown, the target bank and whether every patch
    is recorded in the library come back at start and are stored as they change. The port
    selectors follow the ports as they come and go; a chosen port that is not there is shown
    as "<name> (not connected)" and opened when it appears. */
class CorvaneEditor final : public juce::Component,
                            public juce::DragAndDropContainer,
                            public juce::ComboBox::Listener,
                            public juce::Button::Listener,
                            public DeviceContext,
                            public ExploreLockHost,
                            private MidiManager::Listener,
                            private juce::ChangeListener
{
public:
    static constexpr int numParts = 8;
    /** The width from which the selectors stand in their one row of places along the top. */
    static constexpr int fullTopBarWidth = 1272;

    /** The page host's pages, in tab order. */
    enum PageIndex
    {
        patchEditorPageIndex = 0,
        explorePageIndex,
        multiEditorPageIndex,
        libraryPageIndex,
        firmwarePageIndex
    };

    static constexpr const char* playTitle = "Play";

    /** Nothing of the library file is read or written here: it opens with openLibrary(), or
        when first needed. */
    CorvaneEditor (MidiManager& midiManager,
                   UserNotifier& notifier,
                   UserInteraction& interaction,
                   Settings& settings,
                   const juce::File& libraryFile = library::defaultLibraryFile());
    /** With settings that live in memory only. */
    CorvaneEditor (MidiManager& midiManager,
                   UserNotifier& notifier,
                   UserInteraction& interaction,
                   const juce::File& libraryFile = library::defaultLibraryFile());
    ~CorvaneEditor() override;

    void resized() override;
    void paint (juce::Graphics& g) override;

    /** Undo and Redo by keyboard, for whatever has the focus and does not use the keys itself
        (a text field keeps Ctrl+Z for its own text). */
    bool keyPressed (const juce::KeyPress& key) override;

    void comboBoxChanged (juce::ComboBox* box) override;
    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}

    // DeviceContext
    std::uint8_t getDeviceNumber() const override;
    std::uint8_t getPartNumber() const override;
    bool isParameterSyncOn() const override;

    void setPartControlsVisible (bool visible);

    // ExploreLockHost: a right click on any parameter control of the pages.
    void lockMenuAsked (juce::Component& control, int parameterIndex) override;

    /** Starts opening the library on its own thread (the window calls it once it shows). */
    void openLibrary() { patchLibrary.open(); }

    /** The page host shows another page: it is remembered. */
    void pageShown (const juce::String& tabName);

    /** What "Play" does: the note of the settings on the chosen part's channel, saying why
        when none can sound. */
    void playNote();
    NotePlayer& getNotePlayer() noexcept { return notePlayer; }

    MasterTabComponent& getTabHost() noexcept { return *tabHost; }
    PatchEditorPage& getPatchEditorPage();
    ExplorePage& getExplorePage();
    MultiEditorPage& getMultiEditorPage();
    FirmwareUpdatePage& getFirmwarePage();
    LibraryPage& getLibraryPage();
    library::AsyncLibrary& getLibrary() noexcept { return patchLibrary; }
    library::LibrarySettings& getLibrarySettings() noexcept { return librarySettings; }
    juce::Label& getThruLabel() noexcept { return thruLabel; }
    juce::Label& getInputLabel() noexcept { return inputLabel; }
    juce::Label& getOutputLabel() noexcept { return outputLabel; }
    juce::Label& getDeviceLabel() noexcept { return deviceLabel; }
    juce::Label& getPartLabel() noexcept { return partLabel; }
    juce::Label& getToggleLabel() noexcept { return toggleLabel; }
    juce::ComboBox& getMidiInputSelector() noexcept { return midiInputSelector; }
    juce::ComboBox& getMidiOutputSelector() noexcept { return midiOutputSelector; }
    juce::ComboBox& getThruInputSelector() noexcept { return thruInputSelector; }
    juce::ComboBox& getDeviceIdSelector() noexcept { return deviceIdSelector; }
    juce::ComboBox& getPartSelector() noexcept { return partSelector; }
    juce::ToggleButton& getParameterSyncToggle() noexcept { return parameterSyncToggle; }
    MultiStore& getMultiStore() noexcept { return multiStore; }
    SoundStore& getSoundStore() noexcept { return soundStore; }
    EditHistory& getHistory() noexcept { return history; }
    PatchEdits& getPatchEdits() noexcept { return patchEdits; }
    ExploreEdits& getExploreEdits() noexcept { return exploreEdits; }
    MultiEdits& getMultiEdits() noexcept { return multiEdits; }
    TransferCoordinator& getTransfers() noexcept { return transfers; }

private:
    CorvaneEditor (MidiManager&, UserNotifier&, UserInteraction&, std::unique_ptr<Settings> own, Settings* external, const juce::File& libraryFile);

    // MidiManager::Listener
    void midiPortsChanged() override;
    // ChangeListener: the synthesis editor's tabs
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void buildPartControls();
    /** Restores what the settings remember of pages, part, sync and target bank. */
    void restoreSetup();
    /** Chooses the ports at start: the remembered ones, else the first named "Lumo". */
    void choosePortsAtStart();
    /** Fills the three port selectors from the manager's lists and choices. */
    void showPorts();
    void fillPortSelector (juce::ComboBox& box, const PortSelectorEntries& entries);
    void rememberChosenPorts();
    void portChosen (juce::ComboBox& box);
    void warnOutputNotOpened (const juce::String& name, const juce::Result& opened);
    void sendParameterSync();
    juce::TabbedComponent* getSynthesisTabs();
    std::optional<int> channelOfChosenPart() const;
    /** Places the selectors for the current width; returns where the page host starts. */
    int layoutTopBar();
    /** Adds a page to the page host, in a viewport that scrolls when the window is smaller than
        the page needs; returns the page. */
    template <typename Page>
    Page* addPage (const juce::String& name, std::unique_ptr<Page> page, juce::Point<int> minimumSize);

    /** Memory-only settings, for a component made without the program's. */
    std::unique_ptr<Settings> ownSettings;
    Settings& settings;

    std::unique_ptr<MasterTabComponent> tabHost;
    // The pages, owned by the page host.
    PatchEditorPage* patchEditorPage = nullptr;
    ExplorePage* explorePage = nullptr;
    MultiEditorPage* multiEditorPage = nullptr;
    FirmwareUpdatePage* firmwarePage = nullptr;
    LibraryPage* libraryPage = nullptr;
    juce::ImageComponent logoImage;
    juce::ComboBox midiOutputSelector;
    juce::Label outputLabel;
    juce::ComboBox midiInputSelector;
    juce::Label inputLabel;
    juce::ComboBox thruInputSelector;
    juce::Label thruLabel;
    juce::ComboBox deviceIdSelector;
    juce::Label deviceLabel;
    juce::ComboBox partSelector;
    juce::Label partLabel;
    juce::ToggleButton parameterSyncToggle;
    juce::Label toggleLabel;

    MultiStore multiStore;
    SoundStore soundStore;
    EditHistory history;
    PatchCompare compare { soundStore, history };
    PatchEdits patchEdits { soundStore, history, compare };
    MultiEdits multiEdits { multiStore, history };
    ExploreEdits exploreEdits { patchEdits };

    MidiManager& midiManager;
    UserNotifier& notifier;
    UserInteraction& interaction;
    SendFailureNotice syncSendFailures { notifier, midiManager, SoundStore::sendErrorTitle };

    SystemTransferClock transferClock;
    TransferCoordinator transfers;
    NotePlayer notePlayer;

    // The library, its switch kept in the settings.
    RememberedLibrarySettings librarySettings { settings };
    library::AsyncLibrary patchLibrary;
    library::LibraryRecorder libraryRecorder { patchLibrary, librarySettings };
    LibrarySoundsIntoBank librarySounds;
    ExploreLibrarySounds exploreLibrarySounds { patchLibrary };
    std::unique_ptr<ExploreLockMenu> lockMenu;

    /** What each selector's entries stand for, as last filled. */
    PortSelectorEntries inputEntries { {}, {}, false }, outputEntries { {}, {}, false }, thruEntries { {}, {}, false };
    /** The output the parameter-sync switch was last sent to. */
    std::uint64_t syncedOutput = 0;
    /** Until the setup is restored, pages shown while building are not remembered. */
    bool setupRestored = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneEditor)
};
} // namespace lumo
