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

    // ?6 the search text, as a set of sound ids: looked up row by row (few matches), or as a
    // set the walk along the order's index checks each row against (many matches; the unary
    // + keeps the planner from turning the set into row lookups and sorting).
    const char* const trigramMatches = "SELECT rowid FROM sound_text WHERE sound_text MATCH ?6";
    const char* const shortMatches = "SELECT rowid FROM sound_text WHERE lumo_contains (words, ?6)";
    // The same test for one row, for a walk that stops after the window.
    const char* const shortMatchOfRow = " AND EXISTS (SELECT 1 FROM sound_text t WHERE t.rowid = s.id AND lumo_contains (t.words, ?6))";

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

    //==========================================================================
    /** The next code point of UTF-8 text, lower-cased; advances `p`. */
    juce::juce_wchar nextFolded (const unsigned char*& p, const unsigned char* end)
    {
        juce::juce_wchar c = *p++;
        if (c < 0x80)
            return c >= 'A' && c <= 'Z' ? c + 32 : c;
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (more > 0)
            c &= (0x3F >> more);
        while (more-- > 0 && p < end && (*p & 0xC0) == 0x80)
            c = (c << 6) | (*p++ & 0x3F);
        return juce::CharacterFunctions::toLowerCase (c);
    }

    /** containsFolded for plain ASCII text and part: byte by byte. */
    bool containsAscii (const unsigned char* text, const unsigned char* textEnd, const unsigned char* part,
                        const unsigned char* partEnd)
    {
        const auto lower = [] (unsigned char c) { return c >= 'A' && c <= 'Z' ? (unsigned char) (c + 32) : c; };
        const auto length = partEnd - part;
        const unsigned char first = lower (*part);
        for (const unsigned char* t = text; textEnd - t >= length; ++t)
        {
            if (lower (*t) != first)
                continue;
            auto i = 1;
            while (i < length && lower (t[i]) == lower (part[i]))
                ++i;
            if (i == length)
                return true;
        }
        return false;
    }

    bool isAscii (const unsigned char* begin, const unsigned char* end)
    {
        return std::all_of (begin, end, [] (unsigned char c) { return c < 0x80; });
    }

    /** Whether the text holds the part, case ignored; both UTF-8. */
    bool containsFolded (const unsigned char* text, const unsigned char* textEnd, const unsigned char* part,
                         const unsigned char* partEnd)
    {
        if (part >= partEnd)
            return true;
        for (const unsigned char* start = text; start < textEnd; nextFolded (start, textEnd))
        {
            const unsigned char* t = start;
            const unsigned char* p = part;
            bool same = true;
            while (same && p < partEnd)
            {
                if (t >= textEnd)
                    return false; // what is left of the text is shorter than the part
                same = nextFolded (t, textEnd) == nextFolded (p, partEnd);
            }
            if (same)
                return true;
        }
        return false;
    }

    void containsFunction (sqlite3_context* context, int, sqlite3_value** values)
    {
        const auto* text = sqlite3_value_text (values[0]);
        const auto* part = sqlite3_value_text (values[1]);
        if (text == nullptr || part == nullptr)
        {
            sqlite3_result_int (context, 0);
            return;
        }
        const auto* textEnd = text + sqlite3_value_bytes (values[0]);
        const auto* partEnd = part + sqlite3_value_bytes (values[1]);
        const bool found = part != partEnd && isAscii (part, partEnd) && isAscii (text, textEnd)
                               ? containsAscii (text, textEnd, part, partEnd)
                               : containsFolded (text, textEnd, part, partEnd);
        sqlite3_result_int (context, found ? 1 : 0);
    }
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

void registerTextFunctions (sqlite::Database& db)
{
    const int result = sqlite3_create_function_v2 (db.raw(), "lumo_contains", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                                   nullptr, containsFunction, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK)
        throw sqlite::Error (result, "cannot register the search function");
}

Library::Search::Search (sqlite::Database& database) : db (database) { registerTextFunctions (db); }

