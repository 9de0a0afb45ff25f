#include "views/PatchEditorPage.h"

#include "catalogue/NameTables.h"
#include "views/ControlLayout.h"
#include "catalogue/VoiceMode.h"
#include "common/BankLetter.h"

#include <LumoResources.h>

namespace lumo
{
namespace
{
    constexpr int keyModeIndex = 19;
    constexpr int arpeggiatorIndex = 11;
    constexpr int auxModeIndex = 34;
    constexpr int categoryIndex = 200;
    constexpr int nameIndex = PatchRecord::nameOffset;

    struct KnobSpec
    {
        int index;
        const char* caption;
    };
    // In the order they stand on the page.
    constexpr KnobSpec knobSpecs[] = { { 2, "Patch\nLevel" }, { 3, "Portamento" }, { 6, "Bend\nRange" }, { 8, "Dual Mode\nDetune" }, { 179, "Panorama" } };
    constexpr int detuneIndex = 8, panoramaIndex = 179;

    juce::Image loadPicture (const void* data, int size) { return juce::ImageCache::getFromMemory (data, size); }

    // Layout: the bank side (left) and the settings group (right, above the editor host).
    constexpr int listTop = 132;
    constexpr int settingsX = 476;
    constexpr int settingsWidth = 786;
    constexpr int settingsHeight = 272;
    constexpr int pictureX = settingsX + 12, pictureY = 18;
    constexpr int columnX = settingsX + 506, columnWidth = settingsWidth - 506 - 10;
    constexpr int rowHeight = 24;

