// The Library page's lists: showing one in the table, adding the selected sounds to one,
// taking them out, moving them within it, and turning a list into an editor bank.

#include "views/LibraryPage.h"

#include "common/BankLetter.h"
#include "views/LibrarySoundDetailsText.h"

namespace lumo
{
// The page switches to list mode before the read so that the answer's check in reloadList passes;
// clearing the selection first stops the old table's rows from staying selected over the list's.
void LibraryPage::showList (const library::SoundList& list)
{
    shownList = list;
    showing = Showing::list;
    table.getTable().deselectAllRows();
    putSearchAway();
    reloadList();
}

// Reads on shownChannel under a fresh serial, so a later family, list or "more like this" read
// drops this answer. shownAnswered still rises even when the answer is thrown away, which keeps
// isSettled true.
void LibraryPage::reloadList (std::vector<library::SoundId> keepSelected)
{
    const auto id = shownList.id;
    library.read<std::vector<library::SoundRow>> (
        shownChannel, [id] (library::Library& l) { return l.listSounds (id); },
        [this, alive = alive, keepSelected, serial = ++shownAsked] (std::vector<library::SoundRow> rows) {
            if (! *alive)
                return;
            shownAnswered = juce::jmax (shownAnswered, serial);
            // The user may have left the list while the read ran; the rows are then not shown.
            if (showing != Showing::list)
                return;
            table.canRearrange = writable;
            model.showRows (rows);
            showShownLabel ("List: " + shownList.name);
            // Selection is rebuilt by matching ids to the new row indices, since a move or removal
            // changes where each kept sound stands.
            juce::SparseSet<int> selection;
            for (size_t i = 0; i < rows.size(); ++i)
                if (std::find (keepSelected.begin(), keepSelected.end(), rows[i].id) != keepSelected.end())
                    selection.addRange ({ (int) i, (int) i + 1 });
            // Set without notification; the buttons are updated directly on the next line instead.
            table.getTable().setSelectedRows (selection, juce::dontSendNotification);
            updateButtons();
        });
}

void LibraryPage::addSelectedToList (const library::SoundList& list)
{
    // selection.size() may count rows not yet loaded; withIds hands over the ids, which can still
    // turn out empty.
    if (selection.size() == 0 || ! writable)
        return;
    selection.withIds ([this, list] (std::vector<library::SoundId> ids) {
        if (ids.empty())
            return;
        // The count is taken before ids is moved into the write, which would leave it empty. For
        // example, 1 gives "1 sound now in ...", and 1200 gives the countText of 1200 followed by
        // "sounds".
        const auto n = (int) ids.size();
        library.write<juce::Result> ([id = list.id, ids = std::move (ids)] (library::Library& l) { return l.addToList (id, ids); },
                                     [this, alive = alive, n, name = list.name] (juce::Result result) {
                                         if (! *alive)
                                             return;
                                         reportWrite ("Add to List", result);
                                         if (result.wasOk())
                                             noteDone ((n == 1 ? juce::String ("1 sound") : librarydetails::countText (n) + " sounds") + " now in \"" + name + "\"");
                                     });
    });
}

void LibraryPage::removeSelectedFromList()
{
    const auto ids = selectedIds();
    if (showing != Showing::list || ids.empty() || ! writable)
        return;
    // Only the loaded selected ids are removed.
    library.write<juce::Result> ([id = shownList.id, ids] (library::Library& l) { return l.removeFromList (id, ids); },
                                 [this, alive = alive] (juce::Result result) {
                                     if (*alive)
                                         reportWrite ("Remove from List", result);
                                 });
}

// Example: rows 3 and 4 selected. Up targets row 2, and nothing selected is above it, so the
// position is 2. Down targets row 6, with two selected rows above it, so the position is 4, which
// is after the sound that was at row 5.
void LibraryPage::moveSelectedInList (int delta)
{
    const auto rows = table.getTable().getSelectedRows();
    if (rows.isEmpty())
        return;
    // Counted in the list without the moved sounds: one place up or down from where the
    // first of them stands.
    moveSelectedInListTo (delta < 0 ? juce::jmax (0, rows[0] - 1) : rows[rows.size() - 1] + 2);
}

void LibraryPage::moveSelectedInListTo (int row)
{
    const auto rows = table.getTable().getSelectedRows();
    const auto ids = selectedIds();
    if (showing != Showing::list || ids.empty() || ! writable)
        return;
    // The target row counts the whole list, so the selected rows above it are taken off to get the
    // position in the list without the moved sounds.
    int before = 0;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i] < row)
            ++before;
    const int position = juce::jmax (0, row - before);
    library.write<juce::Result> ([id = shownList.id, ids, position] (library::Library& l) { return l.moveInList (id, ids, position); },
                                 [this, alive = alive, ids] (juce::Result result) {
                                     if (! *alive)
                                         return;
                                     reportWrite ("Move in List", result);
                                     // The list is re-read whether or not the write worked, and
                                     // the moved sounds stay selected.
                                     reloadList (ids);
                                 });
}

void LibraryPage::listToEditorBank (const library::SoundList& list, int bank)
{
    const auto letter = bankLetter (bank);
    interaction.askOkCancel ({ "Overwrite Editor Bank " + letter,
                               "This will overwrite all the Patches in Editor Bank " + letter + " with the sounds of the list \"" + list.name
                                   + "\" (init patches after them).\n\nOK to proceed?",
                               "Yes, replace Editor Bank " + letter,
                               {} },
                             [this, alive = alive, id = list.id, bank] {
                                 if (! *alive)
                                     return;
                                 // A new channel is used so this read neither drops nor is dropped
                                 // by the table's reads on shownChannel. Both callbacks check
                                 // alive because each may run after the page is gone.
                                 library.read<std::vector<library::SoundId>> (
                                     library.makeChannel(), [id] (library::Library& l) { return l.listSoundIds (id); },
                                     [this, alive, bank] (std::vector<library::SoundId> ids) {
                                         if (*alive)
                                             intoBank.replaceBank (ids, bank);
                                     });
                             });
}
} // namespace lumo
