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

void FoldedSearchTexts::appendText (SoundId id, std::string_view foldedWithEnd)
{
    ids.push_back (id);
    starts.push_back (block.size());
    block.append (foldedWithEnd);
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
        ids.push_back (sound);
        starts.push_back (block.size());
        const auto words = searchWords (traits, names);
        const auto utf8 = words.toRawUTF8();
        appendFolded (block, (const unsigned char*) utf8, words.getNumBytesAsUTF8());
        block += '\0';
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

    // What each sound written gained, folded: a new sound's words, or a known sound's new
    // names, one per line.
    std::map<SoundId, std::string> gained;
    for (const auto& [id, words] : changes.words)
    {
        auto& text = gained[id];
        if (! text.empty())
            text += '\n';
        text += foldedText (words);
    }
    const std::set<SoundId> removed (changes.removed.begin(), changes.removed.end());

    // Sounds added after every sound the copy holds (an import, a fetch): their texts go on
    // the end. Anything else is merged into a new block in id order.
    const bool onlyAppended = removed.empty() && (ids.empty() || gained.empty() || gained.begin()->first > ids.back());
    if (onlyAppended)
    {
        for (const auto& [id, text] : gained)
            appendText (id, text + '\0');
        return;
    }

    const auto oldBlock = std::move (block);
    const auto oldStarts = std::move (starts);
    const auto oldIds = std::move (ids);
    block.clear();
    starts.clear();
    ids.clear();
    block.reserve (oldBlock.size());
    auto next = gained.begin();
    auto takeNew = [&] (bool before, SoundId limit) {
        for (; next != gained.end() && (! before || next->first < limit); ++next)
            if (removed.count (next->first) == 0)
                appendText (next->first, next->second + '\0');
    };
    for (size_t row = 0; row < oldIds.size(); ++row)
    {
        const auto id = oldIds[row];
        takeNew (true, id);
        const bool grew = next != gained.end() && next->first == id;
        if (removed.count (id) == 0)
        {
            // The old text without its ending zero, then what it gained.
            const auto end = (row + 1 < oldStarts.size() ? oldStarts[row + 1] : oldBlock.size()) - 1;
            const auto old = std::string_view (oldBlock).substr (oldStarts[row], end - oldStarts[row]);
            appendText (id, old);
            if (grew)
            {
                block += '\n';
                block += next->second;
            }
            block += '\0';
        }
        if (grew)
            ++next;
    }
    takeNew (false, 0);
}

int FoldedSearchTexts::timesLoaded() const
{
    std::lock_guard<std::mutex> hold (lock);
    return loads;
}

std::vector<SoundId> FoldedSearchTexts::soundsContaining (sqlite::Database& db, const std::string& foldedPart)
{
    std::lock_guard<std::mutex> hold (lock);
    loadIfStale (db);
    std::vector<SoundId> found;
    if (foldedPart.empty() || foldedPart.find ('\0') != std::string::npos)
        return found;

    const std::string_view all (block);
    for (auto at = all.find (foldedPart); at != std::string_view::npos;)
    {
        // The text the match is in; the search goes on from the next one.
        const auto row = (size_t) (std::upper_bound (starts.begin(), starts.end(), at) - starts.begin()) - 1;
        found.push_back (ids[row]);
        if (row + 1 == starts.size())
            break;
        at = all.find (foldedPart, starts[row + 1]);
    }
    return found;
}
} // namespace lumo::library
