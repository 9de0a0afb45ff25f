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
// One known sound. When earlierName is set, the sound is first seen under that name and renamed a
// millisecond later.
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
    // A fixed seed keeps the random patch bytes stable. Each sound's voice mode flags, both
    // wavetables and its category are then written over them.
    KnownLibrary()
    {
        juce::Random random (11);
        for (const auto& s : sounds)
        {
            auto patch = randomPatch (random, s.earlierName != nullptr ? s.earlierName : s.name);
            const auto& mode = voiceModes()[(size_t) s.voiceMode];
            // Bytes 4, 5 and 51 take the hypersaw, dual and dual-filter flags of the voice mode's
            // table entry.
            patch[4] = (Byte) mode.hypersaw;
            patch[5] = (Byte) mode.dual;
            patch[51] = (Byte) mode.dualFilter;
            patch[28] = (Byte) s.wavetable1;
            patch[44] = (Byte) s.wavetable2;
            patch[PatchRecord::categoryIndex] = (Byte) s.category;
            // Both sightings go in one add call. The id stored by name is that of the first added
            // patch.
            std::vector<PatchSighting> seen { PatchSighting::of (patch.data(), { s.source }, s.seen) };
            if (s.earlierName != nullptr)
                seen.push_back (PatchSighting::of (renamed (patch, s.name).data(), { s.source }, s.seen + 1));
            const auto added = library.add (seen);
            EXPECT_TRUE (added.result.wasOk());
            ids[s.name] = added.patches.front().sound;
        }
        // One hidden and one favourite sound, so default searches leave out "snake_case pad" and
        // mark filters have one sound each.
        library.setHidden ({ ids["snake_case pad"] }, true);
        library.setFavourite ({ ids["Glass*Bell"] }, true);
    }

    // The default of 100 rows exceeds the six sounds, so a single call returns the whole result.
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

// Builds a query from UTF-8 text and, optionally, includes hidden sounds. Every other field keeps
// its default.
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
    // Expected names follow the default ascending name order with ASCII case folded. "100% Wet"
    // precedes "100X Wet" because '%' is byte 0x25 and 'x' is 0x78. Hidden sounds appear only
    // where text() is given true.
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

    // Each case checks that the listed rows and count() agree, so a search cannot list one set and
    // count another.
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
    // Builds a default query and applies one change to it, so each case states only what it
    // filters on.
    const auto with = [] (auto change) {
        SoundQuery q;
        change (q);
        return q;
    };
    // Each case narrows the unfiltered, name-ordered table. Hidden "snake_case pad" shows only
    // under the hidden mark or includeHidden, and the favourite mark with includeHidden still
    // yields just the favourite.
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
    // Ties fall back to name. In the category order, Ambient's two sounds come first by name, then
    // Bass, Pads and Pianos. In the wavetable2 order, "Fat \"Bass\"" and "snakeXcase pad" both
    // have 0 and sort by name. Since descending must be the exact reverse, the tie-breaks reverse
    // too.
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
    // In first-seen order, offset 1 with two rows gives the second and third sounds. Offset 4
    // leaves one row, and offset 5 gives none but still reports the count of five visible sounds.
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

TEST (LibrarySearch, WindowsOfRowsAddUpToTheCount)
{
    // As the command line lists a search: rows() window after window, each a separate call.
    // A search without text once ended after the first window.
    KnownLibrary k;
    SoundQuery everything;
    SoundQuery hiddenToo;
    hiddenToo.includeHidden = true;
    SoundQuery wetByFirstSeen;
    wetByFirstSeen.category = 2;
    wetByFirstSeen.sort = SortColumn::firstSeen;
    SoundQuery notFavourites;
    notFavourites.marks = MarkFilter::neither;
    notFavourites.descending = true;
    SoundQuery fromFiles = text ("wet");
    fromFiles.sourceKind = SourceKind::file;
    const std::pair<const char*, SoundQuery> cases[] = {
        { "no text", everything },       { "no text, hidden too", hiddenToo }, { "a filter, no text", wetByFirstSeen },
        { "marks, no text", notFavourites }, { "long text", text ("wet") },       { "short text", text ("a") },
        { "text and a filter", fromFiles },
    };
    for (const auto& [what, query] : cases)
    {
        const auto count = k.library.count (query);
        EXPECT_GT (count, 1) << what << ": the case shows nothing";
        std::vector<juce::String> windowed;
        // The loop runs one window past the last row, and that extra window must be empty for the
        // total to match.
        for (std::int64_t offset = 0; offset < count + 2; offset += 2)
            for (const auto& row : k.library.rows (query, offset, 2))
                windowed.push_back (row.name);
        EXPECT_EQ ((std::int64_t) windowed.size(), count) << what;
        EXPECT_EQ (windowed, k.names (query)) << what;
    }
}

