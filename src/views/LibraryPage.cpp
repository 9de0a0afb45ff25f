/*
 * Builds the library page: a table of sounds fed by model, a side column with the selected sound's
 * lineage, details and the lists panel, and two rows of action buttons. The table shows one of
 * three things, tracked by showing: a search (query), a list, or the sounds nearest one sound
 * (similar). The library's change notifications reread a shown search or list and the details.
 * Details are read on detailsChannel and similar sounds on shownChannel. Every asynchronous answer
 * checks the shared alive flag first, since the destructor clears it. Changes and sort clicks are
 * ignored until everShown is set.
 */
#include "views/LibraryPage.h"

#include "common/BankLetter.h"
#include "views/LibrarySoundDetailsText.h"

namespace lumo
{
namespace
{
    constexpr int sideWidth = 330;
    constexpr int margin = 8;
    constexpr int rowHeight = 24;

    // The noun is singular only for n == 1, so zero and counts above one both get "sounds".
    juce::String sounds (std::int64_t n) { return librarydetails::countText (n) + (n == 1 ? " sound" : " sounds"); }
} // namespace

LibraryPage::LibraryPage (library::AsyncLibrary& l, library::LibrarySettings& s, PatchEdits& e, LibrarySoundsIntoBank& into,
                          UserInteraction& i, UserNotifier& n)
    : library (l),
      settings (s),
      edits (e),
      intoBank (into),
      interaction (i),
      notifier (n),
      model (l),
      lists (l, i, n),
      detailsChannel (l.makeChannel()),
      shownChannel (l.makeChannel())
{
    buildFilters();
    buildActions();

    // The count label is set only while a search is shown, and it stays blank until the model
    // knows the total.
    model.onRowsChanged = [this] {
        table.getTable().updateContent();
        table.getTable().repaint();
        if (showing == Showing::query)
            countLabel.setText (model.isCountKnown() ? sounds (model.numRows()) : juce::String(), juce::dontSendNotification);
        updateButtons();
        // Read again after a change, the selected row may be another sound now.
        if (selection.size() == 1)
            if (const auto* row = model.readRow (table.getTable().getSelectedRow()); row != nullptr && row->id != detailsOf)
                readDetails (row->id);
    };
    table.onChoose = [this] (const library::SoundRow& row) { chooseForEditing (row); };
    table.onSelectionChanged = [this] { selectionChanged(); };
    // Drags ask the selection for every id, including rows the table has not read.
    table.wholeSelection = [this] (std::function<void (librarydrag::Ids)> done) { selection.withIds (std::move (done)); };
    table.onPlay = [this] { playSelected(); };
    table.onSortChanged = [this] (library::SortColumn column, bool down) {
        // A click that repeats the current order while a search is shown changes nothing and reads
        // nothing.
        if (column == sort && down == descending && showing == Showing::query)
            return;
        sort = column;
        descending = down;
        // The heading's first sort order arrives before the page was ever shown: the library
        // is not read for it (nor opened) until then. A heading clicked while a list or "more
        // like this" is shown brings the search back in that order.
        if (everShown)
            applyFilters();
    };
    table.onBankRowDropped = [this] (int bank, int slot) { addBankSlot (bank, slot); };
    table.onRowsMoved = [this] (int row) { moveSelectedInListTo (row); };
    addAndMakeVisible (table);

    lists.onShowList = [this] (const library::SoundList& list) { showList (list); };
    lists.onAddSelected = [this] (const library::SoundList& list) { addSelectedToList (list); };
    lists.onToEditorBank = [this] (const library::SoundList& list, int bank) { listToEditorBank (list, bank); };
    addAndMakeVisible (lists);

    detailsCaption.setText ("Selected Sound", juce::dontSendNotification);
    detailsCaption.setFont (juce::Font (15.0f, juce::Font::bold));
    // Lines are short but for a file's folder, which scrolls rather than breaking inside a name.
    details.setMultiLine (true, false);
    details.setReadOnly (true);
    details.setScrollbarsShown (true);
    details.setCaretVisible (false);
    addAndMakeVisible (detailsCaption);
    addAndMakeVisible (details);
    familyButton.setTooltip ("Shows the selected sound's ancestors and descendants in the library");
    familyButton.onClick = [this] { showFamily(); };
    addAndMakeVisible (familyButton);
    madeFrom.onParentChosen = [this] (library::SoundId parent) { showSound (parent); };
    addAndMakeVisible (madeFrom);

    library.changes().addChangeListener (this);
    // setSize gives the page a size before it is placed, so resized lays everything out once here.
    setSize (1262, 800);
    updateButtons();
}

LibraryPage::~LibraryPage()
{
    *alive = false;
    library.changes().removeChangeListener (this);
    // An import still running is told to stop; its callbacks already return early because alive is
    // false.
    if (import != nullptr)
        import->cancel();
}

void LibraryPage::buildActions()
{
    sendA.onClick = [this] { sendSelectedToEditorBank (0); };
    sendB.onClick = [this] { sendSelectedToEditorBank (1); };
    slotLabel.setText ("from slot", juce::dontSendNotification);
    slotLabel.setJustificationType (juce::Justification::centredRight);
    // Slots are listed from 0 upward with item ids one higher, because a ComboBox id of 0 means
    // nothing is chosen; sendSelectedToEditorBank subtracts the 1 again.
    for (int slot = 0; slot < SoundStore::numSlots; ++slot)
        slotSelector.addItem (juce::String (slot), slot + 1);
    slotSelector.setSelectedId (1, juce::dontSendNotification);
    slotSelector.setTooltip ("The editor bank slot the first sent sound goes to; the others follow it");
    exportButton.onClick = [this] { exportSelected(); };
    favouriteButton.onClick = [this] { markSelected (true, true); };
    unfavouriteButton.onClick = [this] { markSelected (true, false); };
    hideButton.onClick = [this] { markSelected (false, true); };
    unhideButton.onClick = [this] { markSelected (false, false); };
    deleteButton.onClick = [this] { deleteSelected(); };
    moreLikeThisButton.onClick = [this] { showMoreLikeThis(); };
    moreLikeThisButton.setTooltip ("Shows the 20 sounds nearest to the selected one");
    playButton.onClick = [this] { playSelected(); };
    playButton.setTooltip ("Plays a note with the selected sound (space), loading it for editing first");
    // Play stays disabled until setPlayAction gives it something to run.
    playButton.setEnabled (false);
    hideButton.setTooltip ("Hidden sounds are left out of the table unless \"Hidden\" is chosen");

    actionNote.setColour (juce::Label::textColourId, juce::Colours::grey);

    for (auto* c : std::initializer_list<juce::Component*> { &sendA, &sendB, &slotLabel, &slotSelector, &exportButton, &favouriteButton,
                                                             &unfavouriteButton, &hideButton, &unhideButton, &deleteButton, &moreLikeThisButton,
                                                             &playButton, &actionNote })
        addAndMakeVisible (c);
}

// Layout -------------------------------------------------------------------------------------------

void LibraryPage::resized()
{
    auto area = getLocalBounds().reduced (margin);
    auto side = area.removeFromRight (sideWidth);
    area.removeFromRight (margin);

    layOutFilters (area);

    area.removeFromTop (6);
    auto shownRow = area.removeFromTop (rowHeight);
    recordingToggle.setBounds (shownRow.removeFromRight (280));
    // A family's count ("3 ancestors, 12 descendants") is wider than a search's.
    countLabel.setBounds (shownRow.removeFromRight (juce::jmax (120, countLabel.getFont().getStringWidth (countLabel.getText()) + 12)));
    // The label naming what is shown takes its text width plus 12 pixels, at most 300, and no room
    // at all when its text is empty.
    const int labelWidth = juce::jmin (300, shownLabel.getFont().getStringWidth (shownLabel.getText()) + 12);
    shownLabel.setBounds (shownRow.removeFromLeft (shownLabel.getText().isEmpty() ? 0 : labelWidth));
    // Only visible buttons take room, so the row packs from the left with whichever of them the
    // current view shows.
    for (auto* button : { &showAllButton, &removeFromListButton, &moveUpButton, &moveDownButton })
        if (button->isVisible())
            button->setBounds (shownRow.removeFromLeft (button == &showAllButton || button == &removeFromListButton ? 130 : 84).reduced (2, 0));

    // The two action rows of rowHeight, with 6 pixels between them, sit under the table, which
    // takes the rest of the left column.
    auto actions = area.removeFromBottom (2 * rowHeight + 6);
    area.removeFromBottom (6);
    table.setBounds (area);

    auto first = actions.removeFromTop (rowHeight);
    actions.removeFromTop (6);
    auto second = actions;
    auto place = [] (juce::Rectangle<int>& row, juce::Component& c, int width) {
        c.setBounds (row.removeFromLeft (width));
        row.removeFromLeft (6);
    };
    place (first, sendA, 160);
    place (first, sendB, 160);
    place (first, slotLabel, 70);
    place (first, slotSelector, 70);
    place (first, exportButton, 160);
    // Play is pinned to the right end of the first row, while the other buttons fill it from the
    // left.
    playButton.setBounds (first.removeFromRight (90));
    place (second, favouriteButton, 90);
    place (second, unfavouriteButton, 110);
    place (second, hideButton, 70);
    place (second, unhideButton, 100);
    place (second, deleteButton, 80);
    place (second, moreLikeThisButton, 120);
    actionNote.setBounds (second);

    // The read-only note takes 40 pixels only while it is visible.
    readOnlyNote.setBounds (side.removeFromTop (readOnlyNote.isVisible() ? 40 : 0));
    auto caption = side.removeFromTop (24);
    familyButton.setBounds (caption.removeFromRight (80).reduced (0, 1));
    detailsCaption.setBounds (caption);
    side.removeFromTop (2);
    // madeFrom gets exactly the height its words need at this width (0 when empty). The details
    // take at least 120 pixels or two fifths of what remains, so 600 remaining gives them 240, and
    // the lists take the rest.
    madeFrom.setBounds (side.removeFromTop (madeFrom.heightFor (side.getWidth())));
    details.setBounds (side.removeFromTop (juce::jmax (120, side.getHeight() * 2 / 5)));
    side.removeFromTop (margin);
    lists.setBounds (side);
}

void LibraryPage::showingMayHaveChanged()
{
    // A hidden page reads nothing.
    if (! isShowing())
        return;
    // The library is read first when the page is shown, and again when it was changed
    // while the page was hidden.
    if (! everShown)
    {
        applyFilters();
        lists.refresh();
    }
}

void LibraryPage::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Before the first showing nothing is reread. After it, a search rereads through the model and
    // a list reloads while keeping the selected ids. The similar view is left as it was.
    if (! everShown)
        return;
    if (showing == Showing::query)
        model.refresh();
    else if (showing == Showing::list)
        reloadList (selectedIds());
    // A mark or a source the sound gained shows in its details too.
    if (detailsOf != 0 && selection.size() == 1)
        readDetails (detailsOf);
}

