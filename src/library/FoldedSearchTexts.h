#pragma once

#include "library/LibraryTypes.h"
#include "library/Sqlite.h"
#include "library/WrittenChanges.h"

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

/** Every sound's search words, folded, in one block of memory: a search text too short for the
    trigram index is found here by one pass over the block, instead of a function call per row
    of the table. Loaded on first use, then kept in step with the writes of this process: the
    writing connection hands each committed transaction's new words and deleted sounds to
    followCommitted. A write by another process (or one that was not followed) leaves the
    copy at an older revision than the library's, and the next search loads it again.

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

    /** How many times the texts were read from a file (for tests). */
    int timesLoaded() const;

private:
    void loadIfStale (sqlite::Database& db);
    void appendText (SoundId id, std::string_view foldedWithEnd);

    mutable std::mutex lock;
    bool loaded = false;
    int loads = 0;
    std::int64_t revision = -1;
    /** The texts in ascending id order, each followed by a zero byte (which no search text holds). */
    std::string block;
    /** Where each sound's text starts in the block, in the order of `ids`. */
    std::vector<size_t> starts;
    std::vector<SoundId> ids;
};
} // namespace lumo::library