TEST (LibrarySearch, RowsCarryTheWordsOfTheirValues)
{
    KnownLibrary k;
    // Glass*Bell has voice mode 4, wavetables 49 and 49, and category 16, and was last seen from a
    // backup.
    const auto row = k.library.row (k.ids["Glass*Bell"]);
    ASSERT_TRUE (row);
    EXPECT_EQ (row->categoryName(), "Pianos");
    EXPECT_EQ (row->voiceModeName(), "Dual Mode Hypersaw (12-osc)");
    EXPECT_EQ (row->wavetable1Name(), "Piano");
    EXPECT_EQ (row->wavetable2Name(), "Piano");
    EXPECT_EQ (row->lastSourceKind, SourceKind::backup);
    EXPECT_TRUE (row->favourite);
}

namespace
{
// A source with only its kind set and every other field default.
PatchSource sourceOf (SourceKind kind) { return { kind, {}, {}, {} }; }

/** A patch under a name of raw bytes, as files may hold them (bytes outside ASCII too), whose
    words besides the name are "Ambient" or "Bass", "Wavetable" and "Sine". */
library::PatchBytes patchNamed (juce::Random& random, const std::string& bytes, bool bass = false)
{
    // Copies at most nameLength bytes of the name and pads the rest with spaces. Both voice mode
    // flag bytes and the dual-filter byte are zeroed, and both wavetables are set to 60.
    auto patch = randomPatch (random);
    for (int i = 0; i < PatchRecord::nameLength; ++i)
        patch[(size_t) (PatchRecord::nameOffset + i)] = i < (int) bytes.size() ? (Byte) bytes[(size_t) i] : (Byte) ' ';
    patch[4] = patch[5] = patch[51] = 0;
    patch[28] = patch[44] = 60;
    patch[PatchRecord::categoryIndex] = (Byte) (bass ? 4 : 2);
    return patch;
}

/** Sounds under the given names, then `fillers` more named "Filler <n>" (the first three of
    them basses), so that a short text can match most of the library or a few sounds in it. */
struct ShortTextLibrary
{
    // Named sounds come first as files, then the fillers as commits. Times rise by one from 1000,
    // so first-seen order is insertion order.
    ShortTextLibrary (const std::vector<std::string>& names, int fillers)
    {
        std::vector<PatchSighting> seen;
        TimeMs time = 1000;
        for (const auto& name : names)
            seen.push_back (PatchSighting::of (patchNamed (random, name).data(), sourceOf (SourceKind::file), time++));
        for (int i = 0; i < fillers; ++i)
            seen.push_back (PatchSighting::of (patchNamed (random, "Filler " + std::to_string (i), i < 3).data(),
                                               sourceOf (SourceKind::commit), time++));
        EXPECT_TRUE (library.add (seen).result.wasOk());
    }

    // One page of 1000 rows covers the named sounds plus 400 fillers.
    Names names (const SoundQuery& query)
    {
        Names found;
        for (const auto& row : library.page (query, 0, 1000).rows)
            found.push_back (row.name);
        return found;
    }

