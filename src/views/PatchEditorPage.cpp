// The patch librarian page: its parts built and laid out. What they do is in
// PatchEditorPageCurrentPatch.cpp (the patch being edited) and PatchEditorPageBanks.cpp (the
// editor banks and the transfers).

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
    struct KnobSpec
    {
        int index;
        const char* caption;
    };
    // In the order they stand on the page.
    constexpr KnobSpec knobSpecs[] = { { 2, "Patch\nLevel" }, { 3, "Portamento" }, { 6, "Bend\nRange" }, { 8, "Dual Mode\nDetune" }, { 179, "Panorama" } };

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

    // The voice mode's first byte stands for the three (they are locked together), the name's
    // first byte for its 22.
    controls.offerLockMenu (voiceModeSelector, 4);
    controls.offerLockMenu (nameEditor, nameIndex);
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

} // namespace lumo
