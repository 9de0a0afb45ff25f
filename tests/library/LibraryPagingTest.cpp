// Windows of the table anywhere in a library of a few thousand sounds whose sort keys tie often
// (names equal but for case, or equal; few categories; sounds seen in the same millisecond):
// read in order, backwards from the end, or by jumps, the windows give exactly the rows of the
// whole order, for every order both ways, with and without a search text and filters.

#include "library/Library.h"
#include "library/LibraryFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

using namespace lumo;
using namespace lumo::library;
using namespace lumo::test;

namespace
{
// Three thousand sightings go in, one per loop turn; with first-seen times of 1000 + i / 10, every
// ten of them share a millisecond.
constexpr int librarySize = 3000;

// Builds a library file in a temporary folder whose sort keys tie often: ten stems cycle, every
// third sound keeps its bare stem, categories take only four values, and ten sounds share each
// first-seen time. It then marks sounds by id: multiples of 5 become favourites; of the rest, only
// multiples of 11 become hidden. For example, id 55 is a favourite and not hidden, id 22 is
// hidden, and id 7 has no mark.
struct TiedLibrary
{
    TiedLibrary()
    {
        // The stems include names equal but for case, quotes, percent signs, underscores and a
        // stem starting with bytes outside ASCII, so that both the name order and text matching
        // meet every such case.
        static const char* const stems[] = { "pad",        "PAD",      "Pad",       "Bass \"Sub\"", "bass \"sub\"",
                                             "100% Wet",   "snake_case", "Zed",     "\xC3\x89" "clair", "a_b%c" };
        // A fixed seed makes the random patches the same on every run, so a failure can be
        // repeated.
        juce::Random random (61);
        std::vector<PatchSighting> sightings;
        for (int i = 0; i < librarySize; ++i)
        {
            const auto stem = juce::String (juce::CharPointer_UTF8 (stems[i % (int) std::size (stems)]));
            // A worked example: i = 10 takes stems[0] "pad", and since 10 % 3 is 1 it gets " 3"
            // (10 % 7), giving "pad 3"; i = 0 and i = 3 keep the bare stems "pad" and "Bass
            // \"Sub\"".
            auto patch = randomPatch (random, i % 3 == 0 ? stem : stem + " " + juce::String (i % 7));
            // The precedence is (i % 4) * 3, giving categories 0, 3, 6 and 9; i = 5 gets 3.
            // Category 6 means i % 4 == 2, so i is even and every category 6 sound also comes from
            // a file.
            patch[PatchRecord::categoryIndex] = (Byte) (i % 4 * 3);
            const PatchSource source { i % 2 == 0 ? SourceKind::file : SourceKind::bankFetch, i % 26, i % 128, {} };
            // The first-seen time runs from 1000 (i = 0 to 9) to 1299 (i = 2999).
            sightings.push_back (PatchSighting::of (patch.data(), source, 1000 + i / 10));
        }
        const auto added = library.add (sightings);
        EXPECT_TRUE (added.result.wasOk());
        std::vector<SoundId> favourites, hidden;
        // Each added sound goes either into favourites (id divisible by 5) or into the hidden
        // candidates; the next line keeps only the candidates divisible by 11.
        for (const auto& p : added.patches)
            (p.sound % 5 == 0 ? favourites : hidden).push_back (p.sound);
        hidden.erase (std::remove_if (hidden.begin(), hidden.end(), [] (SoundId id) { return id % 11 != 0; }), hidden.end());
        library.setFavourite (favourites, true);
        library.setHidden (hidden, true);
    }

    juce::File file() const { return temp.file ("library.sqlite"); }

