/*
 * Tests the tables that sliders show and the functions that turn slider values into text and typed
 * text back into values. The text functions pick a table entry or compute a number from the value,
 * clamping it into range. The reading functions go the other way. Some of them keep `current` when
 * the text can't be used. Others return a step just outside 0…127 and leave clamping to the
 * slider. The parse step `readSliderNumber` is checked against `juce::Slider::getValueFromText`
 * itself, so the two read text the same way.
 */
#include "catalogue/DisplayTables.h"
#include "catalogue/NameTables.h"
#include "catalogue/ValueText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace lumo;

namespace
{
// No value expected from a readable text in these cases is 42, so a kept value can't be mistaken
// for a read one.
constexpr double current = 42.0; // the slider's value before the text was typed
// Used to check that a value that is not a number clamps to the first entry of a table.
const double notANumber = std::numeric_limits<double>::quiet_NaN();

// A slider value and the exact text expected for it.
struct TextCase
{
    double value;
    const char* text;
};

// A typed text and the slider value expected from it.
struct TypedCase
{
    const char* typed;
    double value;
};
} // namespace

//==============================================================================
TEST (DisplayTables, NoteCells)
{
    // Cells are four characters, padded with spaces, and note n is octave n / 12 − 1. For example,
    // 127 gives 127 / 12 = 10 remainder 7, which is G in octave 9.
    const std::pair<int, const char*> cases[] = {
        { 0, "C-1 " }, { 1, "C#-1" }, { 11, "B-1 " }, { 12, "C0  " }, { 21, "A0  " },
        { 60, "C4  " }, { 61, "C#4 " }, { 127, "G9  " },
    };
    // Exactly four characters are taken from each cell, so the padding is compared too.
    for (const auto& [n, cell] : cases)
        EXPECT_EQ (std::string (NoteNames()[(size_t) n].data(), 4), cell) << n;
}

TEST (DisplayTables, EqEnds)
{
    EXPECT_EQ (EqLowFrequencies()[0], 20.0);
    // The low EQ table holds 35 Hz at both 20 and 21, which is why the loop below checks it only
    // with EXPECT_GE.
    EXPECT_EQ (EqLowFrequencies()[20], 35.0);
    EXPECT_EQ (EqLowFrequencies()[21], 35.0);
    EXPECT_EQ (EqLowFrequencies()[127], 640.0);
    EXPECT_EQ (EqMidFrequencies()[0], 20);
    // Mid frequencies follow 20 × 1024^(k/127) rounded to whole Hz, so the table reaches 20 × 1024
    // = 20480 at 127.
    EXPECT_EQ (EqMidFrequencies()[71], 964);
    EXPECT_EQ (EqMidFrequencies()[72], 1018);
    EXPECT_EQ (EqMidFrequencies()[127], 20480);
    EXPECT_EQ (EqHighFrequencies()[0], 1280);
    EXPECT_EQ (EqHighFrequencies()[127], 20480);
    EXPECT_EQ (EqMidQValues()[0], 0.66f);
    EXPECT_EQ (EqMidQValues()[127], 15.4f);
    // Every other table must rise strictly from step to step.
    for (int k = 1; k < numDisplaySteps; ++k)
    {
        EXPECT_GE (EqLowFrequencies()[(size_t) k], EqLowFrequencies()[(size_t) k - 1]);
        EXPECT_GT (EqMidFrequencies()[(size_t) k], EqMidFrequencies()[(size_t) k - 1]);
        EXPECT_GT (EqHighFrequencies()[(size_t) k], EqHighFrequencies()[(size_t) k - 1]);
        EXPECT_GT (EqMidQValues()[(size_t) k], EqMidQValues()[(size_t) k - 1]);
    }
}