    // Declared before temp and library and seeded so that the filler patches repeat. The library
    // must follow temp, whose folder its file sits in.
    juce::Random random { 5 };
    TemporaryFolder temp;
    Library library { temp.file ("library.sqlite") };
};

// Expected names in UTF-8 are the same names the patches hold as single Latin-1 bytes, so the
// library must decode them to the same characters.
Names utf8Names (std::initializer_list<const char*> names)
{
    Names out;
    for (const auto* n : names)
        out.push_back (juce::CharPointer_UTF8 (n));
    return out;
}
} // namespace

TEST (LibrarySearch, ShortTextsMatchCharactersNotSyntax)
{
    // Names as a file holds them: Latin-1 bytes.
    const std::vector<std::string> named { "Caf\xE9 Noir", "\xD1" "andu Pad", "50% \"Mix\"", "A_B 'q'", "Star*", "Ring-Mod" };
    struct Case
    {
        const char* text;
        Names expected;
    };
    const Case cases[] = {
        { "\xC3\xA9", utf8Names ({ "Caf\xC3\xA9 Noir" }) },
        { "\xC3\x91" "A", utf8Names ({ "\xC3\x91" "andu Pad" }) },
        { "F\xC3\xA9", utf8Names ({ "Caf\xC3\xA9 Noir" }) },
        { "\xC3\xA9 ", utf8Names ({ "Caf\xC3\xA9 Noir" }) }, // the space is trimmed
        { "%", { "50% \"Mix\"" } },
        { "0%", { "50% \"Mix\"" } },
        { "\"", { "50% \"Mix\"" } },
        { "\"m", { "50% \"Mix\"" } },
        { "_", { "A_B 'q'" } },
        { "'", { "A_B 'q'" } },
        { "'Q", { "A_B 'q'" } },
        { "*", { "Star*" } },
        { "r*", { "Star*" } },
        { "-", { "Ring-Mod" } },
        { "-m", { "Ring-Mod" } },
        { "\"\"", {} },
        { "^", {} },
    };

    // The same answers whether the matches are most of the library or a few sounds among many.
    for (const int fillers : { 0, 400 })
    {
        ShortTextLibrary k (named, fillers);
        for (const auto& c : cases)
        {
            const auto query = text (c.text);
            EXPECT_EQ (k.names (query), c.expected) << "search \"" << c.text << "\", " << fillers << " fillers";
            EXPECT_EQ (k.library.count (query), (std::int64_t) c.expected.size()) << "search \"" << c.text << "\"";
        }
    }
}

TEST (LibrarySearch, ShortTextMatchingManyWithFiltersLeavingFew)
{
    // "fI" matches "Fine Pad" and all 400 fillers regardless of case. Category 4 keeps only the
    // first three fillers, which were made basses.
    ShortTextLibrary k ({ "Fine Pad" }, 400);
    SoundQuery q = text ("fI");
    q.category = 4;
    EXPECT_EQ (k.names (q), Names ({ "Filler 0", "Filler 1", "Filler 2" }));
    EXPECT_EQ (k.library.count (q), 3);
    q.descending = true;
    EXPECT_EQ (k.names (q), Names ({ "Filler 2", "Filler 1", "Filler 0" }));

    q = text ("fi");
    q.sort = SortColumn::firstSeen;
    // "fi" matches 401 sounds. In first-seen order, index 0 is "Fine Pad" and index k is "Filler
    // k-1", so offset 399 gives Filler 398 and Filler 399.
    const auto page = k.library.page (q, 399, 10);
    EXPECT_EQ (page.count, 401);
    ASSERT_EQ (page.rows.size(), 2u);
    EXPECT_EQ (page.rows[0].name, "Filler 398");
    EXPECT_EQ (page.rows[1].name, "Filler 399");
}

