// The selected sound's details in words: what is unknown is left out rather than shown as bare
// punctuation, a file's folder has a line of its own, and a sound with thousands of names and
// sources gives a text of a few dozen lines.

#include "views/LibrarySoundDetailsText.h"

#include "catalogue/NameTables.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::library;

namespace
{
// Category and wavetable numbers used by the cases; unknown is 200, and every case that uses it
// expects that value to be left out of the text.
constexpr int pads = 14, doubleBass = 31, cello = 27, unknown = 200;

// Builds a row in which only the category and the two wavetables vary between cases; voice mode 4
// gives the same kind text, "Dual Mode Hypersaw (12-osc)", in every case.
SoundRow rowOf (int category, int wavetable1, int wavetable2)
{
    SoundRow row;
    row.id = 17;
    row.name = "Pad Warm Q04711";
    row.category = category;
    row.voiceMode = 4;
    row.wavetable1 = wavetable1;
    row.wavetable2 = wavetable2;
    // A first-seen time is set so that a "First seen" line always follows, which is what the third
    // line becomes when both wavetables are unknown.
    row.firstSeen = 1700000000000;
    return row;
}

// Splits the text at its line breaks so that each test can check single lines by position.
juce::StringArray linesOf (const juce::String& text) { return juce::StringArray::fromLines (text); }
} // namespace

TEST (LibrarySoundDetailsText, UnknownValuesAreLeftOutNotShownAsPunctuation)
{
    // Checks the name table first, so that a changed table fails here with a clear message rather
    // than in every case below.
    ASSERT_EQ (WavetableNames()[doubleBass], "Double bass");
    ASSERT_EQ (WavetableNames()[cello], "Cello");
    struct Case
    {
        int category, wavetable1, wavetable2;
        juce::String kindLine, wavetableLine; // the second and third lines
    };
    // Each case leaves out one more value: an unknown category drops "Pads, " with its comma, one
    // unknown wavetable turns the pair into a numbered single line, and with both unknown the
    // wavetable line goes and "First seen" moves up.
    const Case cases[] = {
        { pads, doubleBass, cello, "Pads, Dual Mode Hypersaw (12-osc)", "Wavetables: Double bass / Cello" },
        { unknown, doubleBass, cello, "Dual Mode Hypersaw (12-osc)", "Wavetables: Double bass / Cello" },
        { pads, doubleBass, unknown, "Pads, Dual Mode Hypersaw (12-osc)", "Wavetable 1: Double bass" },
        { pads, unknown, cello, "Pads, Dual Mode Hypersaw (12-osc)", "Wavetable 2: Cello" },
        { pads, unknown, unknown, "Pads, Dual Mode Hypersaw (12-osc)", "First seen " },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.category) + " " + juce::String (c.wavetable1) + " " + juce::String (c.wavetable2));
        SoundDetails sound;
        sound.row = rowOf (c.category, c.wavetable1, c.wavetable2);
        const auto lines = linesOf (librarydetails::text (sound));
        EXPECT_EQ (lines[0], "Pad Warm Q04711");
        EXPECT_EQ (lines[1], c.kindLine);
        // Only the start is compared, because the "First seen" line goes on with a time after the
        // words.
        EXPECT_TRUE (lines[2].startsWith (c.wavetableLine)) << lines[2];
        // Every line is checked, so a separator or label left behind by an unknown value fails
        // wherever it ends up.
        for (const auto& line : lines)
        {
            EXPECT_FALSE (line.trim().startsWithChar (',') || line.trim().startsWithChar ('/')) << line;
            // The ": " check uses the untrimmed line, because trimming would remove the space that
            // marks a label with no value.
            EXPECT_FALSE (line.trim().endsWithChar (',') || line.trim().endsWithChar ('/') || line.endsWith (": ")) << line;
        }
    }
}