Library::Search::~Search() = default;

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
    plan.text = withoutLineBreaks (query.text).trim();
    if (plan.text.isEmpty())
        return plan;

    plan.kind = plan.text.length() >= 3 ? TextKind::trigram : TextKind::shortText;
    if (plan.kind == TextKind::trigram)
        plan.text = quotedForFts (plan.text);

    auto& matches = statement (plan.kind == TextKind::trigram
                                   ? "SELECT count(*) FROM sound_text WHERE sound_text MATCH ?1"
                                   : "SELECT count(*) FROM sound_text WHERE lumo_contains (words, ?1)");
    matches.bind (1, plan.text);
    plan.matches = matches.step() ? matches.integer (0) : 0;
    matches.reset();

    auto& size = statement ("SELECT max(id) FROM sounds");
    const auto largestId = size.step() ? size.integer (0) : 0;
    size.reset();
    plan.walkTheOrder = plan.matches * 50 >= largestId;
    return plan;
}

void Library::Search::bindFilters (sqlite::Statement& s, const SoundQuery& query, const Plan& plan)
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
    if (plan.kind != TextKind::none)
        s.bind (6, plan.text);
}

std::int64_t Library::Search::count (const SoundQuery& query, const Plan& plan)
{
    const bool onlyMarksAny = query.marks == MarkFilter::any && ! query.category && ! query.voiceMode && ! query.sourceKind;
    if (plan.kind != TextKind::none && onlyMarksAny)
    {
        // Every match, less the hidden ones (usually few) unless they are asked for.
        if (query.includeHidden)
            return plan.matches;
        auto& hidden = statement (plan.kind == TextKind::trigram
                                      ? std::string ("SELECT count(*) FROM sounds s WHERE s.hidden = 1 AND s.id IN (")
                                            + trigramMatches + ")"
                                      : std::string ("SELECT count(*) FROM sounds s WHERE s.hidden = 1") + shortMatchOfRow);
        hidden.bind (6, plan.text);
        const auto n = hidden.step() ? hidden.integer (0) : 0;
        hidden.reset();
        return plan.matches - n;
    }

    std::string sql = std::string ("SELECT count(*) FROM sounds s") + filters;
    if (plan.kind == TextKind::trigram)
        sql += std::string (" AND s.id IN (") + trigramMatches + ")";
    else if (plan.kind == TextKind::shortText)
        sql += std::string (" AND s.id IN (") + shortMatches + ")";
    auto& s = statement (sql);
    bindFilters (s, query, plan);
    const auto n = s.step() ? s.integer (0) : 0;
    s.reset();
    return n;
}

std::vector<SoundRow> Library::Search::rows (const SoundQuery& query, const Plan& plan, std::int64_t offset, int numRows)
{
    std::vector<SoundRow> found;
    if (numRows <= 0 || offset < 0 || (plan.kind != TextKind::none && plan.matches == 0))
        return found;

    std::string sql = std::string ("SELECT ") + soundRowColumns + " FROM sounds s" + filters;
    if (plan.kind == TextKind::trigram)
        sql += std::string (plan.walkTheOrder ? " AND +s.id IN (" : " AND s.id IN (") + trigramMatches + ")";
    else if (plan.kind == TextKind::shortText)
        sql += plan.walkTheOrder ? std::string (shortMatchOfRow) : std::string (" AND s.id IN (") + shortMatches + ")";
    sql += " ORDER BY ";
    sql += orderFor (query.sort, query.descending);
    sql += window;

    auto& s = statement (sql);
    bindFilters (s, query, plan);
    s.bind (7, numRows).bind (8, offset);
    found.reserve ((size_t) numRows);
    while (s.step())
        found.push_back (readSoundRow (s));
    s.reset();
    return found;
}

std::int64_t Library::Search::count (const SoundQuery& query) { return count (query, planFor (query)); }

std::vector<SoundRow> Library::Search::rows (const SoundQuery& query, std::int64_t offset, int numRows)
{
    return rows (query, planFor (query), offset, numRows);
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
        p.rows = rows (query, plan, offset, numRows);
        db.execute ("COMMIT");
    }
    catch (...)
    {
        db.execute ("ROLLBACK");
        throw;
    }
    return p;
}
} // namespace lumo::library
