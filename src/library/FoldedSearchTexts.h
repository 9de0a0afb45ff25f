#pragma once

#include "library/LibraryTypes.h"
#include "library/Sqlite.h"

#include <string>
#include <vector>

namespace lumo::library
{
/** Text lower-cased a code point at a time (the way a search ignores case), as UTF-8. Folding
    both sides first makes "contains, case ignored" a plain byte search. */
std::string foldedText (const unsigned char* text, size_t size);
std::string foldedText (const juce::String& text);

/** Every sound's search words, folded, in one block of memory: a search text too short for the
    trigram index is found here by one pass over the block, instead of a function call per row
    of the table. One connection's copy, made again when the library's revision moves (a write
    by any connection or process raises it); its owner uses it from one thread at a time. */
class FoldedSearchTexts
{
public:
    /** The ids (ascending) of the sounds whose words hold `foldedPart`; reads the texts from
        `db` first when they are out of date. The revision is read before the texts, so that a
        write landing in between can only make the copy look older than it is. */
    std::vector<SoundId> soundsContaining (sqlite::Database& db, const std::string& foldedPart);

private:
    void loadIfStale (sqlite::Database& db);

    bool loaded = false;
    std::int64_t revision = -1;
    /** The texts, each followed by a zero byte (which no search text holds). */
    std::string block;
    /** Where each sound's text starts in the block, in the order of `ids`. */
    std::vector<size_t> starts;
    std::vector<SoundId> ids;
};
} // namespace lumo::library
