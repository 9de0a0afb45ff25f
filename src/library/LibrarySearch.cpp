#include "library/LibrarySearch.h"

#include "library/SoundIdentity.h"

#include <sqlite3.h>

namespace lumo::library
{
namespace
{
    // ?1 favourite, ?2 hidden, ?3 category, ?4 voice mode, ?5 source kind bit; NULL = any.
    const char* const filters = " WHERE (?1 IS NULL OR s.favourite = ?1) AND (?2 IS NULL OR s.hidden = ?2)"
                                " AND (?3 IS NULL OR s.category = ?3) AND (?4 IS NULL OR s.voice_mode = ?4)"
                                " AND (?5 IS NULL OR (s.source_kinds & ?5) != 0)";

    // ?6 the search text.
    const char* const trigramMatch = " AND s.id IN (SELECT rowid FROM sound_text WHERE sound_text MATCH ?6)";
    const char* const shortMatch = " AND s.id IN (SELECT rowid FROM sound_text WHERE lumo_contains (words, ?6))";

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
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (more > 0)
            c &= (0x3F >> more);
        while (more-- > 0 && p < end && (*p & 0xC0) == 0x80)
            c = (c << 6) | (*p++ & 0x3F);
        return juce::CharacterFunctions::toLowerCase (c);
    }

    std::vector<juce::juce_wchar> folded (const unsigned char* text, int size)
    {
        std::vector<juce::juce_wchar> out;
        const unsigned char* end = text + size;
        while (text < end)
            out.push_back (nextFolded (text, end));
        return out;
    }

    void containsFunction (sqlite3_context* context, int, sqlite3_value** values)
    {
        const auto* text = sqlite3_value_text (values[0]);
        const int textSize = sqlite3_value_bytes (values[0]);
        const auto* part = sqlite3_value_text (values[1]);
        const int partSize = sqlite3_value_bytes (values[1]);
        if (text == nullptr || part == nullptr)
        {
            sqlite3_result_int (context, 0);
            return;
        }

        const auto needle = folded (part, partSize);
        const auto haystack = folded (text, textSize);
        const bool found = std::search (haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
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

sqlite::Statement& Library::Search::statementFor (bool counting, const SoundQuery& query, TextKind text)
{
    const int key = ((((int) query.sort * 2 + (query.descending ? 1 : 0)) * 3 + (int) text) * 2) + (counting ? 1 : 0);
    auto found = statements.find (key);
    if (found != statements.end())
        return found->second;

    std::string sql = counting ? "SELECT count(*) FROM sounds s" : std::string ("SELECT ") + soundRowColumns + " FROM sounds s";
    sql += filters;
    if (text == TextKind::trigram)
        sql += trigramMatch;
    else if (text == TextKind::shortText)
        sql += shortMatch;
    if (! counting)
    {
        sql += " ORDER BY ";
        sql += orderFor (query.sort, query.descending);
        sql += window;
    }
    return statements.emplace (key, db.prepare (sql.c_str())).first->second;
}

void Library::Search::bindFilters (sqlite::Statement& s, const SoundQuery& query, TextKind text, const juce::String& trimmed)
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
    if (text == TextKind::trigram)
        s.bind (6, quotedForFts (trimmed));
    else if (text == TextKind::shortText)
        s.bind (6, trimmed);
}

namespace
{
    struct TextOfQuery
    {
        juce::String trimmed;
        bool longEnoughForTrigrams = false;
        bool empty() const { return trimmed.isEmpty(); }
    };

    TextOfQuery textOf (const SoundQuery& query)
    {
        TextOfQuery t;
        t.trimmed = withoutLineBreaks (query.text).trim();
        t.longEnoughForTrigrams = t.trimmed.length() >= 3;
        return t;
    }
} // namespace

std::int64_t Library::Search::count (const SoundQuery& query)
{
    const auto t = textOf (query);
    const auto kind = t.empty() ? TextKind::none : t.longEnoughForTrigrams ? TextKind::trigram : TextKind::shortText;
    auto& s = statementFor (true, query, kind);
    bindFilters (s, query, kind, t.trimmed);
    const auto n = s.step() ? s.integer (0) : 0;
    s.reset();
    return n;
}

std::vector<SoundRow> Library::Search::rows (const SoundQuery& query, std::int64_t offset, int numRows)
{
    std::vector<SoundRow> found;
    if (numRows <= 0 || offset < 0)
        return found;

    const auto t = textOf (query);
    const auto kind = t.empty() ? TextKind::none : t.longEnoughForTrigrams ? TextKind::trigram : TextKind::shortText;
    auto& s = statementFor (false, query, kind);
    bindFilters (s, query, kind, t.trimmed);
    s.bind (7, numRows).bind (8, offset);
    found.reserve ((size_t) numRows);
    while (s.step())
        found.push_back (readSoundRow (s));
    s.reset();
    return found;
}

SoundPage Library::Search::page (const SoundQuery& query, std::int64_t offset, int numRows)
{
    SoundPage p;
    p.offset = offset;
    db.execute ("BEGIN");
    try
    {
        p.count = count (query);
        p.rows = rows (query, offset, numRows);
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
