// What the library's table shows for a search text, filters and an order: a small library whose
// every sound is known, and a table of cases.

#include "catalogue/VoiceMode.h"
#include "library/Library.h"
#include "library/LibraryFixtures.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::library;
using namespace lumo::test;

namespace
{
struct Sound
{
    const char* name;
    int category;
    int voiceMode;
    int wavetable1;
    int wavetable2;
    SourceKind source;
    TimeMs seen;
    const char* earlierName = nullptr;
};

// Categories: 2 Ambient, 4 Bass, 14 Pads, 16 Pianos. Wavetables: 0 "Construct set 1",
// 22 "Birds", 33 "Electric bass", 49 "Piano", 57 "Sawtooth", 60 "Sine", 71 "Violin".
const Sound sounds[] = {
    { "Fat \"Bass\"", 4, 0, 33, 0, SourceKind::bankFetch, 100 },
    { "100% Wet", 2, 1, 60, 57, SourceKind::file, 200 },
    { "100X Wet", 2, 0, 60, 60, SourceKind::file, 300 },
    { "snake_case pad", 14, 2, 22, 71, SourceKind::commit, 400 },   // hidden
    { "snakeXcase pad", 14, 3, 0, 0, SourceKind::addToLibrary, 500 },
    { "Glass*Bell", 16, 4, 49, 49, SourceKind::backup, 600, "Old Bell" }, // favourite
};

/** The library above, with its marks; ids by name. */
struct KnownLibrary
{
    KnownLibrary()
    {
        juce::Random random (11);
        for (const auto& s : sounds)
        {
            auto patch = randomPatch (random, s.earlierName != nullptr ? s.earlierName : s.name);
            const auto& mode = voiceModes()[(size_t) s.voiceMode];
            patch[4] = (Byte) mode.hypersaw;
            patch[5] = (Byte) mode.dual;
            patch[51] = (Byte) mode.dualFilter;
            patch[28] = (Byte) s.wavetable1;
            patch[44] = (Byte) s.wavetable2;
            patch[PatchRecord::categoryIndex] = (Byte) s.category;
            std::vector<PatchSighting> seen { PatchSighting::of (patch.data(), { s.source }, s.seen) };
            if (s.earlierName != nullptr)
                seen.push_back (PatchSighting::of (renamed (patch, s.name).data(), { s.source }, s.seen + 1));
            const auto added = library.add (seen);
            EXPECT_TRUE (added.result.wasOk());
            ids[s.name] = added.patches.front().sound;
        }
        library.setHidden ({ ids["snake_case pad"] }, true);
        library.setFavourite ({ ids["Glass*Bell"] }, true);
    }

    std::vector<juce::String> names (const SoundQuery& query, std::int64_t offset = 0, int rows = 100)
    {
        std::vector<juce::String> found;
        for (const auto& row : library.rows (query, offset, rows))
            found.push_back (row.name);
        return found;
    }

    TemporaryFolder temp;
    Library library { temp.file ("library.sqlite") };
    std::map<juce::String, SoundId> ids;
};

SoundQuery text (const char* t, bool includeHidden = false)
{
    SoundQuery q;
    q.text = juce::CharPointer_UTF8 (t);
    q.includeHidden = includeHidden;
    return q;
}

using Names = std::vector<juce::String>;
} // namespace

TEST (LibrarySearch, TextFindsNamesCategoriesVoiceModesAndWavetables)
{
    KnownLibrary k;
    struct Case
    {
        SoundQuery query;
        Names expected;
    };
    const Case cases[] = {
        { text (""), { "100% Wet", "100X Wet", "Fat \"Bass\"", "Glass*Bell", "snakeXcase pad" } },
        { text ("bass"), { "Fat \"Bass\"" } },                         // name, category, wavetable
        { text ("  BASS  "), { "Fat \"Bass\"" } },                     // case and spaces around
        { text ("\"Bass\""), { "Fat \"Bass\"" } },                     // quotes are text
        { text ("100%"), { "100% Wet" } },                             // % is no wildcard
        { text ("0%"), { "100% Wet" } },                               // ... in short texts neither
        { text ("%"), { "100% Wet" } },
        { text ("e_c", true), { "snake_case pad" } },                  // nor is _
        { text ("_", true), { "snake_case pad" } },
        { text ("s*B"), { "Glass*Bell" } },                            // nor * a prefix query
        { text ("old bell"), { "Glass*Bell" } },                       // an earlier name
        { text ("pianos"), { "Glass*Bell" } },                         // category
        { text ("piano"), { "Glass*Bell" } },                          // category and wavetable
        { text ("Dual Mode"), { "100% Wet", "Glass*Bell" } },          // voice modes 1 and 4
        { text ("dual filters"), {} },                                 // the sound with it is hidden
        { text ("dual filters", true), { "snake_case pad" } },
        { text ("violin", true), { "snake_case pad" } },               // oscillator group 2
        { text ("birds", true), { "snake_case pad" } },                // oscillator group 1
        { text ("sawtooth"), { "100% Wet" } },
        { text ("wet\nambient"), {} },                                 // never across two fields
        { text ("NEAR(x) OR y"), {} },                                 // FTS syntax is text
        { text ("\"-"), {} },
        { text ("Wet AND Fat"), {} },
        { text ("x"), { "100X Wet", "snakeXcase pad" } },              // one character
        { text ("hy"), { "Glass*Bell", "snakeXcase pad" } },           // two: "Hypersaw"
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (k.names (c.query), c.expected) << "search \"" << c.query.text << "\"";
        EXPECT_EQ (k.library.count (c.query), (std::int64_t) c.expected.size()) << "search \"" << c.query.text << "\"";
    }
}