//==============================================================================
TEST (ReadingNumbers, SliderNumberMatchesTheFrameworkStep)
{
    // Our own copy of the framework's text-to-number step must read exactly as juce::Slider does.
    const juce::String texts[] = { "", "5", " 5", "+5", "++ 5", "+ +5", "5s", "5 s", " 5s ", "-5", "--5", "1,5", "1.2.3",
                                   "abc", "nan", "inf", "1e3", "  +  7.25xyz", "s", "ss", "-", ".", ",", "0.000001",
                                   juce::String::repeatedString ("9", 400), "+", "s5" };

    // Each suffix gets a fresh Slider so the framework and readSliderNumber see the same suffix.
    for (const juce::String suffix : { "", "s", " Hz" })
    {
        juce::Slider framework;
        framework.setTextValueSuffix (suffix);
        for (const auto& text : texts)
        {
            const auto expected = framework.getValueFromText (text);
            const auto actual = readSliderNumber (text, suffix);
            // NaN never equals NaN, so a NaN result is matched with isnan rather than EXPECT_EQ.
            if (std::isnan (expected))
                EXPECT_TRUE (std::isnan (actual)) << "'" << text << "'";
            else
                EXPECT_EQ (actual, expected) << "'" << text << "' suffix '" << suffix << "'";
        }
    }
}