// Opening ------------------------------------------------------------------------------------------

void LibraryPage::libraryOpened (const library::LibraryOpening& opening)
{
    // Writability decides the read-only note, the lists panel's write actions and the page's
    // buttons; resized then makes or removes room for the note.
    writable = opening.isWritable();
    readOnlyNote.setVisible (! writable);
    if (! writable)
        readOnlyNote.setText ("The library is read-only: " + opening.readOnlyReason + ". Nothing in it can be changed.",
                              juce::dontSendNotification);
    readOnlyNote.setTooltip (opening.file.getFullPathName());
    lists.setWritable (writable);
    updateButtons();
    resized();
}

// What the table shows -----------------------------------------------------------------------------

void LibraryPage::showMoreLikeThis()
{
    const auto selected = table.selectedSounds();
    // More like this needs exactly one selected sound that the table has already read.
    if (selected.size() != 1)
        return;
    const auto like = selected.front();
    // Each request takes a new serial from shownAsked, and shownAnswered keeps the highest serial
    // answered so far.
    library.moreLikeThis (shownChannel, like.id, [this, alive = alive, like, serial = ++shownAsked] (std::vector<library::Neighbour> neighbours) {
        if (! *alive)
            return;
        shownAnswered = juce::jmax (shownAnswered, serial);
        std::vector<library::SoundRow> rows;
        for (auto& n : neighbours)
            rows.push_back (std::move (n.row));
        showing = Showing::similar;
        // The rows come nearest first, so they cannot be rearranged; the old selection is dropped
        // before the rows are replaced.
        table.canRearrange = false;
        table.getTable().deselectAllRows();
        model.showRows (std::move (rows));
        putSearchAway();
        showShownLabel ("Like " + like.name);
        countLabel.setText ("nearest first", juce::dontSendNotification);
    });
}

