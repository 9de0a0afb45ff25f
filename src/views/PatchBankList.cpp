/*
 * Shows one bank's patch names in a table and turns the user's actions on it into edits. A
 * double-click or Return opens a row for editing, and space plays a note. Rows can be dragged
 * within this list or to `otherList`, and library sounds or files can be dropped onto a row.
 * Selecting a row here clears the selection in `otherList`, so the page acts on one row across
 * both lists. `itemDrag` and `fileDrag` record which row is being hovered, and
 * `paintRowBackground` draws the drop mark from them. Each drop or exit ends the hover and
 * repaints.
 */
#include "views/PatchBankList.h"

#include "views/EditBufferChoice.h"
#include "views/LibraryDrag.h"

namespace lumo
{
namespace
{
    // The table is inset by this many pixels on every side in `resized`.
    constexpr int border = 8;
} // namespace

PatchBankList::PatchBankList (int b, PatchBankListOwner& p, PatchEdits& e, UserInteraction& i)
    : bank (b), page (p), edits (e), store (e.getStore()), interaction (i)
{
    // The destructor sets the model back to null, so the table keeps no pointer to a list that is
    // being destroyed.
    table.setModel (this);
    banktable::setUp (table, "Patch Name", 36, 166);
    addAndMakeVisible (table);
}

PatchBankList::~PatchBankList() { table.setModel (nullptr); }

void PatchBankList::resized() { table.setBounds (getLocalBounds().reduced (border)); }

// Selection and choosing ---------------------------------------------------------------------------

void PatchBankList::selectRow (int row)
{
    // Any row outside 0 to numRows - 1, such as -1 or numRows itself, clears the selection instead
    // of selecting.
    if (row >= 0 && row < numRows)
        table.selectRow (row);
    else
        clearSelection();
}

void PatchBankList::clearSelection()
{
    table.deselectAllRows();
    // `selectedRow` is reset here as well, so it reads -1 whatever the table reports after
    // deselecting.
    selectedRow = -1;
}

void PatchBankList::selectedRowsChanged (int lastRowSelected)
{
    // This is -1 when the table has nothing selected.
    selectedRow = lastRowSelected;
    // One selection across both lists: the page acts on the row chosen last.
    if (lastRowSelected >= 0 && otherList != nullptr)
        otherList->clearSelection();
}

void PatchBankList::chooseRowForEditing (int row)
{
    if (row < 0 || row >= numRows)
        return;

    // After the question, the row selected when the user answers is the one meant.
    const bool asks = edits.hasUnsavedChanges();
    // The callback can run after the question is answered, by which time the list may be gone; the
    // safe pointer turns that case into "nothing chosen".
    juce::Component::SafePointer<PatchBankList> self (this);
    replaceEditBufferAfterAsking (edits, interaction, [self, row, asks] {
        // Example: row 3 is double-clicked with unsaved changes, and row 5 is selected before the
        // user answers, so patch 5 is opened. With no selection at that moment, the result is -1
        // and nothing is opened.
        const int chosen = self == nullptr ? -1 : asks ? self->selectedRow : row;
        if (chosen >= 0)
            self->edits.selectPatchForEditing (self->bank, chosen);
    });
}

void PatchBankList::cellClicked (int row, int, const juce::MouseEvent& event)
{
    // Only popup-menu clicks on an existing row open the menu.
    if (! event.mods.isPopupMenu() || row < 0 || row >= numRows)
        return;
    juce::PopupMenu menu;
    juce::Component::SafePointer<PatchBankList> self (this);
    menu.addItem ("Add to Library", [self, row] {
        if (self != nullptr)
            self->page.addSlotToLibrary (self->bank, row);
    });
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition());
}

void PatchBankList::cellDoubleClicked (int row, int, const juce::MouseEvent&) { chooseRowForEditing (row); }

void PatchBankList::returnKeyPressed (int lastRowSelected) { chooseRowForEditing (lastRowSelected); }

bool PatchBankList::keyPressed (const juce::KeyPress& key)
{
    // The table does nothing with space, so it comes up here from the focused table.
    if (key != juce::KeyPress::spaceKey)
        return false;
    page.playNote();
    return true;
}

// Painting -----------------------------------------------------------------------------------------

void PatchBankList::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected)
{
    using banktable::DropMark;
    auto mark = DropMark::none;
    // Library sounds, or a drag with Ctrl held, mark the whole row; any other row drag draws a
    // bar. A file hovering the same row overrides either with a whole-row mark.
    if (row == itemDrag.row())
        mark = draggingSounds || interaction.isCtrlDown() ? DropMark::wholeRow : DropMark::bar;
    if (row == fileDrag.row())
        mark = DropMark::wholeRow;
    banktable::paintRowBackground (g, table, row, width, height, selected, mark);
}

