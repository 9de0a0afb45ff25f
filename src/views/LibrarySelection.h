#pragma once

#include "library/AsyncLibrary.h"
#include "views/LibraryTableModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace lumo
{
/** The sounds the table's selection stands for, as ids in the table's order, including the
    rows the table has not read: the table reads a search a window at a time, so a selection
    over 10,000 results holds only a few hundred rows that are there. When some are missing,
    the library is asked for the ids of the whole search and the selected positions are taken
    from them; when every row is selected, the selection is the whole search. */
class LibrarySelection final
{
public:
    LibrarySelection (library::AsyncLibrary& library, LibraryTableModel& model, juce::TableListBox& table);
    ~LibrarySelection();

    /** The number of selected rows, read or not. */
    int size() const { return table.getNumSelectedRows(); }

    /** Hands the selected ids to `done` on the message thread: at once when every selected row
        is there, else when the library has answered (never after this object is gone). Each
        request stands on its own: a second one does not cancel the first. */
    void withIds (std::function<void (std::vector<library::SoundId>)> done);

    /** The ids of the selected rows that are there, in the table's order (for a list or
        "more like this", whose rows are all there). */
    std::vector<library::SoundId> readIds() const;

private:
    library::AsyncLibrary& library;
    LibraryTableModel& model;
    juce::TableListBox& table;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (LibrarySelection)
};
} // namespace lumo