// The selection ------------------------------------------------------------------------------------

void LibraryPage::selectionChanged()
{
    updateButtons();
    // The count comes from the selection, which can include unread rows; with one selected sound
    // that the table has not read yet, no details are read here.
    const auto count = selection.size();
    if (count != 1)
    {
        clearDetails (count == 0 ? juce::String() : sounds (count) + " selected.");
        return;
    }
    const auto selected = table.selectedSounds();
    if (selected.size() == 1)
        readDetails (selected.front().id);
}

void LibraryPage::readDetails (library::SoundId id)
{
    library.read<std::optional<library::SoundDetails>> (
        detailsChannel, [id] (library::Library& l) { return l.details (id); },
        [this, alive = alive, id] (std::optional<library::SoundDetails> sound) {
            // An answer arriving after the selection grew or emptied is dropped; a sound gone
            // meanwhile clears the details only if they still show that sound.
            if (! *alive || selection.size() != 1)
                return;
            if (sound.has_value())
                showDetails (*sound);
            else if (detailsOf == id)
                clearDetails();
        });
}

void LibraryPage::showDetails (const library::SoundDetails& sound)
{
    // detailsOf records the shown sound, so onRowsChanged and changeListenerCallback know which
    // details to reread.
    detailsOf = sound.row.id;
    // The sentence with the parents to click stands over the text, so the text leaves it out.
    madeFrom.show (sound.lineage);
    details.setText (librarydetails::text (sound, librarydetails::namesShown, librarydetails::sourcesShown, false), false);
    layOutMadeFrom();
}