    // Compare mode: the lit Compare button and the banner share this colour.
    constexpr juce::uint32 compareColour = 0xFFE8A33D;
} // namespace

PatchEditorPage::PatchEditorPage (PatchEdits& e, UserInteraction& i, std::unique_ptr<juce::Component> host)
    : edits (e),
      store (e.getStore()),
      interaction (i),
      listA (0, *this, e, i),
      listB (1, *this, e, i),
      historyButtons (e.getHistory()),
      controls (*this, e, PatchControls::Values::raw),
      editorHost (std::move (host))
{
    modePictures = { loadPicture (LumoResources::ModeSpriteSingleModeWave_png, LumoResources::ModeSpriteSingleModeWave_pngSize),
                     loadPicture (LumoResources::ModeSpriteDualModeWave_png, LumoResources::ModeSpriteDualModeWave_pngSize),
                     loadPicture (LumoResources::ModeSpriteDualFilters_png, LumoResources::ModeSpriteDualFilters_pngSize),
                     loadPicture (LumoResources::ModeSpriteSingleHypersaw_png, LumoResources::ModeSpriteSingleHypersaw_pngSize),
                     loadPicture (LumoResources::ModeSpriteDualHypersaw_png, LumoResources::ModeSpriteDualHypersaw_pngSize) };

    settingsGroup.setText ("Current Patch");
    addAndMakeVisible (settingsGroup);

    listA.setOtherList (&listB);
    listB.setOtherList (&listA);
    addAndMakeVisible (listA);
    addAndMakeVisible (listB);
    buildBankControls (0);
    buildBankControls (1);

    deleteButton.setButtonText ("Delete");
    deleteButton.setTooltip ("Delete Patch - hold CTRL to delete and remove Patch");
    deleteButton.onClick = [this] { deleteSelectedPatch(); };
    addAndMakeVisible (deleteButton);

    targetBankLabel.setText ("Target Synth Patch Bank", juce::dontSendNotification);
    targetBankLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (targetBankLabel);
    targetBankSelector.setTooltip ("Select the Lumo Patch Bank for Get/Put operations\nYou can Get any Bank but only Put to RAM Banks.");
    targetBankSelector.onChange = [this] { targetBankChanged(); };
    addAndMakeVisible (targetBankSelector);

    exportButton.setButtonText ("Export Patch");
    exportButton.setTooltip ("Export Selected Patch and Save to HDD");
    exportButton.onClick = [this] { exportSelectedPatch(); };
    addAndMakeVisible (exportButton);

    backupButton.setButtonText (juce::String::fromUTF8 ("Back Up Lumo\u2026"));
    backupButton.setTooltip ("Save all of Lumo's patch banks and multis into a folder on this computer");
    backupButton.onClick = [this] { backUpLumo(); };
    restoreButton.setButtonText (juce::String::fromUTF8 ("Restore Lumo\u2026"));
    restoreButton.setTooltip ("Write RAM banks from a backup folder back into Lumo, then read them back to check them");
    restoreButton.onClick = [this] { restoreLumo(); };
    for (auto* button : { &backupButton, &restoreButton })
    {
        button->setEnabled (false); // until there are transfers to run them
        addAndMakeVisible (button);
    }
    addAndMakeVisible (historyButtons);

    buildPatchSettings();
    buildEditBufferButtons();

    if (editorHost != nullptr)
        addAndMakeVisible (*editorHost);

    // Bank A is the target from the start, so Get and Put always know their bank.
    targetBankSelector.setSelectedId (1, juce::dontSendNotification);
    targetBankChanged();

    setSize (1262, 800);
    store.attachView (PatchViewSlot::patchEditorPage, *this);
    store.refreshView (PatchViewSlot::patchEditorPage);
    edits.getCompare().addListener (*this);
    compareChanged (edits.getCompare().isComparing());
}

PatchEditorPage::~PatchEditorPage()
{
    edits.getCompare().removeListener (*this);
    store.detachView (PatchViewSlot::patchEditorPage, *this);
    // The editor pages leave their slots while the store still knows this page gone.
    editorHost.reset();
}

void PatchEditorPage::buildBankControls (int bank)
{
    auto& c = bankControls[(size_t) bank];
    const auto letter = bankLetter (bank);

    c.caption.setText ("Editor Patch Bank " + letter, juce::dontSendNotification);
    c.caption.setJustificationType (juce::Justification::centredLeft);
    c.caption.setFont (juce::Font (15.0f, juce::Font::bold));

    c.load.setButtonText ("Load Patch Bank");
    c.load.setTooltip ("Load a Bank of Patches into Editor Bank " + letter);
    c.load.onClick = [this, bank] { loadBank (bank); };

    c.save.setButtonText ("Save Editor Bank " + letter);
    c.save.setTooltip ("Save all Patches from Editor Bank " + letter);
    c.save.onClick = [this, bank] { saveBank (bank); };

    c.get.setButtonText ("Get Bank from Lumo");
    c.get.onClick = [this, bank] { getBank (bank); };

    c.put.setButtonText ("Put Bank to Lumo");
    c.put.onClick = [this, bank] { putBank (bank); };

    c.initialise.setButtonText ("Initialise Editor Bank " + letter);
    c.initialise.setTooltip ("Set all the Patches in Editor Bank " + letter + " to Init Patch");
    c.initialise.onClick = [this, bank] { initialiseBank (bank); };

    for (auto* component : std::initializer_list<juce::Component*> { &c.caption, &c.load, &c.save, &c.get, &c.put, &c.initialise })
        addAndMakeVisible (component);
}

void PatchEditorPage::buildPatchSettings()
{
    addAndMakeVisible (modePicture);
    modePicture.setImagePlacement (juce::RectanglePlacement::centred);

    auto caption = [this] (juce::Label& label, const juce::String& text) {
        label.setText (text, juce::dontSendNotification);
        label.setJustificationType (juce::Justification::bottomLeft);
        addAndMakeVisible (label);
    };

    // The voice mode stands for three parameters at once, so its list is not bound to one.
    caption (voiceModeLabel, "Voice Mode");
    for (int i = 0; i < numVoiceModes; ++i)
        voiceModeSelector.addItem (voiceModes()[(size_t) i].text, i + 1);
    voiceModeSelector.onChange = [this] { chooseVoiceMode (voiceModeSelector.getSelectedId()); };
    addAndMakeVisible (voiceModeSelector);

    caption (keyModeLabel, "Key Mode");
    keyModeSelector = &controls.list (keyModeIndex);
    // Monophonic play and the arpeggiator exclude each other: the arpeggiator goes off first.
    controls.attachment (keyModeIndex).setEditHandler ([this] (int value) {
        if (value != 0)
            controls.send (arpeggiatorIndex, 0);
        controls.send (keyModeIndex, value);
    });

    caption (auxModeLabel, "Aux Oscillator Mode");
    auxModeSelector = &controls.list (auxModeIndex);

    for (const auto& spec : knobSpecs)
        knobs.add (spec.index, controls.knob (spec.index, spec.caption));

    caption (nameCaption, "Patch Name & Category");
    nameEditor.setInputRestrictions (nameLength, juce::String::charToString (' ') + "!\"#$%&'()*+,-./0123456789:;<=>?@"
                                                     "ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~");
    nameEditor.setTooltip ("Set the Patch Name here, hit return to complete.\nA Patch Name can be up to 22 characters long.");
    nameEditor.onReturnKey = [this] { commitNameEdit(); };
    nameEditor.onFocusLost = [this] { commitNameEdit(); };
    addAndMakeVisible (nameEditor);

    categorySelector = &controls.list (categoryIndex);
    categorySelector->setTooltip ("Assign a category to the Patch here.\nYou can filter by category on Lumo.");
}

void PatchEditorPage::buildEditBufferButtons()
{
    initialisePatchButton.setButtonText ("Initialise Patch");
    initialisePatchButton.setTooltip ("Sets all Patch parameters to their defaults.\nUse this for creating a new Patch from scratch.");
    initialisePatchButton.onClick = [this] { initialisePatch(); };

    commitButton.setButtonText ("Commit Changes");
    commitButton.setTooltip ("Commits changes to the currently selected Patch. This doesn't\nneed to be the original Patch.\nOptionally, writes Patch to Lumo.");
    commitButton.onClick = [this] { commitChanges(); };

    syncButton.setButtonText ("Sync from Synth");
    syncButton.setTooltip ("Fetches the current Edit Buffer from Lumo");
    syncButton.onClick = [this] { syncFromSynth(); };

    addToLibraryButton.setButtonText ("Add to Library");
    addToLibraryButton.setTooltip ("Adds the Patch being edited to the library.\nA right click on a bank row adds that Patch.");
    addToLibraryButton.onClick = [this] { addEditBufferToLibrary(); };

    playButton.setButtonText ("Play");
    playButton.setTooltip ("Plays a note of this Patch on the chosen Part's MIDI channel.\nSpace does the same in the Patch Banks.");
    playButton.onClick = [this] { playNote(); };
    playButton.setEnabled (false); // until there is a way to play

    compareButton.setButtonText ("Compare");
    compareButton.setTooltip ("Plays the patch as it was when chosen, so that you hear what your edits changed; "
                              "click again to return to your edits");
    compareButton.setClickingTogglesState (true);
    compareButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (compareColour));
    compareButton.onClick = [this] { setComparing (compareButton.getToggleState()); };

