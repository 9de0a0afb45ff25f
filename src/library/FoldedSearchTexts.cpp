#include "library/FoldedSearchTexts.h"

#include "library/SoundIdentity.h"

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
    // A sound's words are its names and the words for its values, as the trigram index holds
    // them name by name; read in id order along the names' index, so nothing is sorted.
    auto rows = db.prepare ("SELECT n.sound_id, n.text, s.category, s.voice_mode, s.wavetable1, s.wavetable2"
                            " FROM names n JOIN sounds s ON s.id = n.sound_id ORDER BY n.sound_id");
    SoundId sound = 0;
    SoundTraits traits;
    juce::StringArray names;
    const auto finishSound = [&] {
        if (names.isEmpty())
            return;
        const auto entry = entryOf (foldedText (searchWords (traits, names)));
        append (sound, entry.names, entry.values);
        names.clearQuick();
    };
    while (rows.step())
    {
        if (rows.integer (0) != sound)
        {
            finishSound();
            sound = rows.integer (0);
            traits = { (int) rows.integer (2), (int) rows.integer (3), (int) rows.integer (4), (int) rows.integer (5) };
        }
        names.add (rows.text (1));
    }
    finishSound();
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

    // What each sound written gained, folded: a new sound's names and value words, or a known
    // sound's new names (a bare name: its value words are the ones the copy has).
    struct Gained
    {
        std::string names;
        bool hasValues = false;
        ValueWords values {};
    };
    std::map<SoundId, Gained> gained;
    for (const auto& [id, words] : changes.words)
    {
        const auto folded = foldedText (words);
        const auto entry = entryOf (folded);
        auto& g = gained[id];
        if (! g.names.empty())
            g.names += '\n';
        g.names.append (entry.names, 0, entry.names.size() - 1); // without its ending zero
        if (std::count (folded.begin(), folded.end(), '\n') >= valueWordLines)
        {
            g.hasValues = true;
            g.values = entry.values;
        }
    }
    const std::set<SoundId> removed (changes.removed.begin(), changes.removed.end());

    // Sounds added after every sound the copy holds (an import, a fetch): their texts go on
    // the end. Anything else is merged into a new block in id order.
    const bool onlyAppended = removed.empty() && (ids.empty() || gained.empty() || gained.begin()->first > ids.back());
    if (onlyAppended)
    {
        for (const auto& [id, g] : gained)
            append (id, g.names + '\0', g.values);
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
    auto next = gained.begin();
    auto takeNew = [&] (bool before, SoundId limit) {
        for (; next != gained.end() && (! before || next->first < limit); ++next)
            if (removed.count (next->first) == 0)
                append (next->first, next->second.names + '\0', next->second.values);
    };
    for (size_t row = 0; row < oldIds.size(); ++row)
    {
        const auto id = oldIds[row];
        takeNew (true, id);
        const bool grew = next != gained.end() && next->first == id;
        if (removed.count (id) == 0)
        {
            // The old names without their ending zero, then what the sound gained.
            const auto end = (row + 1 < oldStarts.size() ? oldStarts[row + 1] : oldBlock.size()) - 1;
            const auto old = std::string_view (oldBlock).substr (oldStarts[row], end - oldStarts[row]);
            if (grew)
            {
                std::string names (old);
                names += '\n';
                names += next->second.names;
                names += '\0';
                append (id, names, next->second.hasValues ? next->second.values : oldValues[row]);
            }
            else
            {
                append (id, std::string_view (oldBlock).substr (oldStarts[row], end + 1 - oldStarts[row]), oldValues[row]);
            }
        }
        if (grew)
            ++next;
    }
    takeNew (false, 0);
}

bool FoldedSearchTexts::isCurrentAt (std::int64_t libraryRevision) const
{
    std::lock_guard<std::mutex> hold (lock);
    return loaded && revision == libraryRevision;
}

void FoldedSearchTexts::prepare (sqlite::Database& db)
{
    std::lock_guard<std::mutex> hold (lock);
    loadIfStale (db);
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
