/*
 * Holds a query's rows as a few windows, each tagged with the serial of the request that read it.
 * row serves from the windows; for a missing or stale row it widens a wanted range and schedules
 * handleAsyncUpdate, which asks for one window around that range. received drops stale windows,
 * puts the new one first and trims the list to windowsKept. refresh and showRows move freshFrom to
 * the next serial, so every earlier answer counts as stale. A shared alive flag lets answers that
 * arrive after destruction do nothing.
 */
#include "views/LibraryTableModel.h"

#include <algorithm>

namespace lumo
{
namespace
{
    /** A table shows at most this many rows at once; a request never asks for more. */
    constexpr int largestRequest = 1000;
} // namespace

LibraryTableModel::LibraryTableModel (library::AsyncLibrary& l) : library (l), channel (l.makeChannel()) {}

LibraryTableModel::~LibraryTableModel()
{
    *alive = false;
    cancelPendingUpdate();
}

void LibraryTableModel::setQuery (const library::SoundQuery& newQuery)
{
    query = newQuery;
    showingQuery = true;
    fixedRows.clear();
    refresh();
}

void LibraryTableModel::showRows (std::vector<library::SoundRow> rows)
{
    showingQuery = false;
    fixedRows = std::move (rows);
    // Anything still on its way belongs to the query.
    freshFrom = nextSerial;
    windows.clear();
    if (onRowsChanged)
        onRowsChanged();
}

void LibraryTableModel::refresh()
{
    if (! showingQuery)
        return;
    // Every window read so far becomes stale, but it stays shown until received replaces it.
    freshFrom = nextSerial;
    // The window the user looks at is the newest one.
    const auto offset = windows.empty() ? (std::int64_t) 0 : windows.front().offset;
    // Uses at least the current window's size, so a widened window is read back whole: a 350-row
    // window is asked for again as 350 rows.
    const auto size = windows.empty() ? windowRows : juce::jmax (windowRows, (int) windows.front().rows.size());
    request (offset, size);
}

int LibraryTableModel::numRows() const noexcept
{
    // A count beyond int range is capped at the largest int for the table.
    return showingQuery ? (int) juce::jmin<std::int64_t> (count, std::numeric_limits<int>::max()) : (int) fixedRows.size();
}

const library::SoundRow* LibraryTableModel::row (int index)
{
    if (! showingQuery)
        return juce::isPositiveAndBelow (index, (int) fixedRows.size()) ? &fixedRows[(size_t) index] : nullptr;
    if (index < 0 || index >= numRows())
        return nullptr;

    const library::SoundRow* found = nullptr;
    bool fresh = false;
    for (const auto& window : windows)
        if (index >= window.offset && index < window.offset + (std::int64_t) window.rows.size())
        {
            found = &window.rows[(size_t) (index - window.offset)];
            // A stale row is still returned, so the table draws the old text instead of nothing,
            // and it is also asked for again.
            fresh = window.serial >= freshFrom;
            break;
        }

    if (! fresh)
    {
        // -1 means nothing is wanted yet. The rows drawn in one paint widen a single range, so
        // they lead to a single request.
        wantedLow = wantedLow < 0 ? index : juce::jmin (wantedLow, index);
        wantedHigh = juce::jmax (wantedHigh, index);
        triggerAsyncUpdate();
    }
    return found;
}

const library::SoundRow* LibraryTableModel::readRow (int index) const
{
    if (! showingQuery)
        return juce::isPositiveAndBelow (index, (int) fixedRows.size()) ? &fixedRows[(size_t) index] : nullptr;
    for (const auto& window : windows)
        if (index >= window.offset && index < window.offset + (std::int64_t) window.rows.size())
            return &window.rows[(size_t) (index - window.offset)];
    return nullptr;
}

void LibraryTableModel::handleAsyncUpdate()
{
    if (wantedLow < 0 || ! showingQuery)
        return;
    // A little before and after what is drawn, so that scrolling finds its rows there.
    const int wanted = wantedHigh - wantedLow + 1;
    // Example: rows 500 to 529 wanted gives wanted 30 and size jlimit (200, 1000, 130) = 200. The
    // offset is then 500 - 85 = 415, so rows 415 to 614 are asked for.
    const int size = juce::jlimit (windowRows, largestRequest, wanted + windowRows / 2);
    // Near the top the offset clamps at 0, and the window reaches further down instead.
    const int offset = juce::jmax (0, wantedLow - (size - wanted) / 2);
    wantedLow = wantedHigh = -1;
    request (offset, size);
}

void LibraryTableModel::request (std::int64_t offset, int rows)
{
    const auto serial = nextSerial++;
    library.page (channel, query, offset, rows, [this, serial, alive = alive] (library::SoundPage page) {
        if (*alive)
            received (serial, std::move (page));
    });
}

void LibraryTableModel::received (std::uint64_t serial, library::SoundPage page)
{
    // answered rises even for a stale answer, so isSettled can tell when the newest serial is
    // back.
    answered = juce::jmax (answered, serial);
    if (! showingQuery || serial < freshFrom)
        return;

    // Stale windows go only once a fresh answer is here; until then they fill the gaps.
    windows.erase (std::remove_if (windows.begin(), windows.end(), [this] (const Window& w) { return w.serial < freshFrom; }),
                   windows.end());
    count = page.count;
    countKnown = true;
    // The newest window goes first, so refresh reads its offset as the window in view. The oldest
    // windows beyond windowsKept are dropped.
    windows.insert (windows.begin(), Window { page.offset, std::move (page.rows), serial });
    if (windows.size() > (size_t) windowsKept)
        windows.resize ((size_t) windowsKept);
    if (onRowsChanged)
        onRowsChanged();
}
} // namespace lumo
