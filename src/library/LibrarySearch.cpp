#include "library/LibrarySearch.h"

#include "library/SoundIdentity.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>

namespace lumo::library
{
namespace
{
    // Parameters: ?1 favourite, ?2 hidden, ?3 category, ?4 voice mode, ?5 source kind bit (each
    // only in statements for queries that filter by it); ?6 the few matches of a search text as
    // a JSON array; ?7 rows, ?8 offset; ?9, ?10, ?11 the sort key (leading value, name, id) a
    // walk along the order starts after.

    // The sounds the search text matches, when few: looked up by id.
    const char* const fewMatches = " AND s.id IN (SELECT value FROM json_each (?6))";
    // When many: each row is checked against the set in memory.
    const char* const manyMatches = " AND lumo_matched (s.id)";

    struct FilterValues
    {
        std::optional<std::int64_t> favourite, hidden, category, voiceMode, sourceBit;

        /** Whether an index of the table finds the rows these filters leave (a few of many). */
        bool narrowByIndex() const noexcept { return favourite || category || voiceMode; }
    };

    FilterValues filterValuesOf (const SoundQuery& query)
    {
        FilterValues f;
        switch (query.marks)
        {
            case MarkFilter::any: break;
            case MarkFilter::favourite: f.favourite = 1; break;
            case MarkFilter::hidden: f.hidden = 1; break;
            case MarkFilter::neither:
                f.favourite = 0;
                f.hidden = 0;
                break;
        }
        if (! f.hidden && ! query.includeHidden)
            f.hidden = 0;
        if (query.category)
            f.category = *query.category;
        if (query.voiceMode)
            f.voiceMode = *query.voiceMode;
        if (query.sourceKind)
            f.sourceBit = (std::int64_t) 1 << (int) *query.sourceKind;
        return f;
    }

    /** "WHERE ..." for the filters a query has. Walking along the order's index, none of them
        may take SQLite to another index (a "+" before a column keeps it from any index);
        finding rows, those that narrow well may. Hidden sounds are few: never worth an index. */
    std::string whereFor (const FilterValues& f, bool walking)
    {
        const std::string column = walking ? " AND +s." : " AND s.";
        std::string sql = " WHERE 1";
        if (f.favourite)
            sql += column + "favourite = ?1";
        if (f.hidden)
            sql += " AND +s.hidden = ?2";
        if (f.category)
            sql += column + "category = ?3";
        if (f.voiceMode)
            sql += column + "voice_mode = ?4";
        if (f.sourceBit)
            sql += " AND (s.source_kinds & ?5) != 0";
        return sql;
    }

    void bindFilterValues (sqlite::Statement& s, const FilterValues& f)
    {
        const std::pair<int, const std::optional<std::int64_t>*> values[] = {
            { 1, &f.favourite }, { 2, &f.hidden }, { 3, &f.category }, { 4, &f.voiceMode }, { 5, &f.sourceBit }
        };
        for (const auto& [parameter, value] : values)
            if (*value)
                s.bind (parameter, **value);
    }

    /** The columns an order sorts by: a leading value (none for the name's order), then the
        name (for the orders that break ties by it), then the id, which makes the order total. */
    struct SortKey
    {
        const char* lead = nullptr;
        bool byName = true;
    };

    SortKey sortKeyOf (SortColumn column)
    {
        switch (column)
        {
            case SortColumn::name: return { nullptr, true };
            case SortColumn::category: return { "s.category", true };
            case SortColumn::voiceMode: return { "s.voice_mode", true };
            case SortColumn::wavetable1: return { "s.wavetable1", true };
            case SortColumn::wavetable2: return { "s.wavetable2", true };
            case SortColumn::firstSeen: return { "s.first_seen", false };
            case SortColumn::lastSource: return { "s.last_source_time", false };
            case SortColumn::favourite: return { "s.favourite", true };
        }
        return {};
    }

    std::int64_t leadValueOf (const SoundRow& row, SortColumn column)
    {
        switch (column)
        {
            case SortColumn::name: return 0;
            case SortColumn::category: return row.category;
            case SortColumn::voiceMode: return row.voiceMode;
            case SortColumn::wavetable1: return row.wavetable1;
            case SortColumn::wavetable2: return row.wavetable2;
            case SortColumn::firstSeen: return row.firstSeen;
            case SortColumn::lastSource: return row.lastSourceTime;
            case SortColumn::favourite: return row.favourite ? 1 : 0;
        }
        return 0;
    }

    const char* const nameColumn = "s.name COLLATE NOCASE";

    std::string orderFor (SortColumn column, bool descending)
    {
        const auto key = sortKeyOf (column);
        const std::string direction = descending ? " DESC" : "";
        std::string order;
        if (key.lead != nullptr)
            order += key.lead + direction + ", ";
        if (key.byName)
            order += nameColumn + direction + ", ";
        return order + "s.id" + direction;
    }