void LibraryPage::clearDetails (const juce::String& text)
{
    // 0 means no sound's details are shown, and the change listener then rereads none.
    detailsOf = 0;
    madeFrom.show (std::nullopt);
    details.setText (text, false);
    layOutMadeFrom();
}

void LibraryPage::layOutMadeFrom()
{
    // The page is laid out again only when the sentence's height changes, since resized moves
    // everything in the side column.
    if (madeFrom.heightFor (madeFrom.getWidth()) != madeFrom.getHeight())
        resized();
}

void LibraryPage::updateButtons()
{
    const auto count = table.getTable().getNumSelectedRows();
    const bool any = count > 0;
    // Sending and exporting only read, so they need just a selection; marking, deleting and
    // rearranging a list also need a writable library.
    for (auto* b : { &sendA, &sendB, &exportButton })
        b->setEnabled (any);
    for (auto* b : { &favouriteButton, &unfavouriteButton, &hideButton, &unhideButton, &deleteButton })
        b->setEnabled (any && writable);
    // More like this and the family button act on exactly one selected row.
    moreLikeThisButton.setEnabled (count == 1);
    familyButton.setEnabled (count == 1);
    for (auto* b : { &removeFromListButton, &moveUpButton, &moveDownButton })
        b->setEnabled (any && writable);
    importButton.setEnabled (writable);
}

