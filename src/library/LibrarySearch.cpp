#include "library/LibrarySearch.h"

#include "library/SoundIdentity.h"

#include <sqlite3.h>

#include <algorithm>

namespace lumo::library
{
namespace
{
    // ?1 favourite, ?2 hidden, ?3 category, ?4 voice mode, ?5 source kind bit; NULL = any.
    const char* const filters = " WHERE (?1 IS NULL OR s.favourite = ?1) AND (?2 IS NULL OR s.hidden = ?2)"
                                " AND (?3 IS NULL OR s.category = ?3) AND (?4 IS NULL OR s.voice_mode = ?4)"
                                " AND (?5 IS NULL OR (s.source_kinds & ?5) != 0)";

    // The sounds the search text matches, when few: ?6, their ids as a JSON array.
    const char* const fewMatches = " AND s.id IN (SELECT value FROM json_each (?6))";
    // When many: each row is checked against the set in memory.
    const char* const manyMatches = " AND lumo_matched (s.id)";

    // ?7 rows, ?8 offset.
    const char* const window = " LIMIT ?7 OFFSET ?8";

    const char* orderFor (SortColumn column, bool descending)
    {
        switch (column)
        {
            case SortColumn::name:
                return descending ? "s.name COLLATE NOCASE DESC, s.id DESC" : "s.name COLLATE NOCASE, s.id";
            case SortColumn::category:
                return descending ? "s.category DESC, s.name COLLATE NOCASE DESC, s.id DESC"
                                  : "s.category, s.name COLLATE NOCASE, s.id";
            case SortColumn::voiceMode:
                return descending ? "s.voice_mode DESC, s.name COLLATE NOCASE DESC, s.id DESC"
                                  : "s.voice_mode, s.name COLLATE NOCASE, s.id";
            case SortColumn::wavetable1:
                return descending ? "s.wavetable1 DESC, s.name COLLATE NOCASE DESC, s.id DESC"
                                  : "s.wavetable1, s.name COLLATE NOCASE, s.id";
            case SortColumn::wavetable2:
                return descending ? "s.wavetable2 DESC, s.name COLLATE NOCASE DESC, s.id DESC"
                                  : "s.wavetable2, s.name COLLATE NOCASE, s.id";
            case SortColumn::firstSeen: return descending ? "s.first_seen DESC, s.id DESC" : "s.first_seen, s.id";
            case SortColumn::lastSource:
                return descending ? "s.last_source_time DESC, s.id DESC" : "s.last_source_time, s.id";
            case SortColumn::favourite:
                return descending ? "s.favourite DESC, s.name COLLATE NOCASE DESC, s.id DESC"
                                  : "s.favourite, s.name COLLATE NOCASE, s.id";
        }
        return "s.id";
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

Library::Search::Plan Library::Search::planFor (const SoundQuery& query)
{
    Plan plan;
    const auto text = withoutLineBreaks (query.text).trim();
    if (text.isEmpty())
        return plan;

    plan.hasText = true;
    if (text.length() >= 3)
    {
        auto& matches = statement ("SELECT rowid FROM sound_text WHERE sound_text MATCH ?1");
        matches.bind (1, quotedForFts (text));
        while (matches.step())
            plan.matches.push_back (matches.integer (0));
        matches.reset();
    }
    else
    {
        plan.matches = texts->soundsContaining (db, foldedText (text));
    }

    auto& size = statement ("SELECT max(id) FROM sounds");
    plan.largestId = size.step() ? size.integer (0) : 0;
    size.reset();

    matchedFlags.assign ((size_t) std::max<std::int64_t> (plan.largestId, 0) + 1, 0);
    for (auto id : plan.matches)
        if (id >= 0 && id <= plan.largestId)
            matchedFlags[(size_t) id] = 1;
    return plan;
}

void Library::Search::bindFilters (sqlite::Statement& s, const SoundQuery& query)
{
    const auto bindOr = [&s] (int parameter, std::optional<std::int64_t> value) {
        if (value)
            s.bind (parameter, *value);
        else
            s.bindNull (parameter);
    };

    std::optional<std::int64_t> favourite, hidden;
    switch (query.marks)
    {
        case MarkFilter::any: break;
        case MarkFilter::favourite: favourite = 1; break;
        case MarkFilter::hidden: hidden = 1; break;
        case MarkFilter::neither:
            favourite = 0;
            hidden = 0;
            break;
    }
    if (! hidden && ! query.includeHidden)
        hidden = 0;

    bindOr (1, favourite);
    bindOr (2, hidden);
    bindOr (3, query.category ? std::optional<std::int64_t> (*query.category) : std::nullopt);
    bindOr (4, query.voiceMode ? std::optional<std::int64_t> (*query.voiceMode) : std::nullopt);
    bindOr (5, query.sourceKind ? std::optional<std::int64_t> ((std::int64_t) 1 << (int) *query.sourceKind) : std::nullopt);
}

Library::Search::Way Library::Search::wayFor (const Plan& plan, std::int64_t matching)
{
    if (! fewAmong (matching, plan.largestId))
        return Way::walkTheOrder;
    return fewAmong ((std::int64_t) plan.matches.size(), plan.largestId) ? Way::lookUpMatches : Way::scanAndSort;
}

std::string Library::Search::from (const Plan& plan, Way way)
{
    std::string sql = way == Way::scanAndSort ? " FROM sounds s NOT INDEXED" : " FROM sounds s";
    sql += filters;
    if (plan.hasText)
        sql += way == Way::lookUpMatches ? fewMatches : manyMatches;
    return sql;
}

void Library::Search::bindText (sqlite::Statement& s, const Plan& plan, Way way)
{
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
        auto& hidden = statement (std::string ("SELECT count(*) FROM sounds s WHERE s.hidden = 1") + manyMatches);
        const auto n = hidden.step() ? hidden.integer (0) : 0;
        hidden.reset();
        return matches - n;
    }
    if (plan.hasText && matches == 0)
        return 0;

    // Counting visits every row that passes the filters whichever way; only a small set of
    // matches is better looked up.
    const auto way = fewAmong (matches, plan.largestId) ? Way::lookUpMatches : Way::walkTheOrder;
    auto& s = statement ("SELECT count(*)" + from (plan, way));
    bindFilters (s, query);
    bindText (s, plan, way);
    const auto n = s.step() ? s.integer (0) : 0;
    s.reset();
    return n;
}

std::vector<SoundRow> Library::Search::rows (const SoundQuery& query, const Plan& plan, std::int64_t matching,
                                             std::int64_t offset, int numRows)
{
    std::vector<SoundRow> found;
    if (numRows <= 0 || offset < 0 || offset >= matching)
        return found;

    const auto way = wayFor (plan, matching);
    std::string sql = std::string ("SELECT ") + soundRowColumns + from (plan, way);
    sql += " ORDER BY ";
    sql += orderFor (query.sort, query.descending);
    sql += window;

    auto& s = statement (sql);
    bindFilters (s, query);
    bindText (s, plan, way);
    s.bind (7, numRows).bind (8, offset);
    found.reserve ((size_t) std::min<std::int64_t> (numRows, matching - offset));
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
    return rows (query, plan, plan.hasText ? (std::int64_t) plan.matches.size() : plan.largestId + 1, offset, numRows);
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
        p.rows = rows (query, plan, p.count, offset, numRows);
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

    // Only the ids: no window, and the way that needs no count first.
    const auto way = fewAmong ((std::int64_t) plan.matches.size(), plan.largestId) ? Way::lookUpMatches : Way::walkTheOrder;
    auto& s = statement (std::string ("SELECT s.id") + from (plan, way) + " ORDER BY " + orderFor (query.sort, query.descending));
    bindFilters (s, query);
    bindText (s, plan, way);
    while (s.step())
        found.push_back (s.integer (0));
    s.reset();
    return found;
}
} // namespace lumo::library
