#include "app/CorvaneEditor.h"

#include "app/MasterTabComponent.h"
#include "app/PageViewport.h"
#include "firmware/FirmwareUpdatePage.h"
#include "midi/PortNames.h"
#include "midi/SendFailures.h"
#include "store/multi/MultiRecord.h"
#include "views/ExplorePage.h"
#include "views/LibraryPage.h"
#include "views/MultiEditorPage.h"
#include "views/PatchEditorPage.h"
#include "views/SynthesisEditorHost.h"

#include <LumoResources.h>

namespace lumo
{
namespace
{
    constexpr int numDeviceNumbers = 32;
} // namespace

CorvaneEditor::CorvaneEditor (MidiManager& manager,
                              UserNotifier& notifierToUse,
                              UserInteraction& interactionToUse,
                              Settings& settingsToUse,
                              const juce::File& libraryFile)
    : CorvaneEditor (manager, notifierToUse, interactionToUse, nullptr, &settingsToUse, libraryFile)
{
}

CorvaneEditor::CorvaneEditor (MidiManager& manager, UserNotifier& notifierToUse, UserInteraction& interactionToUse, const juce::File& libraryFile)
    : CorvaneEditor (manager, notifierToUse, interactionToUse, std::make_unique<Settings>(), nullptr, libraryFile)
{
}

CorvaneEditor::CorvaneEditor (MidiManager& manager,
                              UserNotifier& notifierToUse,
                              UserInteraction& interactionToUse,
                              std::unique_ptr<Settings> own,
                              Settings* external,
                              const juce::File& libraryFile)
    : ownSettings (std::move (own)),
      settings (external != nullptr ? *external : *ownSettings),
      multiStore (*this, manager, notifierToUse), // 2. initialised (128 init multis named "Unknown") and registered
      soundStore (*this, manager, notifierToUse), // 3. registers itself
      midiManager (manager),
      notifier (notifierToUse),
      interaction (interactionToUse),
      transfers (manager, *this, patchEdits, multiEdits, interactionToUse, notifierToUse, transferClock),
      notePlayer (manager, [this] { return channelOfChosenPart(); }),
      patchLibrary (libraryFile,
                    [this] (const library::LibraryOpening& opening) {
                        // Said once; the program goes on without the library or with it read-only.
                        if (opening.message.isNotEmpty())
                            notifier.warn ("Library", opening.message);
                        if (libraryPage != nullptr)
                            libraryPage->libraryOpened (opening);
                    },
                    [this] (const juce::String& problem) { notifier.warn ("Library", problem); }),
      librarySounds (patchLibrary, patchEdits, notifierToUse)
{
    soundStore.setPatchSightings (&libraryRecorder);
    // A sound made by the Explore operations enters the library with its parents.
    libraryRecorder.setLineageLookup ([this] (const Byte* patch) { return exploreEdits.lineageFor (patch); });

    // 1. Member components exist; the hidden toggle toggles on click.
    parameterSyncToggle.setClickingTogglesState (true);

    // The part selector addresses one of the synthesizer's eight parts, so that every
    // ParameterChange and edit-buffer PatchDump carries a valid part number.
    for (int part = 0; part < numParts; ++part)
        partSelector.addItem ("Part " + juce::String (part + 1), part + 1);
    partSelector.setSelectedId (1, juce::dontSendNotification);

    // 5. The page host with its pages.
    tabHost = std::make_unique<MasterTabComponent> (*this, midiManager);
    patchEditorPage = addPage ("Patch Editor",
                               std::make_unique<PatchEditorPage> (patchEdits, interaction, std::make_unique<SynthesisEditorHost> (patchEdits)),
                               PatchEditorPage::minimumSize());
    // Beside the patch page: it works on the same patch being edited.
    explorePage = addPage ("Explore",
                           std::make_unique<ExplorePage> (exploreEdits, &exploreLibrarySounds, [this] { return libraryPage->selectedIds(); }),
                           ExplorePage::minimumSize());
    multiEditorPage = addPage ("Multi Editor",
                               std::make_unique<MultiEditorPage> (multiEdits, interaction), // the multi store's view while it exists
                               MultiEditorPage::minimumSize());
    // The library before the firmware page: it belongs with the pages that hold sounds, and the
    // firmware page, used seldom, stays at the end where it always was.
    libraryPage = addPage ("Library",
                           std::make_unique<LibraryPage> (patchLibrary, librarySettings, patchEdits, librarySounds, interaction, notifier),
                           LibraryPage::minimumSize());
    firmwarePage = addPage ("Firmware Upgrade",
                            std::make_unique<FirmwareUpdatePage> (*this, midiManager, notifier, [this] {
                                return interaction.chooseFileToOpen ("Choose Lumo Firmware Upgrade SysEx file to load", chooser::firmwareFile);
                            }), // registers itself
                            FirmwareUpdatePage::minimumSize());
    patchEditorPage->setTransfers (&transfers);
    patchEditorPage->setLibrarySounds (&librarySounds);
    patchEditorPage->setPlayAction ([this] { playNote(); });
    libraryPage->setPlayAction ([this] { playNote(); });
    explorePage->setPlayAction ([this] { playNote(); });
    multiEditorPage->setTransfers (&transfers);
    firmwarePage->setBackupAction ([this] { transfers.backUp(); });
    tabHost->applyTabColours();

    // The Explore locks as the user left them (the defaults until then), shown on every control.
    if (const auto remembered = settings.getExploreLocks())
        exploreEdits.setLocks (explore::LockSet::fromText (*remembered));
    lockMenu = std::make_unique<ExploreLockMenu> (exploreEdits, interaction, *tabHost,
                                                  [this] (const explore::LockSet& locks) { settings.setExploreLocks (locks.toText()); });
    lockMenu->showAll();

    // 6.
    setSize (1024, 600);

    // 7. The logo.
    logoImage.setImage (juce::ImageCache::getFromMemory (LumoResources::LumoVA_png, LumoResources::LumoVA_pngSize));
    logoImage.setBounds (4, 4, 100, 40);
    addAndMakeVisible (logoImage);

    // 8.
    addAndMakeVisible (*tabHost);

    // 9. MIDI input: the remembered port, else the first system port whose name says "Lumo".
    midiInputSelector.setBounds (274, 12, 240, 24);
    midiInputSelector.setTooltip ("MIDI Device used for MIDI Input from Lumo.\nRequired if you want to retrieve Banks from synth.");
    midiInputSelector.setTextWhenNoChoicesAvailable ("No MIDI Inputs Available");
    midiInputSelector.addListener (this);
    addAndMakeVisible (midiInputSelector);
    inputLabel.attachToComponent (&midiInputSelector, true);
    inputLabel.setText ("MIDI from Lumo", juce::dontSendNotification);
    addAndMakeVisible (inputLabel);

    // 10. MIDI output: likewise; when nothing is found, nothing is selected.
    midiOutputSelector.setBounds (634, 12, 240, 24);
    midiOutputSelector.setTooltip ("MIDI Device used for MIDI Output to Lumo.\nAlways required.");
    midiOutputSelector.setTextWhenNoChoicesAvailable ("No MIDI Outputs Available");
    midiOutputSelector.addListener (this);
    addAndMakeVisible (midiOutputSelector);
    outputLabel.attachToComponent (&midiOutputSelector, true);
    outputLabel.setText ("MIDI to Lumo", juce::dontSendNotification);
    addAndMakeVisible (outputLabel);

    // 11. Device number 0..31, as remembered (17 the first time).
    deviceIdSelector.setBounds (634, 44, 120, 24);
    deviceIdSelector.addListener (this);
    addAndMakeVisible (deviceIdSelector);
    for (int n = 0; n < numDeviceNumbers; ++n)
        deviceIdSelector.addItem (juce::String (n), n + 1);
    deviceIdSelector.setSelectedId (settings.getDeviceNumber() + 1, juce::sendNotificationAsync);
    deviceIdSelector.setTooltip ("Sets which Lumo to communicate with.\nMust match setting on the synth itself.");
    deviceLabel.attachToComponent (&deviceIdSelector, true);
    deviceLabel.setText ("Device ID", juce::dontSendNotification);
    addAndMakeVisible (deviceLabel);

    buildPartControls();
    restoreSetup();
    showPorts();
    resized(); // the selectors' places depend on the width

    // The ports open once the message loop runs, as the selectors' notifications did.
    midiManager.addListener (this);
    juce::Component::SafePointer<CorvaneEditor> self (this);
    juce::MessageManager::callAsync ([self] {
        if (self != nullptr)
            self->choosePortsAtStart();
    });
}

void CorvaneEditor::buildPartControls()
{
    // The thru input: a second input whose messages go straight to the output.
    thruInputSelector.setBounds (1024, 12, 240, 24);
    thruInputSelector.setTooltip ("A second MIDI input (a keyboard, say) whose messages are passed on to Lumo.");
    thruInputSelector.setTextWhenNoChoicesAvailable ("No MIDI Inputs Available");
    thruInputSelector.addListener (this);
    addAndMakeVisible (thruInputSelector);
    thruLabel.setText ("MIDI Thru In", juce::dontSendNotification);
    thruLabel.attachToComponent (&thruInputSelector, true);
    addAndMakeVisible (thruLabel);

    // The part that parameter changes and edit-buffer dumps address, and whether the
    // synthesizer's own parameter changes are applied; they matter on the patch page only.
    partSelector.setBounds (844, 44, 100, 24);
    partSelector.setTooltip ("The part of Lumo that patch edits go to, and that \"Play\" plays.");
    partSelector.addListener (this);
    addChildComponent (partSelector);
    partLabel.setText ("Part", juce::dontSendNotification);
    partLabel.attachToComponent (&partSelector, true);
    addChildComponent (partLabel);

    parameterSyncToggle.setBounds (964, 44, 24, 24);
    parameterSyncToggle.setTooltip ("When on, parameter changes made on Lumo itself are shown here.");
    parameterSyncToggle.addListener (this);
    addChildComponent (parameterSyncToggle);
    toggleLabel.setText ("Parameter Sync", juce::dontSendNotification);
    toggleLabel.setBounds (988, 44, 130, 24);
    addChildComponent (toggleLabel);

    setPartControlsVisible (tabHost->getCurrentTabIndex() == patchEditorPageIndex);
}

template <typename Page>
Page* CorvaneEditor::addPage (const juce::String& name, std::unique_ptr<Page> page, juce::Point<int> minimumSize)
{
    auto* added = page.get();
    tabHost->addTab (name, juce::Colour (0x00000000), new PageViewport (std::move (page), minimumSize), true);
    return added;
}

PatchEditorPage& CorvaneEditor::getPatchEditorPage()
{
    return *patchEditorPage;
}

MultiEditorPage& CorvaneEditor::getMultiEditorPage()
{
    return *multiEditorPage;
}

FirmwareUpdatePage& CorvaneEditor::getFirmwarePage()
{
    return *firmwarePage;
}

void CorvaneEditor::lockMenuAsked (juce::Component& control, int parameterIndex)
{
    if (lockMenu != nullptr)
        lockMenu->ask (control, parameterIndex);
}

ExplorePage& CorvaneEditor::getExplorePage()
{
    return *explorePage;
}

LibraryPage& CorvaneEditor::getLibraryPage()
{
    return *libraryPage;
}

CorvaneEditor::~CorvaneEditor()
{
    soundStore.setPatchSightings (nullptr);
    libraryRecorder.setLineageLookup ({});
    midiManager.removeListener (this);
    if (auto* tabs = getSynthesisTabs())
        tabs->getTabbedButtonBar().removeChangeListener (this);
    lockMenu.reset();
    tabHost.reset();
    libraryPage = nullptr;
}

void CorvaneEditor::resized()
{
    const int tabTop = layoutTopBar();

    // The local bounds less 4 on every side, less the selectors' rows at the top.
    const int width = juce::jmax (0, getWidth() - 8);
    const int height = juce::jmax (0, juce::jmax (0, getHeight() - 8) - (tabTop - 4));
    if (tabHost != nullptr)
        tabHost->setBounds (4, tabTop, width, height);
}

int CorvaneEditor::layoutTopBar()
{
    // Wide enough: every selector at its place along the top, the page host below at y 46.
    if (getWidth() >= fullTopBarWidth)
    {
        midiInputSelector.setBounds (274, 12, 240, 24);
        midiOutputSelector.setBounds (634, 12, 240, 24);
        thruInputSelector.setBounds (1024, 12, 240, 24);
        deviceIdSelector.setBounds (634, 44, 120, 24);
        partSelector.setBounds (844, 44, 100, 24);
        parameterSyncToggle.setBounds (964, 44, 24, 24);
        toggleLabel.setBounds (988, 44, 130, 24);
        return 46;
    }

    // In a narrower window the selectors flow into as many rows as they need, so that each
    // stays whole and reachable, and the page host starts below them.
    struct Field
    {
        juce::Component* box;
        juce::Label* leftLabel;
        int width;
    };
    const Field fields[] = { { &midiInputSelector, &inputLabel, 240 },  { &midiOutputSelector, &outputLabel, 240 },
                             { &thruInputSelector, &thruLabel, 240 },   { &deviceIdSelector, &deviceLabel, 120 },
                             { &partSelector, &partLabel, 100 },        { &parameterSyncToggle, nullptr, 24 } };
    constexpr int rowHeight = 32, gap = 12, logoRight = 110, margin = 4;
    int x = logoRight, y = 12;
    for (const auto& field : fields)
    {
        const int labelWidth = field.leftLabel != nullptr
                                   ? field.leftLabel->getFont().getStringWidth (field.leftLabel->getText()) + 10
                                   : 0;
        const int trailing = field.box == &parameterSyncToggle ? toggleLabel.getFont().getStringWidth (toggleLabel.getText()) + 12 : 0;
        const int rowStart = y < 44 ? logoRight : margin;
        int width = field.width;
        if (x > rowStart && x + labelWidth + width + trailing > getWidth() - margin)
        {
            y += rowHeight;
            x = y < 44 ? logoRight : margin;
        }
        width = juce::jmax (juce::jmin (60, width), juce::jmin (width, getWidth() - margin - x - labelWidth - trailing));
        field.box->setBounds (x + labelWidth, y, width, 24);
        if (trailing > 0)
            toggleLabel.setBounds (x + labelWidth + width, y, trailing, 24);
        x += labelWidth + width + trailing + gap;
    }
    return juce::jmax (46, y + rowHeight + 2);
}

void CorvaneEditor::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

bool CorvaneEditor::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (! mods.isCommandDown() || mods.isAltDown())
        return false;
    const auto code = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode());
    if (code == 'z' && ! mods.isShiftDown())
        history.undo();
    else if ((code == 'z' && mods.isShiftDown()) || (code == 'y' && ! mods.isShiftDown()))
        history.redo();
    else
        return false;
    return true; // also with nothing to undo or redo: the keys mean nothing else here
}