// Actions ------------------------------------------------------------------------------------------

void LibraryPage::reportWrite (const juce::String& title, const juce::Result& result)
{
    if (result.failed())
        notifier.warn (title, result.getErrorMessage());
}

void LibraryPage::chooseForEditing (const library::SoundRow& row) { soundChoice.choose (row); }

void LibraryPage::setPlayAction (std::function<void()> action)
{
    soundChoice.setPlayAction (std::move (action));
    playButton.setEnabled (soundChoice.canPlay());
}

void LibraryPage::playSelected()
{
    const auto sound = table.focusedSound();
    // A selected row still being read plays nothing rather than the patch being edited.
    if (sound.has_value() || table.getTable().getNumSelectedRows() == 0)
        soundChoice.play (sound);
}

void LibraryPage::noteDone (const juce::String& text)
{
    // The tooltip holds the same text as the note, period included.
    actionNote.setText (text + ".", juce::dontSendNotification);
    actionNote.setTooltip (actionNote.getText());
}

void LibraryPage::sendSelectedToEditorBank (int bank)
{
    // The combo ids are slot + 1, so id 1 stands for slot 0.
    const auto firstSlot = slotSelector.getSelectedId() - 1;
    // withIds may answer only after the library has read the whole selection; an empty answer
    // sends nothing.
    selection.withIds ([this, bank, firstSlot] (std::vector<library::SoundId> ids) {
        if (ids.empty())
            return;
        intoBank.place (ids, bank, firstSlot, [this, alive = alive, bank] (int placed) {
            if (*alive)
                noteDone (sounds (placed) + " put into Editor Bank " + bankLetter (bank));
        });
    });
}

void LibraryPage::exportSelected()
{
    if (selection.size() == 0)
        return;
    // The file is chosen before the ids are gathered, so cancelling the dialog reads nothing.
    const auto file = interaction.chooseFileToSave ("Choose a file to export the selected sounds to, as a bank", chooser::libraryExport);
    if (! file.has_value())
        return;
    // The device number is taken here, before the write, and is passed into it by value.
    const auto device = edits.getStore().deviceContext().getDeviceNumber();
    const auto target = *file;
    selection.withIds ([this, target, device] (std::vector<library::SoundId> ids) {
        if (ids.empty())
            return;
        library.write<library::ExportResult> (
            [ids = std::move (ids), target, device] (library::Library& l) { return l.exportBankFile (ids, target, device); },
            [this, alive = alive, target] (library::ExportResult result) {
                if (! *alive)
                    return;
                const juce::String title = "Export as Bank File";
                // Any outcome other than saved gives a warning, with the library's message or one
                // naming the file; success informs with the count and any extra message.
                if (result.outcome != SaveOutcome::saved)
                    return notifier.warn (title, result.message.isNotEmpty() ? result.message : "\"" + target.getFullPathName() + "\" could not be written.");
                notifier.inform (title, sounds (result.soundsWritten) + " written to " + target.getFullPathName() + "."
                                            + (result.message.isNotEmpty() ? "\n\n" + result.message : juce::String()));
                noteDone (sounds (result.soundsWritten) + " exported");
            });
    });
}

void LibraryPage::markSelected (bool favourite, bool mark)
{
    if (selection.size() == 0 || ! writable)
        return;
    selection.withIds ([this, favourite, mark] (std::vector<library::SoundId> ids) {
        if (ids.empty())
            return;
        // The count is taken before ids is moved into the write lambda, for the note shown
        // afterwards.
        const auto n = (std::int64_t) ids.size();
        library.write<juce::Result> (
            [ids = std::move (ids), favourite, mark] (library::Library& l) { return favourite ? l.setFavourite (ids, mark) : l.setHidden (ids, mark); },
            [this, alive = alive, n, favourite, mark] (juce::Result result) {
                if (! *alive)
                    return;
                reportWrite ("Library", result);
                if (result.wasOk())
                    noteDone (sounds (n) + (favourite ? (mark ? " marked as favourites" : " no longer favourites") : (mark ? " hidden" : " shown again")));
            });
    });
}

