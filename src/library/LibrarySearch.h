#pragma once

#include "library/Library.h"

namespace lumo::library
{
/** The columns of a table row, for "SELECT ... FROM sounds s". */
extern const char* const soundRowColumns;

/** A row of the table from a statement whose first columns are soundRowColumns. */
SoundRow readSoundRow (const sqlite::Statement& statement);

/** The table's queries. Each combination of order, kind of search text and way of finding the
    rows has its own statement, put together from fixed pieces and prepared when first used;
    the search text and the filters are always bound values. Search texts of three characters
    or more go through the trigram index as one quoted FTS5 string; shorter ones are matched
    by a scan (a trigram index cannot answer them) with lumo_contains. */
class Library::Search
{
public:
    explicit Search (sqlite::Database& db);
    ~Search();

    std::int64_t count (const SoundQuery& query);
    std::vector<SoundRow> rows (const SoundQuery& query, std::int64_t offset, int numRows);
    SoundPage page (const SoundQuery& query, std::int64_t offset, int numRows);

private:
    enum class TextKind
    {
        none,
        trigram,
        shortText
    };

    /** How to answer one query: the kind of text, its bound form, how many sounds it matches
        before the filters, and whether to walk the order's index (many matches) rather than
        look up each match and sort (few). */
    struct Plan
    {
        TextKind kind = TextKind::none;
        juce::String text;
        std::int64_t matches = 0;
        bool walkTheOrder = true;
    };

    Plan planFor (const SoundQuery& query);
    std::int64_t count (const SoundQuery& query, const Plan& plan);
    std::vector<SoundRow> rows (const SoundQuery& query, const Plan& plan, std::int64_t offset, int numRows);
    sqlite::Statement& statement (const std::string& sql);
    void bindFilters (sqlite::Statement& statement, const SoundQuery& query, const Plan& plan);

    sqlite::Database& db;
    std::map<std::string, sqlite::Statement> statements;
};

/** The text as an FTS5 string: in double quotes, each double quote doubled; whatever the user
    typed is then one string to look for, never query syntax. */
juce::String quotedForFts (const juce::String& text);

/** Registers lumo_contains (text, part): 1 when the text holds the part, ignoring case. */
void registerTextFunctions (sqlite::Database& db);
} // namespace lumo::library
