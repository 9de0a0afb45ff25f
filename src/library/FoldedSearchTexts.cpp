#include "library/FoldedSearchTexts.h"

#include <algorithm>
#include <map>
#include <set>
#include <cstring>
#include <string_view>

namespace lumo::library
{
namespace
{
    /** The next code point of UTF-8 text, lower-cased; advances `p`. A stray byte stands for
        itself, so that text that is not valid UTF-8 still folds the same way every time. */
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

    void appendUtf8 (std::string& out, juce::juce_wchar c)
    {
        const auto u = (std::uint32_t) c;
        if (u < 0x80)
            out += (char) u;
        else if (u < 0x800)
        {
            out += (char) (0xC0 | (u >> 6));
            out += (char) (0x80 | (u & 0x3F));
        }
        else if (u < 0x10000)
        {
            out += (char) (0xE0 | (u >> 12));
            out += (char) (0x80 | ((u >> 6) & 0x3F));
            out += (char) (0x80 | (u & 0x3F));
        }
        else
        {
            out += (char) (0xF0 | ((u >> 18) & 0x07));
            out += (char) (0x80 | ((u >> 12) & 0x3F));
            out += (char) (0x80 | ((u >> 6) & 0x3F));
            out += (char) (0x80 | (u & 0x3F));
        }
    }

