/*
 * Keeps rows at known positions for one query at one library revision, in a map ordered by
 * position, and finds the nearest one on either side of a position.
 */
#include "library/SearchBookmarks.h"

namespace lumo::library
{
namespace
{
    bool sameQuery (const SoundQuery& a, const SoundQuery& b)
    {
        return a.text == b.text && a.marks == b.marks && a.includeHidden == b.includeHidden && a.category == b.category
               && a.voiceMode == b.voiceMode && a.sourceKind == b.sourceKind && a.sort == b.sort && a.descending == b.descending;
    }
} // namespace

void SearchBookmarks::useFor (const SoundQuery& newQuery, std::int64_t newRevision)
{
    // Any differing field or revision drops every bookmark, since positions belong to one order of
    // one set of rows.
    if (query && revision == newRevision && sameQuery (*query, newQuery))
        return;
    query = newQuery;
    revision = newRevision;
    rows.clear();
    dense = false;
}

void SearchBookmarks::add (std::int64_t position, const SoundRow& row)
{
    // A new position when full clears everything, dense flag included. Overwriting an existing
    // position never clears.
    if (rows.size() >= maximumKept && rows.count (position) == 0)
    {
        rows.clear();
        dense = false;
    }
    rows[position] = row;
}

SearchBookmarks::Mark SearchBookmarks::atOrBefore (std::int64_t position) const
{
    // With marks at 0, 256 and 512, position 300 gives 256. A position before every mark gives the
    // start: position -1, null row.
    auto after = rows.upper_bound (position);
    if (after == rows.begin())
        return {};
    --after;
    return { after->first, &after->second };
}

std::optional<SearchBookmarks::Mark> SearchBookmarks::atOrAfter (std::int64_t position, std::int64_t count) const
{
    const auto found = rows.lower_bound (position);
    // A mark at or past the count is ignored. With no usable mark, a known count gives the end and
    // an unknown count gives nothing.
    if (found != rows.end() && (count < 0 || found->first < count))
        return Mark { found->first, &found->second };
    if (count >= 0)
        return Mark { count, nullptr };
    return std::nullopt;
}
} // namespace lumo::library