    /** The rows after a sort key, as conditions an index can answer each: row values such as
        (category, name, id) > (?, ?, ?) are not, so the rows come tier by tier: the same
        leading value and name with a later id, the same leading value with a later name, then
        later leading values. */
    struct Tier
    {
        std::string condition;
        bool lead = false, name = false, id = false;
    };

    std::vector<Tier> tiersAfter (SortKey key, bool descending)
    {
        const std::string later = descending ? " < " : " > ";
        const std::string lead = key.lead != nullptr ? key.lead : "";
        const std::string name = nameColumn;
        if (key.lead != nullptr && key.byName)
            return { { " AND " + lead + " = ?9 AND " + name + " = ?10 AND s.id" + later + "?11", true, true, true },
                     { " AND " + lead + " = ?9 AND " + name + later + "?10", true, true, false },
                     { " AND " + lead + later + "?9", true, false, false } };
        if (key.lead != nullptr)
            return { { " AND " + lead + " = ?9 AND s.id" + later + "?11", true, false, true },
                     { " AND " + lead + later + "?9", true, false, false } };
        return { { " AND " + name + " = ?10 AND s.id" + later + "?11", false, true, true },
                 { " AND " + name + later + "?10", false, true, false } };
    }

    /** lumo_matched (id): whether the id is in the set of the search being answered. */
    void matchedFunction (sqlite3_context* context, int, sqlite3_value** values)
    {
        const auto& flags = *static_cast<const std::vector<std::uint8_t>*> (sqlite3_user_data (context));
        const auto id = sqlite3_value_int64 (values[0]);
        sqlite3_result_int (context, id >= 0 && (std::uint64_t) id < flags.size() && flags[(size_t) id] != 0 ? 1 : 0);
    }

    std::string jsonArrayOf (const std::vector<SoundId>& ids)
    {
        std::string json = "[";
        for (auto id : ids)
            json += std::to_string (id) + ",";
        json.back() = ']';
        return ids.empty() ? "[]" : json;
    }

    /** Whether this many rows are few enough to find and sort rather than walk the order for. */
    bool fewAmong (std::int64_t matches, std::int64_t largestId) { return matches * 50 < largestId; }