    void appendFolded (std::string& out, const unsigned char* text, size_t size)
    {
        for (const auto* end = text + size; text < end;)
            appendUtf8 (out, nextFolded (text, end));
    }
} // namespace

std::string foldedText (const unsigned char* text, size_t size)
{
    std::string out;
    out.reserve (size);
    appendFolded (out, text, size);
    return out;
}

std::string foldedText (const juce::String& text)
{
    const auto utf8 = text.toRawUTF8();
    return foldedText ((const unsigned char*) utf8, std::strlen (utf8));
}

FoldedSearchTexts::Entry FoldedSearchTexts::entryOf (const std::string& folded)
{
    // Lines: the names, then the value words (fewer lines than that: names only).
    std::vector<std::string_view> lines;
    for (size_t from = 0;;)
    {
        const auto end = folded.find ('\n', from);
        lines.push_back (std::string_view (folded).substr (from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos)
            break;
        from = end + 1;
    }
    Entry entry;
    const auto names = lines.size() > (size_t) valueWordLines ? lines.size() - valueWordLines : lines.size();
    for (size_t i = 0; i < names; ++i)
    {
        if (i > 0)
            entry.names += '\n';
        entry.names.append (lines[i]);
    }
    entry.names += '\0';
    const auto numberOf = [this] (const std::string& word) {
        auto found = valueWordIndex.find (word);
        if (found == valueWordIndex.end())
        {
            found = valueWordIndex.emplace (word, (std::uint32_t) valueWords.size()).first;
            valueWords.push_back (word);
        }
        return found->second;
    };
    // Lines missing (words written otherwise) stand for the empty word, which nothing matches.
    for (size_t i = 0; i < (size_t) valueWordLines; ++i)
        entry.values[i] = numberOf (names + i < lines.size() ? std::string (lines[names + i]) : std::string());
    return entry;
}

void FoldedSearchTexts::append (SoundId id, std::string_view foldedNamesWithEnd, const ValueWords& words)
{
    ids.push_back (id);
    starts.push_back (block.size());
    block.append (foldedNamesWithEnd);
    values.push_back (words);
}

void FoldedSearchTexts::loadIfStale (sqlite::Database& db)
{
    const auto current = db.queryInteger ("SELECT revision FROM library_state");
    if (loaded && current == revision)
        return;

    loaded = false;
    block.clear();
    starts.clear();
    ids.clear();
    values.clear();
    auto rows = db.prepare ("SELECT rowid, words FROM sound_text ORDER BY rowid");
    std::string folded;
    while (rows.step())
    {
        folded.clear();
        appendFolded (folded, rows.blob (1), (size_t) rows.blobSize (1));
        const auto entry = entryOf (folded);
        append (rows.integer (0), entry.names, entry.values);
    }
    block.shrink_to_fit();
    starts.shrink_to_fit();
    ids.shrink_to_fit();
    values.shrink_to_fit();
    revision = current;
    loaded = true;
    ++loads;
}

void FoldedSearchTexts::followCommitted (const WrittenChanges& changes, std::int64_t newRevision)
{
    std::lock_guard<std::mutex> hold (lock);
    // A copy that missed a write (or was never made) is left to load again when next used.
    if (! loaded || revision != newRevision - 1)
        return;
    revision = newRevision;
    if (changes.words.empty() && changes.removed.empty())
        return;

    // The newest words of each sound written, folded.
    std::map<SoundId, Entry> written;
    for (const auto& [id, words] : changes.words)
        written[id] = entryOf (foldedText (words));
    const std::set<SoundId> removed (changes.removed.begin(), changes.removed.end());

    // Sounds added after every sound the copy holds (an import, a fetch): their texts go on
    // the end. Anything else is merged into a new block in id order.
    const bool onlyAppended = removed.empty() && (ids.empty() || written.empty() || written.begin()->first > ids.back());
    if (onlyAppended)
    {
        for (const auto& [id, entry] : written)
            append (id, entry.names, entry.values);
        return;
    }

    const auto oldBlock = std::move (block);
    const auto oldStarts = std::move (starts);
    const auto oldIds = std::move (ids);
    const auto oldValues = std::move (values);
    block.clear();
    starts.clear();
    ids.clear();
    values.clear();
    block.reserve (oldBlock.size());
    auto next = written.begin();
    auto takeWritten = [&] (bool before, SoundId limit) {
        for (; next != written.end() && (! before || next->first < limit); ++next)
            if (removed.count (next->first) == 0)
                append (next->first, next->second.names, next->second.values);
    };
    for (size_t row = 0; row < oldIds.size(); ++row)
    {
        const auto id = oldIds[row];
        takeWritten (true, id);
        const bool rewritten = next != written.end() && next->first == id;
        if (removed.count (id) == 0)
        {
            const auto end = row + 1 < oldStarts.size() ? oldStarts[row + 1] : oldBlock.size();
            if (rewritten)
                append (id, next->second.names, next->second.values);
            else
                append (id, std::string_view (oldBlock).substr (oldStarts[row], end - oldStarts[row]), oldValues[row]);
        }
        if (rewritten)
            ++next;
    }
    takeWritten (false, 0);
}

int FoldedSearchTexts::timesLoaded() const
{
    std::lock_guard<std::mutex> hold (lock);
    return loads;
}

size_t FoldedSearchTexts::memoryUsed() const
{
    std::lock_guard<std::mutex> hold (lock);
    size_t words = 0;
    for (const auto& w : valueWords)
        words += w.capacity() + sizeof (w);
    return block.capacity() + starts.capacity() * sizeof (size_t) + ids.capacity() * sizeof (SoundId)
           + values.capacity() * sizeof (ValueWords) + words;
}

std::vector<SoundId> FoldedSearchTexts::soundsContaining (sqlite::Database& db, const std::string& foldedPart)
{
    std::lock_guard<std::mutex> hold (lock);
    loadIfStale (db);
    std::vector<SoundId> found;
    if (foldedPart.empty() || foldedPart.find ('\0') != std::string::npos || foldedPart.find ('\n') != std::string::npos)
        return found;

    // The value words that hold it, then each sound whose names hold it or that has one of them.
    std::vector<std::uint8_t> wordMatches (valueWords.size(), 0);
    for (size_t w = 0; w < valueWords.size(); ++w)
        wordMatches[w] = valueWords[w].find (foldedPart) != std::string::npos ? 1 : 0;
    std::vector<std::uint8_t> rowMatches (ids.size(), 0);
    const std::string_view all (block);
    for (auto at = all.find (foldedPart); at != std::string_view::npos;)
    {
        // The names the match is in; the search goes on from the next sound's.
        const auto row = (size_t) (std::upper_bound (starts.begin(), starts.end(), at) - starts.begin()) - 1;
        rowMatches[row] = 1;
        if (row + 1 == starts.size())
            break;
        at = all.find (foldedPart, starts[row + 1]);
    }
    for (size_t row = 0; row < ids.size(); ++row)
    {
        const auto& v = values[row];
        if (rowMatches[row] != 0 || std::any_of (v.begin(), v.end(), [&] (std::uint32_t w) { return wordMatches[w] != 0; }))
            found.push_back (ids[row]);
    }
    return found;
}
} // namespace lumo::library