    for (auto* button : { &initialisePatchButton, &commitButton, &syncButton, &addToLibraryButton, &playButton, &compareButton })
        addAndMakeVisible (button);

    // Over the settings frame's title while comparing, so that which patch sounds is plain.
    compareBanner.setText (comparingText, juce::dontSendNotification);
    compareBanner.setFont (juce::Font (14.0f, juce::Font::bold));
    compareBanner.setJustificationType (juce::Justification::centred);
    compareBanner.setColour (juce::Label::backgroundColourId, juce::Colour (compareColour));
    compareBanner.setColour (juce::Label::textColourId, juce::Colours::black);
    compareBanner.setTooltip ("Lumo plays the original patch; your edited patch is kept. Click Compare to return to it.");
    addChildComponent (compareBanner);
}

// Layout ---------------------------------------------------------------------------------------------

void PatchEditorPage::resized()
{
    const int h = getHeight();

    // The two lists overlap by their borders.
    listA.setBounds (0, listTop, 240, juce::jmax (0, h - 160));
    listB.setBounds (232, listTop, 240, juce::jmax (0, h - 160));
    bankControls[0].initialise.setBounds (8, h - 28, 184, 20);
    deleteButton.setBounds (198, h - 28, 76, 20);
    bankControls[1].initialise.setBounds (280, h - 28, 184, 20);
    if (editorHost != nullptr)
        editorHost->setBounds (470, 274, 792, juce::jmax (0, h - 282));

    // Above each list: its file and synthesizer buttons, then its caption.
    for (int bank = 0; bank < 2; ++bank)
    {
        auto& c = bankControls[(size_t) bank];
        const int x = 8 + bank * 232;
        placeGrid ({ &c.load, &c.save, &c.get, &c.put }, x, 4, 2, 110, rowHeight, 4);
        c.caption.setBounds (x, 111, 224, 21);
    }
    targetBankLabel.setBounds (4, 62, 156, rowHeight);
    targetBankSelector.setBounds (164, 62, 190, rowHeight);
    exportButton.setBounds (360, 62, 104, rowHeight);
    // Backup and restore, then Undo and Redo, in one row above the list captions.
    placeGrid ({ &backupButton, &restoreButton, &historyButtons }, 8, 89, 3, 108, 20, 8);
    historyButtons.setSize (224, 20);

    // The settings of the patch being edited, above the editor host: picture and knobs on the
    // left, lists, name and edit-buffer buttons on the right.
    settingsGroup.setBounds (settingsX, 0, settingsWidth, settingsHeight);
    modePicture.setBounds (pictureX, pictureY, 480, 128);
    std::vector<CaptionedKnob*> row;
    for (const auto& spec : knobSpecs)
        row.push_back (&knobs.knob (spec.index));
    placeKnobRow (row, pictureX + 24, pictureY + 130, 96);

    // The right-hand column: three lists, the name and category, then the edit-buffer buttons.
    constexpr int captionHeight = 16, boxHeight = 22;
    int y = 16;
    for (auto [label, box] : { std::pair<juce::Label*, juce::ComboBox*> { &voiceModeLabel, &voiceModeSelector },
                               { &keyModeLabel, keyModeSelector },
                               { &auxModeLabel, auxModeSelector } })
    {
        label->setBounds (columnX, y, columnWidth, captionHeight);
        box->setBounds (columnX, y + captionHeight, columnWidth, boxHeight);
        y += captionHeight + boxHeight + 4;
    }
    nameCaption.setBounds (columnX, y, columnWidth, captionHeight);
    nameEditor.setBounds (columnX, y + captionHeight, columnWidth, boxHeight);
    // "Add to Library" beside the category: the grid below is full.
    const int cellWidth = (columnWidth - 4) / 2;
    categorySelector->setBounds (columnX, y + captionHeight + boxHeight + 4, cellWidth, boxHeight);
    addToLibraryButton.setBounds (columnX + cellWidth + 4, y + captionHeight + boxHeight + 4, cellWidth, boxHeight);
    y += captionHeight + 2 * boxHeight + 12;
    placeGrid ({ &initialisePatchButton, &commitButton, &syncButton }, columnX, y, 2, cellWidth, boxHeight, 4);
    // Play and Compare share the grid's fourth cell.
    placeGrid ({ &playButton, &compareButton }, columnX + cellWidth + 4, y + boxHeight + 4, 2, (cellWidth - 4) / 2, boxHeight, 4);

    // Where the frame's title stands, clear of its rounded corner.
    compareBanner.setBounds (settingsX + 10, 0, compareBanner.getFont().getStringWidth (comparingText) + 12, 18);
}

