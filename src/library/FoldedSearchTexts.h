#pragma once

#include "library/LibraryTypes.h"
#include "library/Sqlite.h"
#include "library/WrittenChanges.h"

#include <array>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace lumo::library
{
/** Text lower-cased a code point at a time (the way a search ignores case), as UTF-8. Folding
    both sides first makes "contains, case ignored" a plain byte search. */
std::string foldedText (const unsigned char* text, size_t size);
std::string foldedText (const juce::String& text);

/** Every sound's search words, folded, in memory: a search text too short for the trigram index
    is found here by one pass over a block of every sound's names, instead of a function call per
    row of the table. The words for a sound's values (its category, voice mode and wavetables:
    the last valueWordLines lines of searchWords) come from short tables, so each is kept once
    and a sound holds only their numbers. Loaded on first use, then kept in step with the writes
    of this process: the writing connection hands each committed transaction's new words and
    deleted sounds to followCommitted. A write by another process (or one that was not
    followed) leaves the copy at an older revision than the library's, and the next search
    loads it again.

    Shared by the connections of one process; every member may be called from any thread. */
class FoldedSearchTexts
{
public:
    /** The ids (ascending) of the sounds whose words hold `foldedPart`; reads the texts from
        `db` first when they are out of date. The revision is read before the texts, so that a
        write landing in between can only make the copy look older than it is. */
    std::vector<SoundId> soundsContaining (sqlite::Database& db, const std::string& foldedPart);

    /** A write transaction that raised the revision to `newRevision` has committed these
        changes: a copy made at the revision before takes them and is current again. */
    void followCommitted (const WrittenChanges& changes, std::int64_t newRevision);

    /** Whether the copy is loaded and holds the library as it is at `libraryRevision`: then a
        search of any length is answered here, in one pass over memory, which beats the trigram
        index once the library is large; else the index answers texts of three characters or
        more, and only shorter ones load the copy. */
    bool isCurrentAt (std::int64_t libraryRevision) const;

    /** Loads the copy when it is not current (the window does this once the library opens, so
        that its first keystroke finds the copy there). */
    void prepare (sqlite::Database& db);

    /** How many times the texts were read from a file (for tests). */
    int timesLoaded() const;

    /** Bytes the copy holds (for the benchmarks). */
    size_t memoryUsed() const;

private:
    using ValueWords = std::array<std::uint32_t, valueWordLines>;

    /** A sound's words, folded, as the copy keeps them: its names, one per line, with the
        ending zero byte, and the numbers of its value words. */
    struct Entry
    {
        std::string names;
        ValueWords values {};
    };

    void loadIfStale (sqlite::Database& db);
    Entry entryOf (const std::string& foldedWords);
    void append (SoundId id, std::string_view foldedNamesWithEnd, const ValueWords& values);

    mutable std::mutex lock;
    bool loaded = false;
    int loads = 0;
    std::int64_t revision = -1;
    /** The names in ascending id order, each sound's followed by a zero byte (which no search
        text holds). */
    std::string block;
    /** Where each sound's names start in the block, in the order of `ids`. */
    std::vector<size_t> starts;
    std::vector<SoundId> ids;
    std::vector<ValueWords> values;
    /** Every value word met, folded, once each; `values` holds indices into it. */
    std::vector<std::string> valueWords;
    std::map<std::string, std::uint32_t> valueWordIndex;
};
} // namespace lumo::library
