#include "views/LibraryPage.h"

#include "catalogue/NameTables.h"
#include "catalogue/VoiceMode.h"

namespace lumo
{
namespace
{
    constexpr int anyItem = 1; // every filter's first item: no filter
    constexpr int sideWidth = 330;
    constexpr int margin = 8;
    constexpr int rowHeight = 24;

    juce::String sounds (int n) { return juce::String (n) + (n == 1 ? " sound" : " sounds"); }

    juce::String dateText (library::TimeMs time) { return juce::Time (time).formatted ("%Y-%m-%d %H:%M"); }

    /** The filter's value: nothing for its first item, else the item's index less one. */
    std::optional<int> filterValue (const juce::ComboBox& box)
    {
        const auto id = box.getSelectedId();
        return id > anyItem ? std::optional<int> (id - anyItem - 1) : std::nullopt;
    }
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

    model.onRowsChanged = [this] {
        table.getTable().updateContent();
        table.getTable().repaint();
        if (showing == Showing::query)
            countLabel.setText (model.isCountKnown() ? sounds (model.numRows()) : juce::String(), juce::dontSendNotification);
        updateButtons();
    };
    table.onChoose = [this] (const library::SoundRow& row) { chooseForEditing (row); };
    table.onSelectionChanged = [this] { selectionChanged(); };
    table.onPlay = [this] { playSelected(); };
    table.onSortChanged = [this] (library::SortColumn column, bool down) {
        sort = column;
        descending = down;
        // The heading's first sort order arrives before the page was ever shown: the library
        // is not read for it (nor opened) until then.
        if (everShown && showing == Showing::query)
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
    details.setMultiLine (true, true);
    details.setReadOnly (true);
    details.setScrollbarsShown (true);
    details.setCaretVisible (false);
    addAndMakeVisible (detailsCaption);
    addAndMakeVisible (details);

    library.changes().addChangeListener (this);
    setSize (1262, 800);
    updateButtons();
}

LibraryPage::~LibraryPage()
{
    *alive = false;
    library.changes().removeChangeListener (this);
    if (import != nullptr)
        import->cancel();
}

void LibraryPage::buildFilters()
{
    searchBox.setTextToShowWhenEmpty ("Search names, categories, voice modes, wavetables", juce::Colours::grey);
    searchBox.onTextChange = [this] { applyFilters(); };
    addAndMakeVisible (searchBox);

    markFilter.addItemList ({ "All Sounds", "Favourites", "Hidden", "Neither" }, anyItem);
    categoryFilter.addItem ("Any Category", anyItem);
    categoryFilter.addItemList (CategoryNames(), anyItem + 1);
    voiceModeFilter.addItem ("Any Voice Mode", anyItem);
    for (int m = 0; m < numVoiceModes; ++m)
        voiceModeFilter.addItem (voiceModes()[(size_t) m].text, anyItem + 1 + m);
    sourceFilter.addItem ("Any Source", anyItem);
    for (int k = 1; k <= numSourceKinds; ++k)
        sourceFilter.addItem ("From " + library::sourceKindText ((SourceKind) k), anyItem + k);
    for (auto* box : { &markFilter, &categoryFilter, &voiceModeFilter, &sourceFilter })
    {
        box->setSelectedId (anyItem, juce::dontSendNotification);
        box->onChange = [this] { applyFilters(); };
        addAndMakeVisible (box);
    }
    markFilter.setTooltip ("Favourites, hidden sounds, or sounds that are neither");
    sourceFilter.setTooltip ("Sounds that came at least once from this kind of source");

    importButton.setTooltip ("Imports every .syx file in a folder and the folders inside it");
    importButton.onClick = [this] { importFolder(); };
    addAndMakeVisible (importButton);

    recordingToggle.setToggleState (settings.isRecordingEveryPatch(), juce::dontSendNotification);
    recordingToggle.setTooltip ("When on, every patch fetched, loaded, committed, saved or backed up goes into the library");
    recordingToggle.onClick = [this] { settings.setRecordingEveryPatch (recordingToggle.getToggleState()); };
    addAndMakeVisible (recordingToggle);

    readOnlyNote.setColour (juce::Label::textColourId, juce::Colours::orange);
    addChildComponent (readOnlyNote);

    shownLabel.setFont (juce::Font (15.0f, juce::Font::bold));
    addAndMakeVisible (shownLabel);
    showAllButton.onClick = [this] { showAll(); };
    removeFromListButton.onClick = [this] { removeSelectedFromList(); };
    moveUpButton.onClick = [this] { moveSelectedInList (-1); };
    moveDownButton.onClick = [this] { moveSelectedInList (1); };
    for (auto* button : { &showAllButton, &removeFromListButton, &moveUpButton, &moveDownButton })
        addChildComponent (button);
    countLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (countLabel);
}

void LibraryPage::buildActions()
{
    sendA.onClick = [this] { sendSelectedToEditorBank (0); };
    sendB.onClick = [this] { sendSelectedToEditorBank (1); };
    slotLabel.setText ("from slot", juce::dontSendNotification);
    slotLabel.setJustificationType (juce::Justification::centredRight);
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
    playButton.setEnabled (false);
    hideButton.setTooltip ("Hidden sounds are left out of the table unless \"Hidden\" is chosen");

    for (auto* c : std::initializer_list<juce::Component*> { &sendA, &sendB, &slotLabel, &slotSelector, &exportButton, &favouriteButton,
                                                             &unfavouriteButton, &hideButton, &unhideButton, &deleteButton, &moreLikeThisButton,
                                                             &playButton })
        addAndMakeVisible (c);
}

// Layout -------------------------------------------------------------------------------------------

void LibraryPage::resized()
{
    auto area = getLocalBounds().reduced (margin);
    auto side = area.removeFromRight (sideWidth);
    area.removeFromRight (margin);

    auto filters = area.removeFromTop (rowHeight);
    importButton.setBounds (filters.removeFromRight (140));
    filters.removeFromRight (margin);
    const int boxWidth = juce::jmin (170, (filters.getWidth() - 4 * margin) / 6);
    for (auto* box : { &sourceFilter, &voiceModeFilter, &categoryFilter, &markFilter })
    {
        box->setBounds (filters.removeFromRight (boxWidth));
        filters.removeFromRight (margin);
    }
    searchBox.setBounds (filters);

    area.removeFromTop (6);
    auto shownRow = area.removeFromTop (rowHeight);
    recordingToggle.setBounds (shownRow.removeFromRight (280));
    countLabel.setBounds (shownRow.removeFromRight (110));
    const int labelWidth = juce::jmin (260, shownLabel.getFont().getStringWidth (shownLabel.getText()) + 12);
    shownLabel.setBounds (shownRow.removeFromLeft (shownLabel.getText().isEmpty() ? 0 : labelWidth));
    for (auto* button : { &showAllButton, &removeFromListButton, &moveUpButton, &moveDownButton })
        if (button->isVisible())
            button->setBounds (shownRow.removeFromLeft (button == &showAllButton || button == &removeFromListButton ? 130 : 84).reduced (2, 0));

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
    playButton.setBounds (first.removeFromRight (90));
    place (second, favouriteButton, 90);
    place (second, unfavouriteButton, 110);
    place (second, hideButton, 70);
    place (second, unhideButton, 100);
    place (second, deleteButton, 80);
    place (second, moreLikeThisButton, 120);

    readOnlyNote.setBounds (side.removeFromTop (readOnlyNote.isVisible() ? 40 : 0));
    detailsCaption.setBounds (side.removeFromTop (22));
    details.setBounds (side.removeFromTop (juce::jmax (120, side.getHeight() * 2 / 5)));
    side.removeFromTop (margin);
    lists.setBounds (side);
}

void LibraryPage::showingMayHaveChanged()
{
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
    if (! everShown)
        return;
    if (showing == Showing::query)
        model.refresh();
    else if (showing == Showing::list)
        reloadList (selectedIds());
}

// Opening ------------------------------------------------------------------------------------------

void LibraryPage::libraryOpened (const library::LibraryOpening& opening)
{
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

void LibraryPage::applyFilters()
{
    library::SoundQuery query;
    query.text = searchBox.getText();
    query.marks = (library::MarkFilter) (markFilter.getSelectedId() - anyItem);
    query.category = filterValue (categoryFilter);
    query.voiceMode = filterValue (voiceModeFilter);
    if (const auto kind = filterValue (sourceFilter))
        query.sourceKind = (SourceKind) (*kind + 1);
    query.sort = sort;
    query.descending = descending;

    everShown = true;
    showing = Showing::query;
    table.canRearrange = false;
    showShownLabel ({});
    table.getTable().deselectAllRows();
    model.setQuery (query);
}

void LibraryPage::showAll() { applyFilters(); }

void LibraryPage::showShownLabel (const juce::String& text)
{
    shownLabel.setText (text, juce::dontSendNotification);
    showAllButton.setVisible (text.isNotEmpty());
    const bool list = showing == Showing::list;
    removeFromListButton.setVisible (list);
    moveUpButton.setVisible (list);
    moveDownButton.setVisible (list);
    if (text.isNotEmpty())
        countLabel.setText ({}, juce::dontSendNotification);
    resized();
}

void LibraryPage::showMoreLikeThis()
{
    const auto selected = table.selectedSounds();
    if (selected.size() != 1)
        return;
    const auto like = selected.front();
    library.moreLikeThis (shownChannel, like.id, [this, alive = alive, like, serial = ++shownAsked] (std::vector<library::Neighbour> neighbours) {
        if (! *alive)
            return;
        shownAnswered = juce::jmax (shownAnswered, serial);
        std::vector<library::SoundRow> rows;
        for (auto& n : neighbours)
            rows.push_back (std::move (n.row));
        showing = Showing::similar;
        table.canRearrange = false;
        table.getTable().deselectAllRows();
        model.showRows (std::move (rows));
        showShownLabel ("Like " + like.name);
    });
}

// The selection ------------------------------------------------------------------------------------

std::vector<library::SoundId> LibraryPage::selectedIds()
{
    std::vector<library::SoundId> ids;
    for (const auto& row : table.selectedSounds())
        ids.push_back (row.id);
    return ids;
}

void LibraryPage::selectionChanged()
{
    updateButtons();
    const auto selected = table.selectedSounds();
    if (selected.size() != 1)
    {
        details.setText (selected.empty() ? juce::String() : sounds ((int) selected.size()) + " selected.", false);
        return;
    }
    const auto id = selected.front().id;
    library.read<std::optional<library::SoundDetails>> (
        detailsChannel, [id] (library::Library& l) { return l.details (id); },
        [this, alive = alive] (std::optional<library::SoundDetails> sound) {
            if (*alive && sound.has_value())
                showDetails (*sound);
        });
}

void LibraryPage::showDetails (const library::SoundDetails& sound)
{
    juce::String text;
    const auto& row = sound.row;
    text << row.name << "\n"
         << row.categoryName() << ", " << row.voiceModeName() << "\n"
         << "Wavetables: " << row.wavetable1Name() << " / " << row.wavetable2Name() << "\n"
         << "First seen " << dateText (row.firstSeen) << (row.favourite ? ", a favourite" : "") << (row.hidden ? ", hidden" : "") << "\n\n";
    text << "Names it has had:\n";
    for (const auto& name : sound.names)
        text << "    " << name.text << "  (" << dateText (name.firstSeen) << ")\n";
    text << "\nWhere it came from:\n";
    for (const auto& source : sound.sources)
        text << "    " << dateText (source.time) << "  " << library::sourceText (source.source) << "  \"" << source.name << "\"\n";
    details.setText (text, false);
}

void LibraryPage::updateButtons()
{
    const auto count = table.getTable().getNumSelectedRows();
    const bool any = count > 0;
    for (auto* b : { &sendA, &sendB, &exportButton })
        b->setEnabled (any);
    for (auto* b : { &favouriteButton, &unfavouriteButton, &hideButton, &unhideButton, &deleteButton })
        b->setEnabled (any && writable);
    moreLikeThisButton.setEnabled (count == 1);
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

void LibraryPage::sendSelectedToEditorBank (int bank)
{
    const auto ids = selectedIds();
    if (! ids.empty())
        intoBank.place (ids, bank, slotSelector.getSelectedId() - 1);
}

void LibraryPage::exportSelected()
{
    const auto ids = selectedIds();
    if (ids.empty())
        return;
    const auto file = interaction.chooseFileToSave ("Choose a file to export the selected sounds to, as a bank", chooser::libraryExport);
    if (! file.has_value())
        return;
    const auto device = edits.getStore().deviceContext().getDeviceNumber();
    const auto target = *file;
    library.write<library::ExportResult> (
        [ids, target, device] (library::Library& l) { return l.exportBankFile (ids, target, device); },
        [this, alive = alive, target] (library::ExportResult result) {
            if (! *alive)
                return;
            const juce::String title = "Export as Bank File";
            if (result.outcome != SaveOutcome::saved)
                return notifier.warn (title, result.message.isNotEmpty() ? result.message : "\"" + target.getFullPathName() + "\" could not be written.");
            notifier.inform (title, sounds (result.soundsWritten) + " written to " + target.getFullPathName() + "."
                                        + (result.message.isNotEmpty() ? "\n\n" + result.message : juce::String()));
        });
}

void LibraryPage::markSelected (bool favourite, bool mark)
{
    const auto ids = selectedIds();
    if (ids.empty() || ! writable)
        return;
    library.write<juce::Result> (
        [ids, favourite, mark] (library::Library& l) { return favourite ? l.setFavourite (ids, mark) : l.setHidden (ids, mark); },
        [this, alive = alive] (juce::Result result) {
            if (*alive)
                reportWrite ("Library", result);
        });
}

void LibraryPage::deleteSelected()
{
    const auto ids = selectedIds();
    if (ids.empty() || ! writable)
        return;
    const auto what = ids.size() == 1 ? "\"" + table.selectedSounds().front().name + "\"" : sounds ((int) ids.size());
    interaction.askOkCancel ({ "Delete from Library",
                               "Delete " + what + " from the library, with every name and source kept for "
                                   + (ids.size() == 1 ? "it" : "them") + " and their places in lists?\n\nThis cannot be undone.",
                               "Delete",
                               {} },
                             [this, alive = alive, ids] {
                                 if (! *alive)
                                     return;
                                 table.getTable().deselectAllRows();
                                 library.write<juce::Result> ([ids] (library::Library& l) { return l.deleteSounds (ids); },
                                                              [this, alive] (juce::Result result) {
                                                                  if (*alive)
                                                                      reportWrite ("Delete from Library", result);
                                                              });
                             });
}

void LibraryPage::importFolder()
{
    if (import != nullptr || ! writable)
        return;
    const auto folder = interaction.chooseFolder ("Choose a folder to import into the library", chooser::libraryImport);
    if (! folder.has_value())
        return;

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
            importProgress.reset();
            import.reset();
            const bool clean = summary.refused.empty() && ! summary.cancelled && summary.error.isEmpty();
            if (clean)
                notifier.inform (importTitle, summary.text());
            else
                notifier.warn (importTitle, summary.text());
        });
}

void LibraryPage::addBankSlot (int bank, int slot)
{
    if (SoundStore::isValidBank (bank) && SoundStore::isValidSlot (slot))
        library.record (edits.getStore().getSlot (bank, slot).parameters(), { SourceKind::addToLibrary, -1, slot, {} });
}
} // namespace lumo
