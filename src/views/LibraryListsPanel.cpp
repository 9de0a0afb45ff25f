/*
 * Shows the library's named lists in a ListBox, with buttons to create, rename, delete and show a
 * list, add sounds to one, and send one to an editor bank. refresh reads the lists on the panel's
 * channel, and the library's change notifications call it. The panel never edits its lists vector
 * itself: its writes go through AsyncLibrary::write, and their answers only report failures.
 * Answers arriving after destruction are dropped through the shared alive flag. updateButtons ties
 * each button's enabled state to writable and to whether a row is selected.
 */
#include "views/LibraryListsPanel.h"

namespace lumo
{
namespace
{
    const juce::String listsTitle = "Library Lists";
}

LibraryListsPanel::LibraryListsPanel (library::AsyncLibrary& l, UserInteraction& i, UserNotifier& n)
    : library (l), interaction (i), notifier (n), channel (l.makeChannel())
{
    caption.setText ("Lists", juce::dontSendNotification);
    caption.setFont (juce::Font (15.0f, juce::Font::bold));
    nameEditor.setTextToShowWhenEmpty ("Name of a new list", juce::Colours::grey);
    nameEditor.setTooltip ("The name for \"New List\" and \"Rename\"");
    nameEditor.onReturnKey = [this] { createList(); };
    listBox.setRowHeight (20);
    listBox.setTooltip ("Double click a list to show its sounds");

    createButton.onClick = [this] { createList(); };
    renameButton.onClick = [this] { renameSelectedList(); };
    deleteButton.onClick = [this] { deleteSelectedList(); };
    showButton.onClick = [this] { withSelected (onShowList); };
    addButton.onClick = [this] { withSelected (onAddSelected); };
    // The bank index passed on is 0 for A and 1 for B, the same numbering getToBankButton uses.
    toBankA.onClick = [this] { withSelected ([this] (const library::SoundList& list) { if (onToEditorBank) onToEditorBank (list, 0); }); };
    toBankB.onClick = [this] { withSelected ([this] (const library::SoundList& list) { if (onToEditorBank) onToEditorBank (list, 1); }); };
    addButton.setTooltip ("Adds the sounds selected in the table to the end of the selected list");
    toBankA.setTooltip ("Puts the list's first 128 sounds into Editor Bank A (init patches after them)");
    toBankB.setTooltip ("Puts the list's first 128 sounds into Editor Bank B (init patches after them)");

    for (auto* c : std::initializer_list<juce::Component*> { &caption, &listBox, &nameEditor, &createButton, &renameButton, &deleteButton,
                                                             &showButton, &addButton, &toBankA, &toBankB })
        addAndMakeVisible (c);
    // Listening starts here and stops in the destructor; the first read is left to an outside call
    // of refresh (the page makes it when first shown).
    library.changes().addChangeListener (this);
    updateButtons();
}

LibraryListsPanel::~LibraryListsPanel()
{
    *alive = false;
    // With alive already false, answers still in flight skip this panel; the model is detached so
    // the list box no longer calls back into it during destruction.
    library.changes().removeChangeListener (this);
    listBox.setModel (nullptr);
}

void LibraryListsPanel::resized()
{
    auto area = getLocalBounds();
    caption.setBounds (area.removeFromTop (22));
    // Three button rows of 26 pixels sit at the bottom with the 28-pixel name row above them, and
    // the list box takes what remains.
    auto buttonsBelow = area.removeFromBottom (3 * 26);
    auto nameRow = area.removeFromBottom (28);
    listBox.setBounds (area.reduced (0, 2));

    // The name editor takes half the row, New List half of the rest (a quarter), and Rename the
    // last quarter.
    nameEditor.setBounds (nameRow.removeFromLeft (nameRow.getWidth() / 2).reduced (0, 2));
    createButton.setBounds (nameRow.removeFromLeft (nameRow.getWidth() / 2).reduced (2));
    renameButton.setBounds (nameRow.reduced (2));

    auto row = [&buttonsBelow] { return buttonsBelow.removeFromTop (26); };
    auto place = [] (juce::Rectangle<int> r, juce::Component& left, juce::Component& right) {
        left.setBounds (r.removeFromLeft (r.getWidth() / 2).reduced (2));
        right.setBounds (r.reduced (2));
    };
    place (row(), showButton, deleteButton);
    addButton.setBounds (row().reduced (2));
    place (row(), toBankA, toBankB);
}

void LibraryListsPanel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // Rows outside the lists vector paint nothing.
    if (! juce::isPositiveAndBelow (row, (int) lists.size()))
        return;
    if (selected)
        g.fillAll (juce::Colour (0xFF4682B4));
    const auto& list = lists[(size_t) row];
    g.setColour (listBox.findColour (juce::ListBox::textColourId));
    g.setFont (14.0f);
    // The name stops 60 pixels short of the right edge, where the list's sound count is drawn
    // right-aligned in 52 pixels.
    g.drawText (list.name, 4, 0, width - 60, height, juce::Justification::centredLeft, true);
    g.drawText (juce::String (list.size), width - 56, 0, 52, height, juce::Justification::centredRight, false);
}

