#pragma once

#include "library/AsyncLibrary.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <vector>

namespace lumo
{
/** The rows the library's table shows, without ever holding the whole library: either the
    sounds a query finds, asked for window by window as the table draws them (a few windows
    are kept; a row not there yet is asked for and comes later), or a fixed set of rows (a
    list, "more like this"). After the library changes, the windows are read again; until the
    new ones come, the old ones are shown. Message thread only. */
class LibraryTableModel final : private juce::AsyncUpdater
{
public:
    /** Rows asked for at least at a time, and windows kept. */
    static constexpr int windowRows = 200;
    static constexpr int windowsKept = 4;

    explicit LibraryTableModel (library::AsyncLibrary& library);
    ~LibraryTableModel() override;

    /** The number of rows or some of them changed: the table updates and repaints. */
    std::function<void()> onRowsChanged;

    /** Shows what the query finds (and leaves any fixed rows). */
    void setQuery (const library::SoundQuery& query);
    const library::SoundQuery& getQuery() const noexcept { return query; }

    /** Shows exactly these rows, in this order, until the next setQuery. */
    void showRows (std::vector<library::SoundRow> rows);
    bool isShowingQuery() const noexcept { return showingQuery; }

    /** Reads the query's windows again (the library changed). */
    void refresh();

    int numRows() const noexcept;
    /** Whether the query's count has arrived (fixed rows are always there). */
    bool isCountKnown() const noexcept { return ! showingQuery || countKnown; }

    /** Whether the newest request has been answered and nothing waits to be asked for: what
        the table shows is the library as it was read last. */
    bool isSettled() const noexcept { return ! showingQuery || (answered + 1 == nextSerial && wantedLow < 0 && ! isUpdatePending()); }

    /** The row, or null while it is being read (it is asked for). */
    const library::SoundRow* row (int index);
    /** The row if it has been read (fresh or not), else null; asks for nothing. */
    const library::SoundRow* readRow (int index) const;

private:
    struct Window
    {
        std::int64_t offset = 0;
        std::vector<library::SoundRow> rows;
        std::uint64_t serial = 0;
    };

    void handleAsyncUpdate() override;
    void request (std::int64_t offset, int rows);
    void received (std::uint64_t serial, library::SoundPage page);

    library::AsyncLibrary& library;
    std::shared_ptr<library::AsyncLibrary::Channel> channel;
    library::SoundQuery query;
    bool showingQuery = true;
    std::vector<library::SoundRow> fixedRows;

    std::vector<Window> windows; // the newest first
    std::int64_t count = 0;
    bool countKnown = false;
    std::uint64_t nextSerial = 1;
    std::uint64_t answered = 0;
    /** Windows read before this request are stale: shown only until fresh ones come. */
    std::uint64_t freshFrom = 1;
    /** Rows drawn but not there (or stale), to be asked for together. */
    int wantedLow = -1, wantedHigh = -1;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (LibraryTableModel)
};
} // namespace lumo