void PatchBankList::paintCell (juce::Graphics& g, int row, int column, int width, int height, bool)
{
    // The number column counts rows from 0.
    banktable::paintCell (g, table, cellFont, column == numberColumn ? juce::String (row) : store.patchName (bank, row), width, height);
}

// Dragging rows ------------------------------------------------------------------------------------

juce::var PatchBankList::getDragSourceDescription (const juce::SparseSet<int>& selectedRows)
{
    // Only the first selected row is carried, as its number in text; `itemDropped` reads it back
    // with `getIntValue`.
    return selectedRows.isEmpty() ? juce::var() : juce::var (juce::String (selectedRows[0]));
}

int PatchBankList::rowAt (juce::Point<int> positionInList) const
{
    return banktable::rowAt (table, positionInList - table.getPosition());
}

void PatchBankList::itemDragEnter (const SourceDetails& details) { itemDragMove (details); }

void PatchBankList::itemDragMove (const SourceDetails& details)
{
    itemDrag.hoverOver (rowAt (details.localPosition));
    draggingSounds = librarydrag::carriesSounds (details.description);
    table.repaint();
}

void PatchBankList::itemDragExit (const SourceDetails&)
{
    itemDrag.end();
    table.repaint();
}

int PatchBankList::bankOfTable (const juce::Component* component)
{
    if (component == nullptr)
        return -1;
    // The result is -1 unless the component is exactly the table of a `PatchBankList` parent.
    auto* list = dynamic_cast<const PatchBankList*> (component->getParentComponent());
    return list != nullptr && component == &list->table ? list->bank : -1;
}

int PatchBankList::bankOfSource (const juce::Component* source) const
{
    // Drags from any other component give -1, so `dropRow` then only repaints.
    if (source == &table)
        return bank;
    if (otherList != nullptr && source == &otherList->table)
        return otherList->bank;
    return -1;
}

void PatchBankList::itemDropped (const SourceDetails& details)
{
    if (librarydrag::carriesSounds (details.description))
        return dropSounds (details.description, details.localPosition);
    dropRow (details.sourceComponent.get(), details.description.toString().getIntValue(), details.localPosition);
}

void PatchBankList::dropRow (const juce::Component* sourceTable, int sourceRow, juce::Point<int> position)
{
    itemDrag.end();
    const auto target = rowAt (position);

    const auto sourceBank = bankOfSource (sourceTable);
    // Below the last row there is no slot to drop on.
    if (sourceBank >= 0 && target >= 0 && sourceRow >= 0 && sourceRow < numRows)
    {
        const bool copy = interaction.isCtrlDown();
        edits.movePatch (sourceBank, sourceRow, bank, target, copy);
        // Moving a patch down its own list lands it just before the row it was dropped on.
        const bool landsBefore = sourceBank == bank && ! copy && target > sourceRow;
        selectRow (landsBefore ? target - 1 : target);
    }

    table.repaint();
    if (otherList != nullptr)
        otherList->table.repaint();
}

void PatchBankList::dropSounds (const juce::var& description, juce::Point<int> position)
{
    itemDrag.end();
    const auto target = rowAt (position);
    if (target >= 0)
    {
        // A selection of rows the library table has not all read is asked for first.
        librarydrag::withAllSounds (description, [list = juce::Component::SafePointer<PatchBankList> (this), target] (librarydrag::Ids sounds) {
            if (list == nullptr || sounds.empty())
                return;
            list->page.placeLibrarySounds (list->bank, target, sounds);
            list->selectRow (target);
        });
    }
    table.repaint();
}

// Dropping files -----------------------------------------------------------------------------------

void PatchBankList::fileDragEnter (const juce::StringArray& files, int x, int y) { fileDragMove (files, x, y); }

void PatchBankList::fileDragMove (const juce::StringArray&, int x, int y)
{
    fileDrag.hoverOver (rowAt ({ x, y }));
    table.repaint();
}

void PatchBankList::fileDragExit (const juce::StringArray&)
{
    fileDrag.end();
    table.repaint();
}

void PatchBankList::filesDropped (const juce::StringArray& files, int x, int y)
{
    fileDrag.end();
    const auto row = rowAt ({ x, y });
    if (row >= 0)
    {
        // Only the first file is loaded, resolved against the current working directory. An empty
        // list passes a default-constructed File.
        page.loadFileIntoBank (bank, row, files.isEmpty() ? juce::File() : juce::File::getCurrentWorkingDirectory().getChildFile (files[0]));
        selectRow (row);
    }
    table.repaint();
}
} // namespace lumo