TEST (LibrarySearch, ShortTextsSeeEveryWriteOfAnyConnection)
{
    ShortTextLibrary k ({ "Alpha" }, 0);
    // A second connection to the same file. Every write below goes through it, and every read
    // through k's library.
    Library other (k.temp.file ("library.sqlite"));
    EXPECT_EQ (k.names (text ("zy")), Names());

    // Another connection (the writing thread's, or another program's) adds and renames.
    juce::Random random (8);
    const auto zylo = patchNamed (random, "Zylo");
    const auto added = other.add ({ PatchSighting::of (zylo.data(), sourceOf (SourceKind::file), 5000) });
    ASSERT_TRUE (added.result.wasOk());
    EXPECT_EQ (k.names (text ("zy")), Names ({ "Zylo" }));

    ASSERT_TRUE (other.add ({ PatchSighting::of (patchNamed (random, "Qwerty").data(), sourceOf (SourceKind::file), 5001) }).result.wasOk());
    auto renamedZylo = zylo;
    for (int i = 0; i < PatchRecord::nameLength; ++i)
        renamedZylo[(size_t) (PatchRecord::nameOffset + i)] = (Byte) (i < 4 ? "Xeno"[i] : ' ');
    ASSERT_TRUE (other.add ({ PatchSighting::of (renamedZylo.data(), sourceOf (SourceKind::file), 6000) }).result.wasOk());
    EXPECT_EQ (k.names (text ("xe")), Names ({ "Xeno" }));
    EXPECT_EQ (k.names (text ("zy")), Names ({ "Xeno" })); // an earlier name still finds it
    EXPECT_EQ (k.names (text ("qw")), Names ({ "Qwerty" }));

    // Hiding through the other connection must remove the sound from k's search and count.
    ASSERT_TRUE (other.setHidden ({ added.patches.front().sound }, true).wasOk());
    EXPECT_EQ (k.names (text ("zy")), Names());
    EXPECT_EQ (k.library.count (text ("zy")), 0);
    ASSERT_TRUE (other.deleteSounds ({ added.patches.front().sound }).wasOk());
    // Counting with hidden sounds included shows the sound is deleted, not merely hidden.
    EXPECT_EQ (k.library.count (text ("zy", true)), 0);
}

TEST (LibrarySearch, IdsOfASearchAreEveryRowOfItInItsOrder)
{
    // More rows than a table reads at a time, so that "every row" cannot mean one window.
    ShortTextLibrary k ({ "Fizz Lead", "Caf\xE9 Fill", "ZZ Top \"fi\"" }, 1200);
    // Marks are set by raw id numbers, giving the hidden and favourite filters a few rows among
    // 1203.
    ASSERT_TRUE (k.library.setHidden ({ 5, 6, 7 }, true).wasOk());
    ASSERT_TRUE (k.library.setFavourite ({ 8, 9, 400 }, true).wasOk());

    const auto with = [] (auto change) {
        SoundQuery q;
        change (q);
        return q;
    };
    const std::pair<const char*, SoundQuery> cases[] = {
        { "everything", SoundQuery() },
        { "everything, by first seen, newest first", with ([] (SoundQuery& q) { q.sort = SortColumn::firstSeen; q.descending = true; }) },
        { "hidden ones too", with ([] (SoundQuery& q) { q.includeHidden = true; }) },
        { "a short text", with ([] (SoundQuery& q) { q.text = "fi"; }) },
        { "a longer text", with ([] (SoundQuery& q) { q.text = "filler 1"; q.sort = SortColumn::category; }) },
        { "a text few rows have", with ([] (SoundQuery& q) { q.text = "\"fi\""; }) },
        { "a text and a mark", with ([] (SoundQuery& q) { q.text = "filler"; q.marks = MarkFilter::favourite; }) },
        { "a text nothing has", with ([] (SoundQuery& q) { q.text = "nowhere"; }) },
    };
    for (const auto& [what, query] : cases)
    {
        SCOPED_TRACE (what);
        std::vector<SoundId> shown;
        // 5000 exceeds the 1203 sounds, so one call returns every row. ids() must equal them in
        // order and count() their number.
        for (const auto& row : k.library.rows (query, 0, 5000))
            shown.push_back (row.id);
        EXPECT_EQ (k.library.ids (query), shown);
        EXPECT_EQ ((std::int64_t) shown.size(), k.library.count (query));
    }
}