CaptionedKnob& PatchEditorPage::getKnob (int index) { return knobs.knob (index); }

// The store's calls ----------------------------------------------------------------------------------

void PatchEditorPage::updateFromParameter (int index, Byte value)
{
    switch (index)
    {
        case hypersawParameter: modeHypersaw = value; return recomputeVoiceMode();
        case dualParameter: modeDual = value; return recomputeVoiceMode();
        case dualFilterParameter: modeDualFilter = value; return recomputeVoiceMode();
        default: break;
    }

    if (index >= nameIndex && index < nameIndex + nameLength)
    {
        nameBytes[(size_t) (index - nameIndex)] = value;
        return showName();
    }

    // This page shows the stored bytes as they are.
    controls.showParameter (index, value);
}

void PatchEditorPage::recomputeVoiceMode()
{
    modeIndex = voiceModeIndexFor (modeHypersaw, modeDual, modeDualFilter);
    modePicture.setImage (modePictures[(size_t) modeIndex]);
    voiceModeSelector.setSelectedId (modeIndex + 1, juce::dontSendNotification);

    // The auxiliary oscillator is not part of a hypersaw voice (any non-zero byte is hypersaw,
    // as the mode and its picture say).
    const bool auxEnabled = modeHypersaw == 0;
    auxModeSelector->setEnabled (auxEnabled);
    auxModeLabel.setEnabled (auxEnabled);

    const bool detuneEnabled = modeDual != 0;
    knobs.knob (detuneIndex).slider->setEnabled (detuneEnabled);
    knobs.knob (detuneIndex).caption.setEnabled (detuneEnabled);

    const bool panoramaEnabled = modeHypersaw == 0 && modeDual != 0;
    knobs.knob (panoramaIndex).slider->setEnabled (panoramaEnabled);
    knobs.knob (panoramaIndex).caption.setEnabled (panoramaEnabled);
}