TEST (LibrarySoundDetailsText, AFilesFolderHasALineOfItsOwnSoNoNameIsBroken)
{
    SoundDetails sound;
    sound.row = rowOf (pads, doubleBass, cello);
    // The folder holds spaces, a non-ASCII letter, an ampersand and parentheses, and the file name
    // has parentheses, so breaking the text at any of them would split a name.
    const auto path = juce::String::fromUTF8 ("/home/someone/Sounds of 2019/B\xc3\xa4nke & Co/Warm pads (v2) final.syx");
    // A file source in slot 3, seen first; the bank fetch below, for bank index 2 and slot 12, is
    // seen later and so must be listed above it.
    sound.sources.push_back ({ { SourceKind::file, -1, 3, path }, 1700000000000, 1700000000000, 1, "Pad Warm" });
    sound.sources.push_back ({ { SourceKind::bankFetch, 2, 12, {} }, 1700000100000, 1700000100000, 1, "Pad Warm Q04711" });

    const auto lines = linesOf (librarydetails::text (sound));
    // The file line is matched whole with its eight-space indent: it carries only the file name
    // and slot, and the folder follows on the next line.
    const auto file = lines.indexOf ("        File: Warm pads (v2) final.syx, slot 3");
    ASSERT_GE (file, 0) << lines.joinIntoString ("\n");
    EXPECT_EQ (lines[file + 1], juce::String::fromUTF8 ("        in /home/someone/Sounds of 2019/B\xc3\xa4nke & Co"));
    // Newest first: the bank fetch came later.
    EXPECT_LT (lines.indexOf ("        Bank fetch: Bank C, slot 12"), file);
}

TEST (LibrarySoundDetailsText, ThousandsOfNamesAndSourcesShowTheNewestAndCountTheRest)
{
    SoundDetails sound;
    sound.row = rowOf (pads, doubleBass, cello);
    // A fixed seed keeps the names the same on every run; each name ends in a printable ASCII
    // character, so the names differ by more than their numbers.
    juce::Random random (41);
    for (int i = 0; i < 3000; ++i)
        sound.names.push_back ({ {}, "Init " + juce::String (i) + juce::String::charToString ((juce::juce_wchar) (0x21 + random.nextInt (90))), 1700000000000 + i });
    // Sources are one second apart, so source 12799 is the newest; slots run 0 to 127 across 100
    // files.
    for (int i = 0; i < 12800; ++i)
        sound.sources.push_back ({ { SourceKind::file, -1, i % 128, "/data/dumps/set " + juce::String (i / 128) + ".syx" }, 1700000000000 + i * 1000,
                                   1700000000000 + i * 1000, 1, "Init " + juce::String (i) });

    const auto lines = linesOf (librarydetails::text (sound));
    // The text stays short however many names and sources there are.
    EXPECT_LT (lines.size(), 250);
    // The names that are left out are counted in words, e.g. 3000 names less namesShown.
    EXPECT_TRUE (lines.contains ("    and " + librarydetails::countText (3000 - librarydetails::namesShown) + " more"));
    EXPECT_TRUE (lines.contains ("    and " + librarydetails::countText (12800 - librarydetails::sourcesShown) + " more"));
    // The newest of each is there, the oldest is not.
    EXPECT_TRUE (lines.joinIntoString ("\n").contains ("\"Init 12799\""));
    EXPECT_FALSE (lines.joinIntoString ("\n").contains ("\"Init 0\""));
    // The first line under the names header is the newest name, 2999; only the start is compared
    // because of the random character at its end.
    EXPECT_TRUE (lines[lines.indexOf ("Names it has had, newest first:") + 1].startsWith ("    Init 2999"));
}

TEST (LibrarySoundDetailsText, CountsAreGroupedByThousands)
{
    // The cases cover zero, the 999/1000 edge, a million and a negative number.
    const std::pair<std::int64_t, const char*> cases[] = { { 0, "0" }, { 999, "999" }, { 1000, "1,000" }, { 12800, "12,800" },
                                                           { 1000000, "1,000,000" }, { -4500, "-4,500" } };
    for (const auto& [n, text] : cases)
        EXPECT_EQ (librarydetails::countText (n), text);
}
