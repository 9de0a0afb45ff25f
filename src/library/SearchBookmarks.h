#pragma once

#include "library/LibraryTypes.h"

#include <map>

namespace lumo::library
{
/** Rows of one query whose places in its order are known: the first and last rows of every
    window read, and, after a jump far from all of them, every so many rows of the whole order.
    A window is then read from the nearest one's sort key (keyset paging) instead of counting
    every row before it, which costs as much as the rows skipped. Good for one query at one
    revision of the library: anything else forgets them. */
class SearchBookmarks
{
public:
    /** Rows between the bookmarks of a pass over the whole order. */
    static constexpr std::int64_t spacing = 256;

    /** Keeps the bookmarks only if they were made for this query at this revision. */
    void useFor (const SoundQuery& query, std::int64_t revision);

    void add (std::int64_t position, const SoundRow& row);

    struct Mark
    {
        std::int64_t position = -1;
        /** Null: the start (position -1) or the end (position = the count) of the order. */
        const SoundRow* row = nullptr;
    };

    /** The nearest known row at or before `position`, else the start. */
    Mark atOrBefore (std::int64_t position) const;
    /** The nearest known row at or after `position`, else the end when `count` is known (>= 0). */
    std::optional<Mark> atOrAfter (std::int64_t position, std::int64_t count) const;

    /** Whether a pass over the whole order has left a bookmark every `spacing` rows. */
    bool isDense() const noexcept { return dense; }
    void markDense() noexcept { dense = true; }

private:
    /** A long scroll through a huge library leaves at most this many, then starts again. */
    static constexpr size_t maximumKept = 1 << 16;

    std::optional<SoundQuery> query;
    std::int64_t revision = -1;
    std::map<std::int64_t, SoundRow> rows;
    bool dense = false;
};
} // namespace lumo::library
