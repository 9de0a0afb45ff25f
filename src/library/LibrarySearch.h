#pragma once

#include "library/FoldedSearchTexts.h"
#include "library/Library.h"
#include "library/SearchBookmarks.h"

#include <functional>

namespace lumo::library
{
/** The columns of a table row, for "SELECT ... FROM sounds s". */
extern const char* const soundRowColumns;

/** A row of the table from a statement whose first columns are soundRowColumns. */
SoundRow readSoundRow (const sqlite::Statement& statement);

/** The table's queries. Each combination of order and way of finding the rows has its own
    statement, put together from fixed pieces and prepared when first used; the filters are
    always bound values. A search text first becomes the set of sounds it matches: through the
    trigram index as one quoted FTS5 string when it has three characters or more, else (a
    trigram index cannot answer it) from the folded texts in memory. The statements then take
    the set as bound ids when it is small, or check each row against it through lumo_matched
    (see Way). A window of many rows is read along the order's index from the sort key of the
    nearest row whose place is known (SearchBookmarks), never by counting the rows before it. */
class Library::Search
{
public:
    Search (sqlite::Database& db, std::shared_ptr<FoldedSearchTexts> texts);
    ~Search();

    std::int64_t count (const SoundQuery& query);
    std::vector<SoundRow> rows (const SoundQuery& query, std::int64_t offset, int numRows);
    SoundPage page (const SoundQuery& query, std::int64_t offset, int numRows);
    /** Every matching sound's id, in the query's order. */
    std::vector<SoundId> ids (const SoundQuery& query);

private:
    /** The sounds the search text matches before the filters (ascending ids), and the largest
        id in the library, which tells a small set from a large one. */
    struct Plan
    {
        bool hasText = false;
        std::vector<SoundId> matches;
        std::int64_t largestId = 0;
    };

    Plan planFor (const SoundQuery& query);
    std::int64_t count (const SoundQuery& query, const Plan& plan);
    /** The window; `matching` is how many rows the query has when `matchingIsCount`, else at
        least as many. */
    std::vector<SoundRow> rows (const SoundQuery& query, const Plan& plan, std::int64_t matching, bool matchingIsCount,
                                std::int64_t offset, int numRows);
    sqlite::Statement& statement (const std::string& sql);
    std::int64_t integer (const char* sql);

    /** How the window's rows are found. */
    enum class Way
    {
        /** Few matches: each looked up by id, then sorted. */
        lookUpMatches,
        /** Many matches, few rows after the filters: found through the filters, then sorted. */
        scanAndSort,
        /** Many rows: along the order's index, checking each, until the window is full. */
        walkTheOrder
    };

    static Way wayFor (const Plan& plan, std::int64_t matching);
    /** "FROM ... WHERE ..." for the plan's text and the query's filters. */
    static std::string from (const SoundQuery& query, const Plan& plan, Way way);
    static void bind (sqlite::Statement& statement, const SoundQuery& query, const Plan& plan, Way way);

    /** Hands `take` the rows of the query's order (backwards when `backward`) that come after
        `after` (from the first when null), at most `limit` of them (every one when -1). */
    void walk (const SoundQuery& query, const Plan& plan, const SoundRow* after, bool backward, std::int64_t limit,
               const std::function<void (const sqlite::Statement&)>& take);
    /** The window from the nearest bookmark; `count` is -1 when not known. */
    std::vector<SoundRow> walkWindow (const SoundQuery& query, const Plan& plan, std::int64_t count, std::int64_t offset,
                                      int numRows);
    /** One pass along the whole order, leaving a bookmark every SearchBookmarks::spacing rows. */
    void bookmarkTheWholeOrder (const SoundQuery& query, const Plan& plan);

    sqlite::Database& db;
    std::map<std::string, sqlite::Statement> statements;
    std::shared_ptr<FoldedSearchTexts> texts;
    /** The current plan's matches, a byte per id, for lumo_matched. */
    std::vector<std::uint8_t> matchedFlags;
    SearchBookmarks bookmarks;
};

/** The text as an FTS5 string: in double quotes, each double quote doubled; whatever the user
    typed is then one string to look for, never query syntax. */
juce::String quotedForFts (const juce::String& text);
} // namespace lumo::library