TEST (LibrarySearch, FiltersNarrowTheTable)
{
    KnownLibrary k;
    struct Case
    {
        const char* what;
        SoundQuery query;
        Names expected;
    };
    const auto with = [] (auto change) {
        SoundQuery q;
        change (q);
        return q;
    };
    const Case cases[] = {
        { "favourites", with ([] (SoundQuery& q) { q.marks = MarkFilter::favourite; }), { "Glass*Bell" } },
        { "hidden", with ([] (SoundQuery& q) { q.marks = MarkFilter::hidden; }), { "snake_case pad" } },
        { "neither", with ([] (SoundQuery& q) { q.marks = MarkFilter::neither; }),
          { "100% Wet", "100X Wet", "Fat \"Bass\"", "snakeXcase pad" } },
        { "all", with ([] (SoundQuery& q) { q.includeHidden = true; }),
          { "100% Wet", "100X Wet", "Fat \"Bass\"", "Glass*Bell", "snake_case pad", "snakeXcase pad" } },
        { "category Ambient", with ([] (SoundQuery& q) { q.category = 2; }), { "100% Wet", "100X Wet" } },
        { "voice mode Wavetable", with ([] (SoundQuery& q) { q.voiceMode = 0; }), { "100X Wet", "Fat \"Bass\"" } },
        { "from files", with ([] (SoundQuery& q) { q.sourceKind = SourceKind::file; }), { "100% Wet", "100X Wet" } },
        { "from a backup", with ([] (SoundQuery& q) { q.sourceKind = SourceKind::backup; }), { "Glass*Bell" } },
        { "text and filter", with ([] (SoundQuery& q) { q.text = "wet"; q.voiceMode = 1; }), { "100% Wet" } },
        { "short text and filter", with ([] (SoundQuery& q) { q.text = "0"; q.category = 2; }), { "100% Wet", "100X Wet" } },
        { "favourite, hidden asked for", with ([] (SoundQuery& q) { q.marks = MarkFilter::favourite; q.includeHidden = true; }),
          { "Glass*Bell" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (k.names (c.query), c.expected) << c.what;
}

TEST (LibrarySearch, EveryColumnSortsBothWays)
{
    KnownLibrary k;
    struct Case
    {
        SortColumn column;
        Names ascending;
    };
    const Case cases[] = {
        { SortColumn::name, { "100% Wet", "100X Wet", "Fat \"Bass\"", "Glass*Bell", "snakeXcase pad" } },
        { SortColumn::category, { "100% Wet", "100X Wet", "Fat \"Bass\"", "snakeXcase pad", "Glass*Bell" } },
        { SortColumn::voiceMode, { "100X Wet", "Fat \"Bass\"", "100% Wet", "snakeXcase pad", "Glass*Bell" } },
        { SortColumn::wavetable1, { "snakeXcase pad", "Fat \"Bass\"", "Glass*Bell", "100% Wet", "100X Wet" } },
        { SortColumn::wavetable2, { "Fat \"Bass\"", "snakeXcase pad", "Glass*Bell", "100% Wet", "100X Wet" } },
        { SortColumn::firstSeen, { "Fat \"Bass\"", "100% Wet", "100X Wet", "snakeXcase pad", "Glass*Bell" } },
        { SortColumn::lastSource, { "Fat \"Bass\"", "100% Wet", "100X Wet", "snakeXcase pad", "Glass*Bell" } },
        { SortColumn::favourite, { "100% Wet", "100X Wet", "Fat \"Bass\"", "snakeXcase pad", "Glass*Bell" } },
    };
    for (const auto& c : cases)
    {
        SoundQuery q;
        q.sort = c.column;
        EXPECT_EQ (k.names (q), c.ascending) << "column " << (int) c.column;
        q.descending = true;
        EXPECT_EQ (k.names (q), Names (c.ascending.rbegin(), c.ascending.rend())) << "column " << (int) c.column << " descending";
    }
}

TEST (LibrarySearch, PagesGiveTheCountAndOneWindow)
{
    KnownLibrary k;
    SoundQuery q;
    q.sort = SortColumn::firstSeen;
    const auto page = k.library.page (q, 1, 2);
    EXPECT_EQ (page.count, 5);
    EXPECT_EQ (page.offset, 1);
    ASSERT_EQ (page.rows.size(), 2u);
    EXPECT_EQ (page.rows[0].name, "100% Wet");
    EXPECT_EQ (page.rows[1].name, "100X Wet");

    EXPECT_EQ (k.library.page (q, 4, 10).rows.size(), 1u);
    EXPECT_TRUE (k.library.page (q, 5, 10).rows.empty());
    EXPECT_EQ (k.library.page (q, 5, 10).count, 5);
}

TEST (LibrarySearch, RowsCarryTheWordsOfTheirValues)
{
    KnownLibrary k;
    const auto row = k.library.row (k.ids["Glass*Bell"]);
    ASSERT_TRUE (row);
    EXPECT_EQ (row->categoryName(), "Pianos");
    EXPECT_EQ (row->voiceModeName(), "Dual Mode Hypersaw (12-osc)");
    EXPECT_EQ (row->wavetable1Name(), "Piano");
    EXPECT_EQ (row->wavetable2Name(), "Piano");
    EXPECT_EQ (row->lastSourceKind, SourceKind::backup);
    EXPECT_TRUE (row->favourite);
}