void LibraryPage::deleteSelected()
{
    if (selection.size() == 0 || ! writable)
        return;
    const auto focused = table.selectedSounds();
    // A name is captured only when the table has exactly one selected sound, so the question can
    // name it; otherwise it gives the count.
    selection.withIds ([this, name = focused.size() == 1 ? focused.front().name : juce::String()] (std::vector<library::SoundId> ids) {
        if (ids.empty())
            return;
        const auto what = ids.size() == 1 && name.isNotEmpty() ? "\"" + name + "\"" : sounds ((std::int64_t) ids.size());
        interaction.askOkCancel ({ "Delete from Library",
                                   "Delete " + what + " from the library, with every name and source kept for "
                                       + (ids.size() == 1 ? "it" : "them") + " and their places in lists?\n\nThis cannot be undone.",
                                   "Delete",
                                   {} },
                                 [this, alive = alive, ids] {
                                     if (! *alive)
                                         return;
                                     // The rows are deselected before the write, so the selection
                                     // no longer holds the sounds being deleted.
                                     table.getTable().deselectAllRows();
                                     library.write<juce::Result> ([ids] (library::Library& l) { return l.deleteSounds (ids); },
                                                                  [this, alive, n = (std::int64_t) ids.size()] (juce::Result result) {
                                                                      if (! *alive)
                                                                          return;
                                                                      reportWrite ("Delete from Library", result);
                                                                      if (result.wasOk())
                                                                          noteDone (sounds (n) + " deleted");
                                                                  });
                                 });
    });
}

void LibraryPage::importFolder()
{
    // Only one import runs at a time, and only into a writable library.
    if (import != nullptr || ! writable)
        return;
    const auto folder = interaction.chooseFolder ("Choose a folder to import into the library", chooser::libraryImport);
    if (! folder.has_value())
        return;

    // Cancelling in the progress window stops the import while one is running.
    importProgress = interaction.showProgress (importTitle, [this] {
        if (import != nullptr)
            import->cancel();
    });
    importProgress->show (0.0, "Looking for .syx files in " + folder->getFullPathName(), {});
    import = library.importFolder (
        *folder,
        [this, alive = alive] (const library::ImportProgress& p) {
            if (*alive && importProgress != nullptr)
                importProgress->show (p.filesTotal > 0 ? (double) p.filesDone / p.filesTotal : 0.0,
                                      "File " + juce::String (p.filesDone + 1) + " of " + juce::String (p.filesTotal) + ": "
                                          + p.current.getFileName(),
                                      {});
        },
        [this, alive = alive] (const library::ImportSummary& summary) {
            if (! *alive)
                return;
            // Releasing import lets importFolder start a new import again.
            importProgress.reset();
            import.reset();
            // Any refused file, a cancel or an error turns the summary into a warning instead of a
            // plain message.
            const bool clean = summary.refused.empty() && ! summary.cancelled && summary.error.isEmpty();
            if (clean)
                notifier.inform (importTitle, summary.text());
            else
                notifier.warn (importTitle, summary.text());
        });
}

void LibraryPage::addBankSlot (int bank, int slot)
{
    // A drop naming an invalid bank or slot is ignored.
    if (! SoundStore::isValidBank (bank) || ! SoundStore::isValidSlot (slot))
        return;
    const auto* patch = edits.getStore().getSlot (bank, slot).parameters();
    const PatchSource source { SourceKind::addToLibrary, -1, slot, {} };
    // Through the window's recorder when there is one: it adds the lineage of a sound made by
    // the Explore operations (a variation in a bank slot).
    if (auto* sightings = edits.getStore().getPatchSightings())
        sightings->patchSeen (patch, source);
    else
        library.record (patch, source);
}
} // namespace lumo