    /** A window this far from every known row is found through a pass that bookmarks the whole
        order first: skipping rows costs about as much per row as reading them. */
    constexpr std::int64_t largestSkip = 2048;
} // namespace

const char* const soundRowColumns = "s.id, s.name, s.category, s.voice_mode, s.wavetable1, s.wavetable2, s.first_seen,"
                                   " s.last_source_kind, s.last_source_time, s.favourite, s.hidden";

SoundRow readSoundRow (const sqlite::Statement& s)
{
    SoundRow row;
    row.id = s.integer (0);
    row.name = s.text (1);
    row.category = (int) s.integer (2);
    row.voiceMode = (int) s.integer (3);
    row.wavetable1 = (int) s.integer (4);
    row.wavetable2 = (int) s.integer (5);
    row.firstSeen = s.integer (6);
    row.lastSourceKind = (SourceKind) s.integer (7);
    row.lastSourceTime = s.integer (8);
    row.favourite = s.integer (9) != 0;
    row.hidden = s.integer (10) != 0;
    return row;
}

juce::String quotedForFts (const juce::String& text) { return "\"" + text.replace ("\"", "\"\"") + "\""; }

Library::Search::Search (sqlite::Database& database, std::shared_ptr<FoldedSearchTexts> sharedTexts)
    : db (database), texts (std::move (sharedTexts))
{
    const int result = sqlite3_create_function_v2 (db.raw(), "lumo_matched", 1, SQLITE_UTF8, &matchedFlags,
                                                   matchedFunction, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK)
        throw sqlite::Error (result, "cannot register the search function");
}

Library::Search::~Search()
{
    // The function points into this object; the connection may outlive it.
    sqlite3_create_function_v2 (db.raw(), "lumo_matched", 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
}

sqlite::Statement& Library::Search::statement (const std::string& sql)
{
    auto found = statements.find (sql);
    if (found == statements.end())
        found = statements.emplace (sql, db.prepare (sql.c_str())).first;
    return found->second;
}

std::int64_t Library::Search::integer (const char* sql)
{
    auto& s = statement (sql);
    const auto value = s.step() ? s.integer (0) : 0;
    s.reset();
    return value;
}

Library::Search::Plan Library::Search::planFor (const SoundQuery& query)
{
    Plan plan;
    plan.largestId = integer ("SELECT max(id) FROM sounds");
    const auto revision = integer ("SELECT revision FROM library_state");
    bookmarks.useFor (query, revision);

    const auto text = withoutLineBreaks (query.text).trim();
    if (text.isEmpty())
        return plan;

    plan.hasText = true;
    // Both find the same sounds (names and value words, case folded alike); the copy in memory
    // is the faster once loaded, the index the faster from cold (a command run once).
    if (text.length() >= 3 && ! texts->isCurrentAt (revision))
    {
        auto& matches = statement ("SELECT DISTINCT sound_id FROM name_words WHERE name_words MATCH ?1 ORDER BY sound_id");
        matches.bind (1, quotedForFts (text));
        while (matches.step())
            plan.matches.push_back (matches.integer (0));
        matches.reset();
    }
    else
    {
        plan.matches = texts->soundsContaining (db, foldedText (text));
    }

    matchedFlags.assign ((size_t) std::max<std::int64_t> (plan.largestId, 0) + 1, 0);
    for (auto id : plan.matches)
        if (id >= 0 && id <= plan.largestId)
            matchedFlags[(size_t) id] = 1;
    return plan;
}

Library::Search::Way Library::Search::wayFor (const Plan& plan, std::int64_t matching)
{
    if (! fewAmong (matching, plan.largestId))
        return Way::walkTheOrder;
    return plan.hasText && fewAmong ((std::int64_t) plan.matches.size(), plan.largestId) ? Way::lookUpMatches : Way::scanAndSort;
}

std::string Library::Search::from (const SoundQuery& query, const Plan& plan, Way way)
{
    const auto filters = filterValuesOf (query);
    // Looking up a few matches by id, or walking the order's index, no filter may take the
    // query to another index; scanning, one that narrows well should, else no index at all.
    const bool walking = way != Way::scanAndSort;
    std::string sql = way == Way::scanAndSort && ! filters.narrowByIndex() ? " FROM sounds s NOT INDEXED" : " FROM sounds s";
    sql += whereFor (filters, walking);
    if (plan.hasText)
        sql += way == Way::lookUpMatches ? fewMatches : manyMatches;
    return sql;
}

void Library::Search::bind (sqlite::Statement& s, const SoundQuery& query, const Plan& plan, Way way)
{
    bindFilterValues (s, filterValuesOf (query));
    if (plan.hasText && way == Way::lookUpMatches)
        s.bind (6, juce::String::fromUTF8 (jsonArrayOf (plan.matches).c_str()));
}

std::int64_t Library::Search::count (const SoundQuery& query, const Plan& plan)
{
    const auto matches = (std::int64_t) plan.matches.size();
    const bool onlyMarksAny = query.marks == MarkFilter::any && ! query.category && ! query.voiceMode && ! query.sourceKind;
    if (plan.hasText && onlyMarksAny)
    {
        // Every match, less the hidden ones (usually few) unless they are asked for.
        if (query.includeHidden || matches == 0)
            return matches;
        return matches - integer ((std::string ("SELECT count(*) FROM sounds s WHERE s.hidden = 1") + manyMatches).c_str());
    }
    if (plan.hasText && matches == 0)
        return 0;

    // Counting visits every row that passes the filters whichever way: a small set of matches
    // is better looked up, else the filters' indexes narrow the rows to visit.
    const auto way = plan.hasText && fewAmong (matches, plan.largestId) ? Way::lookUpMatches : Way::scanAndSort;
    auto& s = statement ("SELECT count(*)" + from (query, plan, way));
    bind (s, query, plan, way);
    const auto n = s.step() ? s.integer (0) : 0;
    s.reset();
    return n;
}

void Library::Search::walk (const SoundQuery& query, const Plan& plan, const SoundRow* after, bool backward, std::int64_t limit,
                            const std::function<void (const sqlite::Statement&)>& take)
{
    const bool descending = query.descending != backward;
    const auto key = sortKeyOf (query.sort);
    const auto head = std::string ("SELECT ") + soundRowColumns + from (query, plan, Way::walkTheOrder);
    const auto tail = " ORDER BY " + orderFor (query.sort, descending) + " LIMIT ?7";
    const auto tiers = after != nullptr ? tiersAfter (key, descending) : std::vector<Tier> { Tier {} };

    for (const auto& tier : tiers)
    {
        auto& s = statement (head + tier.condition + tail);
        bind (s, query, plan, Way::walkTheOrder);
        if (tier.lead)
            s.bind (9, leadValueOf (*after, query.sort));
        if (tier.name)
            s.bind (10, after->name);
        if (tier.id)
            s.bind (11, after->id);
        s.bind (7, limit);
        while (limit != 0 && s.step())
        {
            take (s);
            if (limit > 0)
                --limit;
        }
        s.reset();
        if (limit == 0)
            return;
    }
}

void Library::Search::bookmarkTheWholeOrder (const SoundQuery& query, const Plan& plan)
{
    std::int64_t position = 0;
    walk (query, plan, nullptr, false, -1, [&] (const sqlite::Statement& s) {
        if (position % SearchBookmarks::spacing == 0)
            bookmarks.add (position, readSoundRow (s));
        ++position;
    });
    bookmarks.markDense();
}

std::vector<SoundRow> Library::Search::walkWindow (const SoundQuery& query, const Plan& plan, std::int64_t count,
                                                   std::int64_t offset, int numRows)
{
    const auto end = count >= 0 ? std::min (offset + numRows, count) : offset + numRows;
    auto before = bookmarks.atOrBefore (offset - 1);
    auto after = bookmarks.atOrAfter (end, count);
    const auto skipBefore = [&] { return offset - before.position - 1; };
    const auto skipAfter = [&] { return after ? after->position - end : std::numeric_limits<std::int64_t>::max(); };
    if (std::min (skipBefore(), skipAfter()) > largestSkip && ! bookmarks.isDense())
    {
        bookmarkTheWholeOrder (query, plan);
        before = bookmarks.atOrBefore (offset - 1);
        after = bookmarks.atOrAfter (end, count);
    }

    std::vector<SoundRow> found;
    found.reserve ((size_t) std::max<std::int64_t> (0, end - offset));
    const bool forward = skipBefore() <= skipAfter();
    auto skip = forward ? skipBefore() : skipAfter();
    walk (query, plan, forward ? before.row : after->row, ! forward, skip + (end - offset), [&] (const sqlite::Statement& s) {
        if (skip > 0)
            --skip;
        else
            found.push_back (readSoundRow (s));
    });
    if (! forward)
        std::reverse (found.begin(), found.end());

    if (! found.empty())
    {
        bookmarks.add (offset, found.front());
        bookmarks.add (offset + (std::int64_t) found.size() - 1, found.back());
    }
    return found;
}

std::vector<SoundRow> Library::Search::rows (const SoundQuery& query, const Plan& plan, std::int64_t matching,
                                             bool matchingIsCount, std::int64_t offset, int numRows)
{
    std::vector<SoundRow> found;
    if (numRows <= 0 || offset < 0 || offset >= matching)
        return found;

    const auto way = wayFor (plan, matching);
    if (way == Way::walkTheOrder)
        return walkWindow (query, plan, matchingIsCount ? matching : -1, offset, numRows);

    // A few rows: found and sorted whole, where skipping costs little.
    auto& s = statement (std::string ("SELECT ") + soundRowColumns + from (query, plan, way) + " ORDER BY "
                         + orderFor (query.sort, query.descending) + " LIMIT ?7 OFFSET ?8");
    bind (s, query, plan, way);
    s.bind (7, numRows).bind (8, offset);
    found.reserve ((size_t) std::min<std::int64_t> (numRows, std::max<std::int64_t> (matching - offset, 0)));
    while (s.step())
        found.push_back (readSoundRow (s));
    s.reset();
    return found;
}

std::int64_t Library::Search::count (const SoundQuery& query) { return count (query, planFor (query)); }

std::vector<SoundRow> Library::Search::rows (const SoundQuery& query, std::int64_t offset, int numRows)
{
    const auto plan = planFor (query);
    // Without the count, the matches before the filters stand for it.
    return rows (query, plan, plan.hasText ? (std::int64_t) plan.matches.size() : plan.largestId + 1, false, offset, numRows);
}

SoundPage Library::Search::page (const SoundQuery& query, std::int64_t offset, int numRows)
{
    SoundPage p;
    p.offset = offset;
    db.execute ("BEGIN");
    try
    {
        const auto plan = planFor (query);
        p.count = count (query, plan);
        p.rows = rows (query, plan, p.count, true, offset, numRows);
        db.execute ("COMMIT");
    }
    catch (...)
    {
        db.execute ("ROLLBACK");
        throw;
    }
    return p;
}

std::vector<SoundId> Library::Search::ids (const SoundQuery& query)
{
    std::vector<SoundId> found;
    const auto plan = planFor (query);
    if (plan.hasText && plan.matches.empty())
        return found;

    // Only the ids, in the table's order: no window, so the rows are found through the matches
    // or the filters and sorted once.
    const auto way = plan.hasText && fewAmong ((std::int64_t) plan.matches.size(), plan.largestId) ? Way::lookUpMatches
                                                                                                  : Way::scanAndSort;
    auto& s = statement (std::string ("SELECT s.id") + from (query, plan, way) + " ORDER BY " + orderFor (query.sort, query.descending));
    bind (s, query, plan, way);
    while (s.step())
        found.push_back (s.integer (0));
    s.reset();
    return found;
}
} // namespace lumo::library