    TemporaryFolder temp;
    // This must stay declared after temp: members are built in declaration order, and file() reads
    // temp.
    Library library { file() };
};

/** Compares names as the table sorts them: bytes, ASCII letters without case. */
int compareNames (const juce::String& a, const juce::String& b)
{
    // Walks the raw UTF-8 bytes, folding only A to Z to lower case, and stops at the first
    // difference or at the shared terminating zero. For example, "PAD 1" against "pad 3" compares
    // equal until '1' against '3' and returns -2. "pad" against "pad 3" compares 0 against ' ' and
    // returns -32, so a prefix sorts first. Bytes above 127 compare unsigned, so they come after
    // all ASCII.
    const auto* x = a.toRawUTF8();
    const auto* y = b.toRawUTF8();
    for (;; ++x, ++y)
    {
        const auto cx = (unsigned char) (*x >= 'A' && *x <= 'Z' ? *x + 32 : *x);
        const auto cy = (unsigned char) (*y >= 'A' && *y <= 'Z' ? *y + 32 : *y);
        if (cx != cy || cx == 0)
            return (int) cx - (int) cy;
    }
}

/** Whether `b` comes strictly after `a` in the query's order. */
bool comesAfter (const SoundRow& a, const SoundRow& b, const SoundQuery& q)
{
    // The leading key for the sort column. For the name column it is the constant 0, so the name
    // decides.
    const auto lead = [&q] (const SoundRow& r) -> std::int64_t {
        switch (q.sort)
        {
            case SortColumn::name: return 0;
            case SortColumn::category: return r.category;
            case SortColumn::voiceMode: return r.voiceMode;
            case SortColumn::wavetable1: return r.wavetable1;
            case SortColumn::wavetable2: return r.wavetable2;
            case SortColumn::firstSeen: return r.firstSeen;
            case SortColumn::lastSource: return r.lastSourceTime;
            case SortColumn::favourite: return r.favourite ? 1 : 0;
        }
        return 0;
    };
    // For first-seen and last-source orders, ties go straight to the id. For every other column
    // they go to the name first and then to the id. For example, two category 3 rows named "pad"
    // and "PAD" compare equal by name and are ordered by id.
    const bool byName = q.sort != SortColumn::firstSeen && q.sort != SortColumn::lastSource;
    int order = lead (a) < lead (b) ? -1 : lead (a) > lead (b) ? 1 : 0;
    if (order == 0 && byName)
        order = compareNames (a.name, b.name);
    if (order == 0)
        order = a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
    // Descending flips the whole key, including the id tie-break. Equal rows give false, so a row
    // read twice fails the check.
    return q.descending ? order > 0 : order < 0;
}

std::vector<SoundId> idsOf (const std::vector<SoundRow>& rows)
{
    std::vector<SoundId> ids;
    for (const auto& r : rows)
        ids.push_back (r.id);
    return ids;
}

struct Query
{
    const char* what;
    SoundQuery query;
};

// Six searches: no text, each filter kind, a one-letter text, a text many names contain, and a
// rare one.
std::vector<Query> queries()
{
    std::vector<Query> all;
    const auto add = [&all] (const char* what, const char* text, std::function<void (SoundQuery&)> change = {}) {
        SoundQuery q;
        q.text = juce::CharPointer_UTF8 (text);
        if (change)
            change (q);
        all.push_back ({ what, q });
    };
    add ("everything", "");
    add ("favourites", "", [] (SoundQuery& q) { q.marks = MarkFilter::favourite; });
    add ("one category from files, hidden too", "", [] (SoundQuery& q) {
        q.category = 6;
        q.sourceKind = SourceKind::file;
        q.includeHidden = true;
    });
    add ("a short text", "a");
    add ("a long text", "pad");
    add ("a rare text, looked up", "zed 3");
    return all;
}
} // namespace