void PatchEditorPage::showName()
{
    currentName = nameFromBytes (nameBytes.data(), nameLength).trim();
    nameEditor.setText (currentName, juce::dontSendNotification);
}

void PatchEditorPage::setCommitEnabled (bool enabled) { commitButton.setEnabled (enabled); }

void PatchEditorPage::showFirstKeyModeItem() { keyModeSelector->setSelectedId (1, juce::dontSendNotification); }

void PatchEditorPage::bankContentChanged (int bank) { getList (bank).getTable().repaint(); }

// User edits -----------------------------------------------------------------------------------------

void PatchEditorPage::chooseVoiceMode (int itemId)
{
    const auto text = [] (int index) { return juce::String (voiceModes()[(size_t) index].text); };
    const auto chosen = itemId >= 1 && itemId <= numVoiceModes ? itemId - 1 : modeIndex;
    const EditHistory::ScopedStep step (edits.getHistory(), { EditHistory::noKey, describeChange ("Voice Mode", text (modeIndex), text (chosen)) });

    if (itemId >= 1 && itemId <= numVoiceModes)
    {
        const auto& mode = voiceModes()[(size_t) (itemId - 1)];
        modeHypersaw = mode.hypersaw;
        modeDual = mode.dual;
        modeDualFilter = mode.dualFilter;
    }
    // All three go out, changed or not, so that the synthesizer is in the mode shown.
    controls.send (hypersawParameter, modeHypersaw);
    controls.send (dualParameter, modeDual);
    controls.send (dualFilterParameter, modeDualFilter);
    recomputeVoiceMode();
}

void PatchEditorPage::commitNameEdit()
{
    juce::Component::unfocusAllComponents();
    const auto text = nameEditor.getText().trim();
    nameEditor.setText (text, juce::sendNotification);
    if (text == currentName)
        return;

    const auto quoted = [] (const juce::String& name) { return juce::String::fromUTF8 ("\u201C") + name + juce::String::fromUTF8 ("\u201D"); };
    const EditHistory::ScopedStep step (edits.getHistory(), { EditHistory::noKey, describeChange ("Patch Name", quoted (currentName), quoted (text)) });
    for (int i = 0; i < nameLength; ++i)
    {
        const auto c = i < text.length() ? text[i] : ' ';
        // The editor admits printable ASCII only; anything else would break the frame.
        controls.send (nameIndex + i, c >= 32 && c <= 126 ? (int) c : (int) '?');
    }
    currentName = text;
}

// Bank operations ------------------------------------------------------------------------------------

PatchEditorPage::Selection PatchEditorPage::selectedPatch() const
{
    if (listA.getSelectedRow() >= 0)
        return { 0, listA.getSelectedRow() };
    if (listB.getSelectedRow() >= 0)
        return { 1, listB.getSelectedRow() };
    return {};
}