TEST (ReadingNumbers, LeadingNumber)
{
    struct Case
    {
        const char* text;
        std::optional<double> number;
    };

    // Reading stops at the first character that can't continue the number. So "1.2.3" gives 1.2,
    // and "1e3" gives 1 because exponents are not read. Leading spaces are skipped, but a sign
    // must be followed directly by a digit or a point.
    const Case cases[] = {
        { "1.7Hz", 1.7 }, { "-2", -2.0 }, { "+3", 3.0 }, { "  4", 4.0 },  { ".5", 0.5 },    { "5.", 5.0 },
        { "1.2.3", 1.2 }, { "1e3", 1.0 }, { "0012", 12.0 }, { "", {} },    { ".", {} },      { "-", {} },
        { "--5", {} },    { "- 5", {} },  { "nan", {} },    { "inf", {} }, { "Hz 5", {} },   { "\xc3\xa4" "5", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (readLeadingNumber (juce::String::fromUTF8 (c.text)), c.number) << "'" << c.text << "'";

    // Too many digits give an infinity with the sign kept, not an empty result.
    EXPECT_EQ (readLeadingNumber (juce::String::repeatedString ("9", 400)), std::numeric_limits<double>::infinity());
    EXPECT_EQ (readLeadingNumber ("-" + juce::String::repeatedString ("9", 400)), -std::numeric_limits<double>::infinity());

    // Underflow still gives a value, at or just above zero.
    const auto tiny = readLeadingNumber ("0." + juce::String::repeatedString ("0", 400) + "1");
    ASSERT_TRUE (tiny.has_value());
    EXPECT_GE (*tiny, 0.0);
    EXPECT_LT (*tiny, 1e-300);
}

TEST (ReadingNumbers, TableIndexStaysInsideTheTable)
{
    // The value is truncated toward zero and clamped to 0…size−1. So 4.9 gives 4, 127 gives 4, and
    // −0.5 and NaN give 0.
    const std::pair<double, int> cases[] = { { 0.0, 0 },   { 4.9, 4 }, { 5.0, 4 }, { 127.0, 4 }, { -0.5, 0 },
                                             { -1e300, 0 }, { 1e300, 4 }, { notANumber, 0 }, { 2.999, 2 } };
    for (const auto& [value, index] : cases)
        EXPECT_EQ (tableIndex (value, 5), index) << value;
    // An empty table still yields index 0.
    EXPECT_EQ (tableIndex (3.0, 0), 0);
}

//==============================================================================
TEST (SecondsText, ShowsTimeWithThreeOrTwoDecimals)
{
    // Time grows with the square of the value: max × (v/127)². For example, 64 gives 20 ×
    // (64/127)² ≈ 5.079 s.
    const double v99 = 127.0 * std::sqrt (9.9 / 20.0); // the value whose time is 9.9 s

    // Times under 10 s show three decimals and longer ones two: 90 gives 10.04s.
    const TextCase cases[] = { { 127, "20.00s" }, { 0, "0.000s" }, { v99, "9.900s" }, { 64, "5.079s" }, { 90, "10.04s" },
                               { 1, "0.001s" } };
    for (const auto& c : cases)
        EXPECT_EQ (secondsText (c.value, 20.0), c.text) << c.value;
}

TEST (SecondsText, TypedTimeGoesToTheNearestStep)
{
    // Unreadable and empty text read as 0 seconds. Out-of-range times give −1 or 128. "9.9" gives
    // 89, since 127 × √(9.9/20) ≈ 89.35 rounds down.
    const TypedCase cases[] = {
        { "20", 127 },      // exactly the top step
        { "100", 128 },     // beyond the top: the slider's range brings it back to 127
        { "0", 0 },         { "", 0 },         { "-5", -1 }, { "5.079s", 64 }, { "+ 5.079", 64 },
        { "  5.08 s", 64 }, { "9.9", 89 },     { "abc", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (secondsValueFromText (c.typed, {}, 20.0), c.value) << "'" << c.typed << "'";
}

TEST (SecondsText, TiesGoToTheLowerStep)
{
    // Typed times that lie exactly midway between two steps (in double arithmetic) go to the lower
    // one; anything just above the middle goes to the upper one.
    int ties = 0;
    for (int k = 1; k < 128; ++k)
    {
        const auto lower = secondsForStep (k - 1, 20.0);
        const auto upper = secondsForStep (k, 20.0);
        // The midpoint is lower plus half the gap, so it stays between the two steps even when
        // rounding makes it not exactly central.
        const auto middle = lower + (upper - lower) / 2.0;
        // Only exact ties in double arithmetic test the rule. Other midpoints round to one side
        // and are skipped.
        if (middle - lower != upper - middle)
            continue;

        ++ties;
        EXPECT_EQ (nearestTimeStep (middle, 20.0), k - 1) << k;
        // One ulp above or below the tie must already choose the upper or lower step.
        EXPECT_EQ (nearestTimeStep (std::nextafter (middle, 100.0), 20.0), k) << k;
        EXPECT_EQ (nearestTimeStep (std::nextafter (middle, 0.0), 20.0), k - 1) << k;
    }
    // Guards against the loop passing without checking any tie.
    EXPECT_GT (ties, 0);

    // Times above the top step give 128, and times below zero, down to −infinity, give −1.
    EXPECT_EQ (nearestTimeStep (20.0, 20.0), 127);
    EXPECT_EQ (nearestTimeStep (20.5, 20.0), 128);
    EXPECT_EQ (nearestTimeStep (std::numeric_limits<double>::infinity(), 20.0), 128);
    EXPECT_EQ (nearestTimeStep (-std::numeric_limits<double>::infinity(), 20.0), -1);
}

//==============================================================================
TEST (LfoRateText, ShowsHertz)
{
    // The rate is 0.1 Hz × (value + 1), with trailing zeros dropped: 9 gives "1Hz" and 16 gives
    // "1.7Hz".
    const TextCase cases[] = { { 0, "0.1Hz" }, { 16, "1.7Hz" }, { 127, "12.8Hz" }, { 9, "1Hz" }, { 10, "1.1Hz" } };
    for (const auto& c : cases)
        EXPECT_EQ (lfoRateText (c.value), c.text) << c.value;
}

TEST (LfoRateText, TypedRate)
{
    // "1e3" reads only its leading 1, giving step 9. A rate above 12.8 Hz, below 0.1 Hz or not
    // readable keeps the current value. EXPECT_NEAR allows for rounding in the division.
    const TypedCase cases[] = {
        { "1.7Hz", 16 },    { "0.1", 0 },        { "12.8", 127 },     { " 1.7", 16 },      { "1e3", 9 },
        { "50", current },  { "12.9", current }, { "0.05", current }, { "-1", current },   { "", current },
        { "Hz", current },  { "abc", current },  { "nan", current },  { "inf", current },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (lfoRateValueFromText (c.typed, current), c.value, 1e-9) << "'" << c.typed << "'";
}

//==============================================================================
TEST (TableNameText, LooksUpAndClampsToTheTable)
{
    // The value is truncated and clamped into the table, so 200 shows the last name and −3 and NaN
    // show the first. An empty table shows "".
    EXPECT_EQ (tableNameText (LfoShapeNames(), 0), "Sine");
    EXPECT_EQ (tableNameText (LfoShapeNames(), 127), "Blend 44");
    EXPECT_EQ (tableNameText (LfoShapeNames(), 200), "Blend 44");
    EXPECT_EQ (tableNameText (LfoShapeNames(), -3), "Sine");
    EXPECT_EQ (tableNameText (LfoShapeNames(), notANumber), "Sine");
    EXPECT_EQ (tableNameText (WavetableNames(), 71.9), "Violin");
    EXPECT_EQ (tableNameText (DistortionAlgorithmNames(), 4), "Gnasher");
    EXPECT_EQ (tableNameText (LfoSyncNames(), 12), "MIDI 2/1");
    EXPECT_EQ (tableNameText (juce::StringArray(), 3), "");
}

// A typed name picks its entry: the whole name first (in any case, spaces around it ignored),
// else the one name it begins; anything else, an ambiguous beginning included, keeps the value.
TEST (TableValueFromText, ATypedNamePicksItsEntryAndAnythingElseKeepsTheValue)
{
    struct Case
    {
        const juce::StringArray& names;
        const char* typed;
        double value;
    };
    const Case cases[] = {
        { WavetableNames(), "Violin", 71 },
        { WavetableNames(), "  vIOLIN\t", 71 },
        { WavetableNames(), "Construct set 1", 0 },  // not "Construct set 10"…"19", which it begins
        { WavetableNames(), "construct set 2", 1 },
        { WavetableNames(), "Electric org I", 35 },  // not "Electric org II"
        { WavetableNames(), "Sine", 60 },            // not "Sine reduced" or "Sine harmonics"
        { WavetableNames(), "tann", 65 },
        { WavetableNames(), "c6", 26 },
        { WavetableNames(), "Saw", current },        // "Saw reduced" or "Sawtooth"?
        { WavetableNames(), "Construct", current },
        { WavetableNames(), "Violins", current },
        { WavetableNames(), "65", current },
        { WavetableNames(), "", current },
        { WavetableNames(), "   ", current },
        { WavetableNames(), "Cell\u00f6", current },
        { WavetableNames(), "Vi\u00f6lin", current },
        { LfoShapeNames(), "pulse 2", 30 },
        { LfoShapeNames(), "Blend 4", 87 },
        { LfoShapeNames(), "blend 44", 127 },
        { LfoShapeNames(), "S&H", 3 },
        { LfoSyncNames(), "midi 1/16", 1 },
        { LfoSyncNames(), "MIDI 1/1", 11 },
        { LfoSyncNames(), "MIDI 1/", current },
        { DistortionAlgorithmNames(), "gnash", 4 },
        { DistortionAlgorithmNames(), "Soft", current },
        { juce::StringArray(), "Sine", current },
    };
    // Texts are read as UTF-8, so a non-ASCII letter counts as one character and blocks a match.
    for (const auto& c : cases)
        EXPECT_EQ (tableValueFromText (c.names, juce::String (juce::CharPointer_UTF8 (c.typed)), current), c.value) << "'" << c.typed << "'";

    // A very long text is no name either.
    EXPECT_EQ (tableValueFromText (WavetableNames(), juce::String::repeatedString ("Violin", 100000), current), current);
}

//==============================================================================
TEST (EqText, Frequencies)
{
    // Low frequencies show one decimal only when needed, and values above 127 clamp to the last
    // entry.
    const TextCase low[] = { { 0, "20Hz" }, { 1, "20.5Hz" }, { 10, "26.5Hz" }, { 20, "35Hz" }, { 127, "640Hz" }, { 300, "640Hz" } };
    for (const auto& c : low)
        EXPECT_EQ (eqLowText (c.value), c.text) << c.value;

    // 20 × 1024^(k/127): 71 gives 964 Hz, 72 gives 1018 Hz, 73 gives 1075 Hz.
    const TextCase mid[] = { { 0, "20Hz" }, { 71, "964Hz" }, { 72, "1.02kHz" }, { 73, "1.07kHz" }, { 127, "20.5kHz" } };
    for (const auto& c : mid)
        EXPECT_EQ (eqMidText (c.value), c.text) << c.value;

    const TextCase high[] = { { 0, "1.28kHz" }, { 127, "20.5kHz" } };
    for (const auto& c : high)
        EXPECT_EQ (eqHighText (c.value), c.text) << c.value;

    // The unit and decimals depend on the Hz value before rounding. So 9999 Hz shows "10.00kHz"
    // with two decimals, while 10000 Hz shows one.
    const TextCase boundaries[] = { { 999, "999Hz" }, { 1000, "1.00kHz" }, { 9999, "10.00kHz" }, { 10000, "10.0kHz" } };
    for (const auto& c : boundaries)
        EXPECT_EQ (eqFrequencyText (c.value), c.text) << c.value;
}

TEST (EqText, QualityFactor)
{
    // Q shows two decimals, even 15.40.
    EXPECT_EQ (eqQText (0), "0.66");
    EXPECT_EQ (eqQText (127), "15.40");
    EXPECT_EQ (eqQText (17), "1.01");

    // 15.4 lies just above the single-precision top entry, so it reads as 128, which the slider's
    // range brings back to 127; an empty text reads as 0, below the first entry, and gives -1.
    const TypedCase cases[] = { { "1", 17 },   { "0.98", 16 }, { "0.66", 0 }, { "15.39", 127 }, { "15.4", 128 }, { "100", 128 },
                                { "", -1 },    { "x", -1 },    { "+1", 17 },  { " 1.0", 17 } };
    // The typed Q goes to its nearest entry: "1" gives 17 and "0.98" gives 16.
    for (const auto& c : cases)
        EXPECT_EQ (eqQValueFromText (c.typed, {}), c.value) << "'" << c.typed << "'";
}

//==============================================================================
TEST (MidiChannelText, ShowsAndReadsChannels)
{
    // Channel value v shows as v + 1 after truncation, so 3.7 shows "4". Values of 16 and above
    // show "Off".
    const TextCase shown[] = { { 0, "1" }, { 15, "16" }, { 16, "Off" }, { 127, "Off" }, { 3.7, "4" } };
    for (const auto& c : shown)
        EXPECT_EQ (midiChannelText (c.value), c.text) << c.value;

    // A typed number is range-checked before truncation. So "2.9" gives 1, while "16.5" keeps the
    // value instead of becoming 15. "Off" matches in any case with spaces around it, but "of" does
    // not.
    const TypedCase typed[] = { { "1", 0 },          { "16", 15 },         { "2.9", 1 },        { "Off", 16 },
                                { "off", 16 },       { " OFF ", 16 },      { "40", current },   { "17", current },
                                { "16.5", current }, { "0", current },     { "-3", current },   { "", current },
                                { "ch", current },   { "of", current } };
    for (const auto& c : typed)
        EXPECT_EQ (midiChannelValueFromText (c.typed, current), c.value) << "'" << c.typed << "'";
}

TEST (PatchBankText, ShowsAndReadsLetters)
{
    // Banks 0…25 show as A…Z, and values outside are clamped.
    const TextCase shown[] = { { 0, "A" }, { 2, "C" }, { 25, "Z" }, { 26, "Z" }, { -1, "A" } };
    for (const auto& c : shown)
        EXPECT_EQ (patchBankText (c.value), c.text) << c.value;

    // Only the first character decides, in either case, so "Dog" gives D. A leading space, digit
    // or non-letter keeps the value.
    const TypedCase typed[] = { { "d", 3 },   { "D", 3 },         { "Dog", 3 },     { "z", 25 },       { "a", 0 },
                                { "9", current }, { "", current }, { "[", current }, { " D", current }, { "\xc3\xa4", current } };
    for (const auto& c : typed)
        EXPECT_EQ (patchBankValueFromText (juce::String::fromUTF8 (c.typed), current), c.value) << "'" << c.typed << "'";
}

TEST (NoteText, ShowsAndReadsNotes)
{
    // noteText uses the same four-character cells as NoteNames and clamps values above 127.
    const TextCase shown[] = { { 60, "C4  " }, { 0, "C-1 " }, { 1, "C#-1" }, { 127, "G9  " }, { 500, "G9  " } };
    for (const auto& c : shown)
        EXPECT_EQ (noteText (c.value), c.text) << c.value;

    // The name must start the text. Trailing text is ignored, so "c4x" gives 60. A note above G9,
    // such as "g#9" at 128, keeps the value rather than being clamped.
    const TypedCase typed[] = {
        { "c#4", 61 },     { "C4", 60 },       { "c4x", 60 },      { "C4  ", 60 },     { "C-1", 0 },
        { "C#-1", 1 },     { "a0", 21 },       { "G9", 127 },      { "b-1", 11 },      { "H2", current },
        { "g#9", current }, { "c", current },  { "", current },    { "C#-", current }, { " C4", current },
    };
    for (const auto& c : typed)
        EXPECT_EQ (noteValueFromText (c.typed, current), c.value) << "'" << c.typed << "'";
}
