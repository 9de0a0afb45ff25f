/*
 * Builds the multi librarian page: six text buttons wired from one table of specs, the Undo and
 * Redo buttons, a caption, the bank list on the left and one strip per part on the right, and then
 * registers the page as the store's view so the store can push part values, the commit state and
 * list repaints back into it. Save and Put act on the store directly; Load, Commit and Delete go
 * through MultiEdits. Get and Put first ask OK or Cancel through UserInteraction. resized places
 * the bank side at fixed positions and shares the remaining width evenly among the strips.
 */
#include "views/MultiEditorPage.h"

#include "views/ControlLayout.h"

namespace lumo
{
namespace
{
    // The bank side: its buttons above the list, which sits where the user expects it.
    constexpr int listTop = 112;
    constexpr int listWidth = 240;
    constexpr int bankButtonX = 8;
    constexpr int bankButtonWidth = 224;
    constexpr int bankButtonHeight = 22;
    constexpr int bottomRowHeight = 28;

    // The edit multi: a row with the commit button, then the eight strips side by side.
    constexpr int stripsX = listWidth + 8;
    constexpr int stripsTop = 36;
    constexpr int stripGap = 4;
    constexpr int margin = 4;
    constexpr int commitWidth = 150;
    constexpr int historyWidth = 168; // Undo and Redo
    constexpr int headerHeight = 24;
} // namespace

MultiEditorPage::MultiEditorPage (MultiEdits& e, UserInteraction& i)
    : edits (e), store (e.getStore()), interaction (i), historyButtons (e.getHistory()), list (e, i)
{
    // Each spec ties a button to its text, its tooltip and the member function its click calls, so
    // one loop sets up all six buttons.
    struct ButtonSpec
    {
        juce::TextButton& button;
        const char* text;
        const char* tooltip;
        void (MultiEditorPage::*action)();
    };
    const ButtonSpec buttons[] = {
        { loadButton, "Load Multi Bank", "Load Editor Multi Bank", &MultiEditorPage::loadBank },
        { saveButton, "Save Multi Bank", "Save Editor Multi Bank", &MultiEditorPage::saveBank },
        { getButton, "Get Multi Bank from Synth", "Get Multi Bank from Lumo", &MultiEditorPage::getBank },
        { putButton, "Put Multi Bank to Synth", "Put Editor Multi Bank to Lumo", &MultiEditorPage::putBank },
        { commitButton, "Commit Changes", "Commit edits to the currently selected Multi.\nThis doesn't need to be the original Multi.", &MultiEditorPage::commitChanges },
        { deleteButton, "Delete Multi", "Delete Multi - hold CTRL to delete and remove Multi", &MultiEditorPage::deleteSelectedMulti },
    };
    for (const auto& spec : buttons)
    {
        spec.button.setButtonText (spec.text);
        spec.button.setTooltip (spec.tooltip);
        // The member pointer is captured by value for each button, so each click calls its own
        // action on this page.
        spec.button.onClick = [this, action = spec.action] { (this->*action)(); };
        addAndMakeVisible (spec.button);
    }

    addAndMakeVisible (historyButtons);

    editCaption.setText ("Every change below is sent to Lumo's edit Multi at once; Commit stores it in the selected slot.",
                         juce::dontSendNotification);
    editCaption.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (editCaption);

    addAndMakeVisible (list);

    // The strips must exist before the store is attached below, because showPartValue indexes them
    // by part.
    for (int part = 0; part < numParts; ++part)
    {
        strips[(size_t) part] = std::make_unique<MultiPartStrip> (part, edits);
        addAndMakeVisible (*strips[(size_t) part]);
    }

    setSize (1270, 818);

    // From here on the store shows the edit multi and its commit state here.
    store.attachView (*this);
    // Commit starts enabled only if the edit multi already holds unsaved changes; refreshView then
    // has the store push its current values into the page.
    setCommitEnabled (store.isModified());
    store.refreshView();
}

// Detaching here ends the store's calls into the page before its members are destroyed.
MultiEditorPage::~MultiEditorPage() { store.detachView (*this); }

// Layout -----------------------------------------------------------------------------------------

juce::Point<int> MultiEditorPage::minimumSize() noexcept
{
    // With eight parts the width is 248 + 8 × 116 + 7 × 4 + 4 = 1208.
    constexpr int narrowestStrip = 116; // "MDFX/Phaser" beside its switch
    return { stripsX + numParts * narrowestStrip + (numParts - 1) * stripGap + margin, stripsTop + MultiPartStrip::minimumHeight() + 2 * margin + 4 };
}

void MultiEditorPage::resized()
{
    const int h = getHeight();

    placeGrid ({ &loadButton, &saveButton, &getButton, &putButton }, bankButtonX, 4, 1, bankButtonWidth, bankButtonHeight, 4);
    // The list runs from listTop down to the delete row; both jmax calls keep its height at 0 or
    // more, so a page 100 high gives a height of 0.
    list.setBounds (0, listTop, listWidth, juce::jmax (0, juce::jmax (0, h - listTop) - bottomRowHeight));
    deleteButton.setBounds (bankButtonX, h - bottomRowHeight, bankButtonWidth, 20);

    const int stripsWidth = juce::jmax (0, getWidth() - stripsX - margin);
    commitButton.setBounds (stripsX, 4, commitWidth, headerHeight);
    historyButtons.setBounds (stripsX + commitWidth + 8, 4, historyWidth, headerHeight);
    const int captionX = historyButtons.getRight() + 8;
    // The caption takes whatever width is left right of the history buttons, up to the strips'
    // right edge, and never less than 0.
    editCaption.setBounds (captionX, 4, juce::jmax (0, stripsX + stripsWidth - captionX), headerHeight);

    // For a page 1270 wide, stripsWidth is 1270 − 248 − 4 = 1018, so each strip is (1018 − 28) / 8
    // = 123 wide, with the remainder dropped.
    const int stripWidth = juce::jmax (0, (stripsWidth - (numParts - 1) * stripGap) / numParts);
    const int stripHeight = juce::jmax (0, h - stripsTop - margin);
    std::vector<juce::Component*> row;
    for (auto& strip : strips)
        row.push_back (strip.get());
    placeGrid (row, stripsX, stripsTop, numParts, stripWidth, stripHeight, stripGap);
}

// The store's calls ------------------------------------------------------------------------------

void MultiEditorPage::showPartValue (int part, int byte, Byte value)
{
    // Only valid part and byte pairs reach a strip, so part indexes strips only when it names one
    // of them.
    if (MultiRecord::isValidAddress (part, byte))
        strips[(size_t) part]->showValue (byte, value);
}

void MultiEditorPage::setCommitEnabled (bool enabled) { commitButton.setEnabled (enabled); }

// Only the table repaints; its cells read their names from the store as they paint.
void MultiEditorPage::repaintMultiList() { list.getTable().repaint(); }

// Files ------------------------------------------------------------------------------------------

void MultiEditorPage::loadFile (const juce::File& file)
{
    // The list repaints so that the loaded multis' names show.
    edits.loadMultiFile (file);
    repaintMultiList();
}

// Only the first dropped file is loaded, with its path resolved against the current working
// directory; an empty drop does nothing.
void MultiEditorPage::filesDropped (const juce::StringArray& files, int, int)
{
    if (! files.isEmpty())
        loadFile (juce::File::getCurrentWorkingDirectory().getChildFile (files[0]));
}

void MultiEditorPage::loadBank()
{
    // If no file is chosen, nothing is loaded.
    if (const auto file = interaction.chooseFileToOpen ("Choose Lumo SysEx Multi file to open", chooser::multiFileToOpen))
        loadFile (*file);
}

void MultiEditorPage::saveBank()
{
    if (const auto file = interaction.chooseFileToSave ("Choose a file to save Editor Multis to", chooser::multiFileToSave))
        store.saveMultiFile (*file);
}

// The synthesizer --------------------------------------------------------------------------------

void MultiEditorPage::askThenDo (const Question& question, std::function<void (MultiEditorPage&)> action)
{
    // The answer can arrive after the page has been deleted; the SafePointer then stops the action
    // from running.
    juce::Component::SafePointer<MultiEditorPage> self (this);
    interaction.askOkCancel (question, [self, action = std::move (action)] {
        if (self != nullptr)
            action (*self);
    });
}

void MultiEditorPage::getBank()
{
    askThenDo ({ "Get Multis from Lumo",
                 "This will overwrite all the Editor Multis.\nMIDI Out from Lumo must be connected and selected.\n\nOK to proceed?",
                 "Yes, replace Editor Multis",
                 {} },
               [] (MultiEditorPage& page) {
                   // With transfers set, Get goes through them; otherwise it only asks the store
                   // for the bank.
                   if (page.transfers != nullptr)
                       page.transfers->getMultiBank();
                   else
                       page.store.requestMultiBank();
               });
}

void MultiEditorPage::putBank()
{
    askThenDo ({ "Put all Multis to Lumo",
                 "This will overwrite all Multis on Lumo.\n\nPlease confirm you want to overwrite these Multis.",
                 "Yes, overwrite Lumo Multis",
                 {} },
               [] (MultiEditorPage& page) { page.store.sendMultiBank(); });
}

// The selected slot ------------------------------------------------------------------------------

void MultiEditorPage::commitChanges()
{
    // Commit and Delete act on the list's selected row, whichever multi was being edited; with
    // nothing selected they do nothing.
    const int selected = list.getSelectedRow();
    if (selected < 0)
        return;
    edits.commitEditMulti (selected);
    repaintMultiList();
}

void MultiEditorPage::deleteSelectedMulti()
{
    const int selected = list.getSelectedRow();
    if (selected < 0)
        return;
    // Whether Ctrl is held at the moment of the click is passed to deleteMulti as its second
    // argument.
    edits.deleteMulti (selected, interaction.isCtrlDown());
    repaintMultiList();
}
} // namespace lumo