void PatchEditorPage::askThenDo (Question question, std::function<void (PatchEditorPage&)> action)
{
    juce::Component::SafePointer<PatchEditorPage> self (this);
    interaction.askOkCancel (question, [self, action = std::move (action)] {
        if (self != nullptr)
            action (*self);
    });
}

void PatchEditorPage::loadFileIntoBank (int bank, int slot, const juce::File& file)
{
    edits.loadPatchFile (bank, slot, file);
}

void PatchEditorPage::placeLibrarySounds (int bank, int slot, const std::vector<std::int64_t>& sounds)
{
    if (librarySounds != nullptr)
        librarySounds->place (sounds, bank, slot);
}

void PatchEditorPage::addSlotToLibrary (int bank, int slot)
{
    if (auto* sightings = store.getPatchSightings(); sightings != nullptr && SoundStore::isValidBank (bank) && SoundStore::isValidSlot (slot))
        sightings->patchSeen (store.getSlot (bank, slot).parameters(), { SourceKind::addToLibrary, -1, slot, {} });
}

void PatchEditorPage::addEditBufferToLibrary()
{
    if (auto* sightings = store.getPatchSightings())
        sightings->patchSeen (store.getEditBuffer().parameters(), { SourceKind::addToLibrary, -1, -1, {} });
}

void PatchEditorPage::loadBank (int bank)
{
    const auto file = interaction.chooseFileToOpen ("Choose Lumo SysEx file (Single or Bank) to open into Editor Bank " + bankLetter (bank), chooser::patchFileToOpen);
    if (! file.has_value())
        return;
    loadFileIntoBank (bank, 0, *file);
    getList (bank).selectRow (0);
    getList (bank).getTable().repaint();
}

void PatchEditorPage::saveBank (int bank)
{
    if (const auto file = interaction.chooseFileToSave ("Choose a file to save Editor Bank " + bankLetter (bank) + " to", chooser::bankFileToSave))
        store.saveBankFile (bank, *file);
}

void PatchEditorPage::getBank (int bank)
{
    const int target = targetBankSelector.getSelectedBank();
    if (target < 0)
        return;
    (bank == 0 ? targetBankA : targetBankB) = target;

    const auto letter = bankLetter (bank);
    askThenDo ({ "Get Patch Bank " + bankLetter (target) + " from Lumo",
                 "This will overwrite all the Patches in Editor Bank " + letter + ".\nMIDI Out from Lumo must be connected and selected.\n\nOK to proceed?",
                 "Yes, replace Editor Bank " + letter,
                 {} },
               [bank, target] (PatchEditorPage& page) {
                   // With transfers the fetch is seen through to the end; the store asks either way.
                   if (page.transfers != nullptr)
                       page.transfers->getPatchBank (bank, target);
                   else
                       page.store.requestBank (bank, target);
               });
}

void PatchEditorPage::putBank (int bank)
{
    const int target = targetBankSelector.getSelectedBank();
    // Only the synthesizer's RAM banks can be written.
    if (! TargetBankSelector::isRamBank (target))
        return;
    (bank == 0 ? targetBankA : targetBankB) = target;

    const auto targetLetter = bankLetter (target);
    askThenDo ({ "Put Editor Bank " + bankLetter (bank) + " to Lumo Bank " + targetLetter,
                 "This will overwrite ALL the Patches in Lumo's Bank " + targetLetter + ".\n\nPlease confirm you want to overwrite these Patches.",
                 "Yes, Overwrite Bank",
                 {} },
               [bank, target] (PatchEditorPage& page) { page.store.sendBank (bank, target); });
}

void PatchEditorPage::initialiseBank (int bank)
{
    const auto letter = bankLetter (bank);
    askThenDo ({ "Initialise Editor Bank " + letter,
                 "This will erase all the Patches in Editor Bank " + letter + ".\nSaved Banks and Banks on Lumo won't be affected.\n\nOK to proceed?",
                 "Yes, initialise Editor Bank " + letter,
                 {} },
               [bank] (PatchEditorPage& page) {
                   page.edits.initialiseBank (bank);
                   page.getList (bank).selectRow (0);
                   page.getList (bank).getTable().repaint();
               });
}

