/*
 * Turns the table's selected rows into sound ids. When the model has read every selected row, or
 * is not showing a query, the ids are read straight from its rows. Otherwise the library is asked
 * for the ids of the whole query, and the selected positions are picked out of that answer. A
 * shared flag, cleared in the destructor, drops any answer that arrives after this object is gone.
 */
#include "views/LibrarySelection.h"

namespace lumo
{
LibrarySelection::LibrarySelection (library::AsyncLibrary& l, LibraryTableModel& m, juce::TableListBox& t)
    : library (l), model (m), table (t)
{
}

LibrarySelection::~LibrarySelection() { *alive = false; }

std::vector<library::SoundId> LibrarySelection::readIds() const
{
    std::vector<library::SoundId> ids;
    const auto rows = table.getSelectedRows();
    for (int r = 0; r < rows.getNumRanges(); ++r)
    {
        const auto range = rows.getRange (r);
        for (int i = range.getStart(); i < range.getEnd(); ++i)
            if (const auto* row = model.readRow (i))
                ids.push_back (row->id);
    }
    return ids;
}

void LibrarySelection::withIds (std::function<void (std::vector<library::SoundId>)> done)
{
    const auto rows = table.getSelectedRows();
    auto ids = readIds();
    // No library read is needed when every selected row was read, or when the model is not showing
    // a query.
    if ((int) ids.size() == rows.size() || ! model.isShowingQuery())
        return done (std::move (ids));

    // Selecting at least as many rows as the model holds counts as the whole search, so the answer
    // is passed on without picking positions out of it.
    const bool everyRow = rows.size() >= model.numRows();
    library.read<std::vector<library::SoundId>> (
        library.makeChannel(), [query = model.getQuery()] (library::Library& l) { return l.ids (query); },
        [alive = alive, rows, everyRow, done = std::move (done)] (std::vector<library::SoundId> searchIds) {
            if (! *alive)
                return;
            if (everyRow)
                return done (std::move (searchIds));
            std::vector<library::SoundId> selected;
            for (int r = 0; r < rows.getNumRanges(); ++r)
            {
                const auto range = rows.getRange (r);
                // Positions are bounded by the answer's size, so an answer shorter than the
                // selection yields fewer ids instead of reading past its end.
                for (auto i = (size_t) range.getStart(); i < (size_t) range.getEnd() && i < searchIds.size(); ++i)
                    selected.push_back (searchIds[i]);
            }
            done (std::move (selected));
        });
}
} // namespace lumo