void CorvaneEditor::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &midiOutputSelector || box == &midiInputSelector || box == &thruInputSelector)
    {
        portChosen (*box);
    }
    else if (box == &deviceIdSelector)
    {
        midiManager.DeviceId = deviceIdSelector.getSelectedId() - 1;
        settings.setDeviceNumber (deviceIdSelector.getSelectedId() - 1);
    }
    else if (box == &partSelector)
    {
        settings.setPart (getPartNumber());
    }
    else if (box == &patchEditorPage->getTargetBankSelector())
    {
        if (const auto bank = patchEditorPage->getTargetBankSelector().getSelectedBank(); bank >= 0)
            settings.setTargetBank (bank);
    }
}

void CorvaneEditor::buttonClicked (juce::Button* button)
{
    if (button != &parameterSyncToggle)
        return;
    settings.setParameterSync (parameterSyncToggle.getToggleState());
    sendParameterSync();
}

void CorvaneEditor::sendParameterSync()
{
    syncedOutput = midiManager.getOutputGeneration();
    const bool on = parameterSyncToggle.getToggleState();
    syncSendFailures.action (MessageCatalogue (midiManager, *this).sendGlobalParameterChange (on),
                             juce::String ("Parameter Sync could not be switched ") + (on ? "on" : "off") + " on Lumo");
}

std::uint8_t CorvaneEditor::getDeviceNumber() const
{
    return static_cast<std::uint8_t> (deviceIdSelector.getSelectedId() - 1);
}

std::uint8_t CorvaneEditor::getPartNumber() const
{
    // Never more than 7, so that no frame carries a part outside the synthesizer's eight.
    return static_cast<std::uint8_t> (juce::jlimit (0, numParts - 1, partSelector.getSelectedId() - 1));
}

bool CorvaneEditor::isParameterSyncOn() const
{
    return parameterSyncToggle.getToggleState();
}

void CorvaneEditor::setPartControlsVisible (bool visible)
{
    partSelector.setVisible (visible);
    partLabel.setVisible (visible);
    parameterSyncToggle.setVisible (visible);
    toggleLabel.setVisible (visible);
}
} // namespace lumo