void PatchEditorPage::deleteSelectedPatch()
{
    const auto selected = selectedPatch();
    if (! selected.exists())
        return;
    edits.deleteSlot (selected.bank, selected.slot, interaction.isCtrlDown());
    getList (selected.bank).getTable().repaint();
}

void PatchEditorPage::exportSelectedPatch()
{
    const auto selected = selectedPatch();
    if (! selected.exists())
        return;
    if (const auto file = interaction.chooseFileToSave ("Choose a file to save the Patch to", chooser::patchFileToSave))
        store.savePatchFile (selected.bank, selected.slot, *file);
}

// Edit-buffer operations -----------------------------------------------------------------------------

void PatchEditorPage::initialisePatch()
{
    askThenDo ({ "Initialise this Patch?",
                 "This will set all parameters in this Patch to their defaults.\nSaved Patches and stored Patches on Lumo won't be affected.\n\nOK to proceed?",
                 {},
                 {} },
               [] (PatchEditorPage& page) { page.edits.initialisePatch(); });
}

void PatchEditorPage::commitChanges()
{
    const auto selected = selectedPatch();
    if (! selected.exists())
        return;

    CommitDialogRequest request;
    request.slot = selected.slot;
    request.editorBankLetter = (juce::juce_wchar) ('A' + selected.bank);
    request.targetBank = targetBankSelector.getSelectedBank();

    const auto result = interaction.runCommitDialog (request);
    if (! result.confirmed)
        return;

    const bool alsoWrite = result.alsoWriteToSynth && request.canWriteToSynth();
    edits.commitEditBuffer (selected.bank, selected.slot, alsoWrite ? request.targetBank : -1);
    getList (selected.bank).getTable().repaint();
    if (alsoWrite)
        store.sendEditBuffer (request.targetBank, selected.slot);
}

void PatchEditorPage::syncFromSynth()
{
    // The synthesizer's patch comes in place of the one being edited, not of the original.
    edits.getCompare().setComparing (false);
    store.requestEditBuffer();
}

void PatchEditorPage::setComparing (bool on) { edits.getCompare().setComparing (on); }

void PatchEditorPage::compareChanged (bool comparing)
{
    compareButton.setToggleState (comparing, juce::dontSendNotification);
    compareBanner.setVisible (comparing);
    settingsGroup.setText (comparing ? juce::String() : juce::String ("Current Patch"));
}

void PatchEditorPage::setTransfers (TransferCoordinator* t)
{
    transfers = t;
    backupButton.setEnabled (transfers != nullptr);
    restoreButton.setEnabled (transfers != nullptr);
}

void PatchEditorPage::setPlayAction (std::function<void()> action)
{
    playAction = std::move (action);
    playButton.setEnabled (playAction != nullptr);
}

void PatchEditorPage::playNote()
{
    if (playAction)
        playAction();
}

void PatchEditorPage::backUpLumo()
{
    if (transfers != nullptr)
        transfers->backUp();
}

void PatchEditorPage::restoreLumo()
{
    if (transfers != nullptr)
        transfers->restore();
}

void PatchEditorPage::targetBankChanged()
{
    const int d = targetBankSelector.getSelectedId();
    const auto letter = juce::String::charToString ((juce::juce_wchar) (64 + d));

    bankControls[0].get.setTooltip ("Get Bank " + letter + " from Lumo and place it in Editor Bank A");
    bankControls[1].get.setTooltip ("Get Bank " + letter + " from Lumo and place it in Editor Bank B");

    const bool writable = TargetBankSelector::isRamBank (d - 1);
    for (int bank = 0; bank < 2; ++bank)
    {
        auto& put = bankControls[(size_t) bank].put;
        put.setTooltip (writable ? "Put the Patches from Editor Bank " + bankLetter (bank) + " to Lumo Bank " + letter
                                       + "\nThis is the only Editor operation that updates Lumo's Patches."
                                 : juce::String ("Please select a Lumo RAM Bank to enable this"));
        put.setEnabled (writable);
        // Without a target there is nothing to get either.
        bankControls[(size_t) bank].get.setEnabled (d > 0);
    }
}
} // namespace lumo