TEST (LibraryPaging, WindowsAnywhereGiveTheWholeOrderForEveryColumnBothWays)
{
    TiedLibrary tied;
    // The loop casts every integer from 0 to favourite to a column, so it reaches each column only
    // while those enumerators stay contiguous from 0.
    for (const auto& [what, base] : queries())
        for (int column = 0; column <= (int) SortColumn::favourite; ++column)
            for (bool descending : { false, true })
            {
                auto q = base;
                q.sort = (SortColumn) column;
                q.descending = descending;
                const auto label = juce::String (what) + ", column " + juce::String (column) + (descending ? " descending" : "");
                SCOPED_TRACE (label.toStdString());

                // In order, a window after another, as a user scrolls down.
                std::vector<SoundRow> all;
                // Starting at -1 makes the assertion below fail if no page ever sets the count.
                std::int64_t count = -1;
                {
                    // Each reading pattern gets its own connection, so nothing one pass leaves in
                    // a reader can serve another.
                    Library reader (tied.file());
                    for (std::int64_t offset = 0;; offset += 250)
                    {
                        const auto page = reader.page (q, offset, 250);
                        count = page.count;
                        all.insert (all.end(), page.rows.begin(), page.rows.end());
                        // A short page ends the scroll. When the count is a multiple of 250, the
                        // final call returns no rows and also ends it.
                        if (page.rows.size() < 250)
                            break;
                    }
                }
                ASSERT_EQ ((std::int64_t) all.size(), count);
                // Each search must match more than ten sounds, so an empty or tiny result cannot
                // pass vacuously.
                ASSERT_GT (count, 10);
                for (size_t i = 1; i < all.size(); ++i)
                    ASSERT_TRUE (comesAfter (all[i - 1], all[i], q)) << "rows " << i - 1 << " and " << i;
                const auto ids = idsOf (all);

                // Backwards from the end, as a user scrolls up from the bottom.
                {
                    Library reader (tied.file());
                    std::vector<SoundId> backwards;
                    // Windows run from the end towards the start, each prepended. With a count of
                    // 610 they are [360, 610), [110, 360) and [0, 110).
                    for (auto end = count; end > 0; end -= 250)
                    {
                        const auto start = std::max<std::int64_t> (0, end - 250);
                        const auto window = idsOf (reader.page (q, start, (int) (end - start)).rows);
                        backwards.insert (backwards.begin(), window.begin(), window.end());
                    }
                    EXPECT_EQ (backwards, ids);
                }

                // Jumps, as a user drags the scroll bar: far from every row read so far, then near.
                {
                    Library reader (tied.file());
                    // The offsets jump far first and then land near rows already read. Any offset
                    // outside [0, count) is skipped, and the last window is clamped to the count,
                    // so count - 3 yields three rows.
                    for (auto offset : { count / 2, (std::int64_t) 7, count - 3, count / 3, count / 2 + 101, count / 2 - 60 })
                    {
                        if (offset < 0 || offset >= count)
                            continue;
                        const auto window = idsOf (reader.page (q, offset, 40).rows);
                        const auto end = std::min<std::int64_t> (offset + 40, count);
                        EXPECT_EQ (window, std::vector<SoundId> (ids.begin() + offset, ids.begin() + end)) << "at " << offset;
                    }
                }
            }
}

TEST (LibraryPaging, RowsWithoutTheirCountAddUpToTheCountForEmptySearchesWithAndWithoutFilters)
{
    // The command line lists a search window by window without asking for pages.
    TiedLibrary tied;
    // For each search, rows() is called window by window without a count. The windows must add up
    // to count() and never repeat an id.
    for (const auto& [what, q] : queries())
    {
        Library reader (tied.file());
        std::vector<SoundId> listed;
        std::set<SoundId> distinct;
        for (std::int64_t offset = 0;; offset += 500)
        {
            const auto rows = reader.rows (q, offset, 500);
            for (const auto& r : rows)
            {
                listed.push_back (r.id);
                distinct.insert (r.id);
            }
            if (rows.size() < 500)
                break;
        }
        EXPECT_EQ ((std::int64_t) listed.size(), reader.count (q)) << what;
        EXPECT_EQ (distinct.size(), listed.size()) << what;
    }
}

TEST (LibraryPaging, AWindowReadAfterAChangeShowsTheChangedOrder)
{
    // Bookmarks left by earlier windows must not outlive the order they were taken from.
    TiedLibrary tied;
    // With first-seen order, the 100 deleted rows all precede offset 1500, so every later row
    // moves up by exactly 100 and the window at 1400 must hold the rows that were at 1500.
    SoundQuery q;
    q.sort = SortColumn::firstSeen;
    const auto before = tied.library.page (q, 1500, 40);
    ASSERT_EQ (before.rows.size(), 40u);

    std::vector<SoundId> early;
    for (const auto& r : tied.library.page (q, 0, 100).rows)
        early.push_back (r.id);
    ASSERT_TRUE (tied.library.deleteSounds (early).wasOk());

    const auto after = tied.library.page (q, 1400, 40);
    EXPECT_EQ (after.count, before.count - 100);
    EXPECT_EQ (idsOf (after.rows), idsOf (before.rows));
}
