#pragma once

#include "common/DeviceContext.h"
#include "common/UserNotifier.h"
#include "history/EditHistory.h"
#include "history/MultiEdits.h"
#include "history/PatchCompare.h"
#include "history/PatchEdits.h"
#include "midi/MessageCatalogue.h"
#include "midi/MidiManager.h"
#include "midi/SendFailures.h"
#include "store/SoundStore.h"
#include "store/multi/MultiStore.h"
#include "transfer/TransferTiming.h"
#include "views/TransferCoordinator.h"
#include "views/UserInteraction.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace lumo
{
class MasterTabComponent;
class FirmwareUpdatePage;
class MultiEditorPage;
class PatchEditorPage;

/** The main window's content: the MIDI port and device-number selectors along the top, the
    page host below them, the in-memory sound data (stores) that the pages work on, and the one
    history of the user's changes to it, which Ctrl+Z (Undo), Ctrl+Shift+Z and Ctrl+Y (Redo)
    walk on every page. */
class CorvaneEditor final : public juce::Component,
                            public juce::ComboBox::Listener,
                            public juce::Button::Listener,
                            public DeviceContext
{
public:
    static constexpr int numParts = 8;
    /** The width from which the selectors stand in their one row of places along the top. */
    static constexpr int fullTopBarWidth = 1272;

    /** The page host's pages, in tab order. */
    enum PageIndex
    {
        patchEditorPageIndex = 0,
        multiEditorPageIndex,
        firmwarePageIndex
    };

    CorvaneEditor (MidiManager& midiManager, UserNotifier& notifier, UserInteraction& interaction);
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

    MasterTabComponent& getTabHost() noexcept { return *tabHost; }
    PatchEditorPage& getPatchEditorPage();
    MultiEditorPage& getMultiEditorPage();
    FirmwareUpdatePage& getFirmwarePage();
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
    MultiEdits& getMultiEdits() noexcept { return multiEdits; }
    TransferCoordinator& getTransfers() noexcept { return transfers; }

private:
    void buildPortSelector (juce::ComboBox& box, const juce::StringArray& names);
    void buildPartControls();
    /** Places the selectors for the current width; returns where the page host starts. */
    int layoutTopBar();
    /** Adds a page to the page host, in a viewport that scrolls when the window is smaller than
        the page needs; returns the page. */
    template <typename Page>
    Page* addPage (const juce::String& name, std::unique_ptr<Page> page, juce::Point<int> minimumSize);

    std::unique_ptr<MasterTabComponent> tabHost;
    // The pages, owned by the page host.
    PatchEditorPage* patchEditorPage = nullptr;
    MultiEditorPage* multiEditorPage = nullptr;
    FirmwareUpdatePage* firmwarePage = nullptr;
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

    MidiManager& midiManager;
    UserNotifier& notifier;
    UserInteraction& interaction;
    SendFailureNotice syncSendFailures { notifier, SoundStore::sendErrorTitle };

    SystemTransferClock transferClock;
    TransferCoordinator transfers;
    int lastThruInputIndex = -1;
    int lastMainInputIndex = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneEditor)
};
} // namespace lumo