void LibraryListsPanel::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    if (juce::isPositiveAndBelow (row, (int) lists.size()) && onShowList)
        onShowList (lists[(size_t) row]);
}

void LibraryListsPanel::refresh()
{
    library.read<std::vector<library::SoundList>> (
        channel, [] (library::Library& l) { return l.lists(); },
        [this, alive = alive] (std::vector<library::SoundList> read) {
            if (! *alive)
                return;
            // The selection is taken by id before lists is replaced, so the same list stays
            // selected after a rename or reorder; if it was deleted, no row is selected.
            const auto selected = selectedList();
            lists = std::move (read);
            listBox.updateContent();
            // Without deselecting, the old row numbers would stay selected and could now point at
            // other lists.
            listBox.deselectAllRows();
            if (selected.has_value())
                for (size_t i = 0; i < lists.size(); ++i)
                    if (lists[i].id == selected->id)
                        listBox.selectRow ((int) i);
            listBox.repaint();
            updateButtons();
        });
}

void LibraryListsPanel::setWritable (bool canWrite)
{
    writable = canWrite;
    updateButtons();
}

std::optional<library::SoundList> LibraryListsPanel::selectedList() const
{
    // getSelectedRow gives -1 when nothing is selected, and the range check turns that into
    // nullopt.
    const auto row = listBox.getSelectedRow();
    if (juce::isPositiveAndBelow (row, (int) lists.size()))
        return lists[(size_t) row];
    return std::nullopt;
}

void LibraryListsPanel::selectList (const juce::String& name)
{
    // selectRow deselects the other rows by default, so with repeated names the last match stays
    // selected; with no match the selection is left as it was.
    for (size_t i = 0; i < lists.size(); ++i)
        if (lists[i].name == name)
            listBox.selectRow ((int) i);
}

void LibraryListsPanel::updateButtons()
{
    const bool hasList = selectedList().has_value();
    // New List needs only a writable library; rename, delete and add also need a selected list,
    // while show and the two bank buttons only read and need just the selection.
    createButton.setEnabled (writable);
    renameButton.setEnabled (writable && hasList);
    deleteButton.setEnabled (writable && hasList);
    addButton.setEnabled (writable && hasList);
    showButton.setEnabled (hasList);
    toBankA.setEnabled (hasList);
    toBankB.setEnabled (hasList);
}

void LibraryListsPanel::withSelected (const std::function<void (const library::SoundList&)>& action)
{
    // Nothing happens when no list is selected or the callback is unset, so the button handlers
    // need no checks of their own.
    if (const auto list = selectedList(); list.has_value() && action)
        action (*list);
}

void LibraryListsPanel::reportFailure (const juce::String& title, const juce::Result& result)
{
    if (result.failed())
        notifier.warn (title, result.getErrorMessage());
}

void LibraryListsPanel::createList()
{
    const auto name = nameEditor.getText().trim();
    // A read-only library, or a name that is empty after trimming, makes no request.
    if (! writable || name.isEmpty())
        return;
    // Library::createList reports through its Result argument, so the lambda returns that Result
    // to the message thread.
    library.write<juce::Result> (
        [name] (library::Library& l) {
            auto result = juce::Result::ok();
            l.createList (name, result);
            return result;
        },
        [this, alive = alive, name] (juce::Result result) {
            if (! *alive)
                return;
            reportFailure (listsTitle, result);
            // The name is cleared only on success, so a refused name stays in the editor to be
            // corrected.
            if (result.wasOk())
                nameEditor.clear();
        });
}

void LibraryListsPanel::renameSelectedList()
{
    const auto name = nameEditor.getText().trim();
    const auto list = selectedList();
    // Renaming takes its new name from the same editor as New List, and it also needs a selected
    // list.
    if (! writable || name.isEmpty() || ! list.has_value())
        return;
    library.write<juce::Result> ([id = list->id, name] (library::Library& l) { return l.renameList (id, name); },
                                 [this, alive = alive] (juce::Result result) {
                                     if (*alive)
                                         reportFailure (listsTitle, result);
                                 });
}

void LibraryListsPanel::deleteSelectedList()
{
    const auto list = selectedList();
    if (! writable || ! list.has_value())
        return;
    auto& lib = library;
    // deleteIt runs only if the user confirms, possibly after this panel is gone, so it checks
    // alive before writing and reaches the library through lib.
    auto deleteIt = [&lib, id = list->id, alive = alive, this] {
        if (! *alive)
            return;
        lib.write<juce::Result> ([id] (library::Library& l) { return l.deleteList (id); },
                                 [this, alive] (juce::Result result) {
                                     if (*alive)
                                         reportFailure (listsTitle, result);
                                 });
    };
    // The id and name are taken now, so the list deleted is the one selected when the question was
    // asked, even if the selection moves while it is open.
    interaction.askOkCancel ({ "Delete List", "Delete the list \"" + list->name + "\"? Its sounds stay in the library.", "Delete List", {} },
                             std::move (deleteIt));
}
} // namespace lumo
