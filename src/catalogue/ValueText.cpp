/*
 * Converts the values of the display sliders to text, and typed text back to values, with one pair
 * of functions for each kind of slider. Display functions pick table entries through tableIndex,
 * so any value lands on a table end rather than past it, and they format numbers through
 * classic-locale streams. Reading functions decode the typed text into code points and parse it
 * with readSliderNumber or readLeadingNumber. Times and Q values then go through nearestStep,
 * which searches the 128 steps of a rising function for the closest one.
 */
#include "catalogue/ValueText.h"

#include "catalogue/ControlMapping.h"
#include "catalogue/DisplayTables.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace lumo
{
namespace
{
    // Number formatting independent of the process locale: the texts always use a decimal
    // point, whatever locale a library may have switched to.
    juce::String formatFixed (double value, int decimals)
    {
        std::ostringstream stream;
        stream.imbue (std::locale::classic());
        // For example formatFixed (2.5, 3) gives "2.500" and formatFixed (439.6, 0) gives "440".
        stream << std::fixed << std::setprecision (decimals) << value;
        return juce::String (stream.str());
    }

    // The way a standard stream prints a double by default: six significant digits, no
    // trailing zeros.
    juce::String formatGeneral (double value)
    {
        std::ostringstream stream;
        stream.imbue (std::locale::classic());
        // For example 1.7 prints as "1.7", 2.0 as "2" and 1234567.0 as "1.23457e+06", since only
        // six significant digits are kept.
        stream << value;
        return juce::String (stream.str());
    }

    using Characters = std::u32string;

    /** The text as code points. Only getAndAdvance is used to walk it, which never steps over the
        terminator even when the bytes are not well-formed UTF-8, so no later step can read past
        the end of what was typed. */
    Characters decode (const juce::String& text)
    {
        Characters characters;
        // Stops at the first null code point, which is where the juce string ends.
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            characters.push_back (static_cast<char32_t> (p.getAndAdvance()));
        return characters;
    }

    bool isDigit (char32_t c) noexcept { return c >= '0' && c <= '9'; }

    bool isWhitespace (char32_t c) noexcept { return juce::CharacterFunctions::isWhitespace (static_cast<juce::juce_wchar> (c)); }

    char32_t asciiUpper (char32_t c) noexcept { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

    size_t skipWhitespace (const Characters& text, size_t position) noexcept
    {
        while (position < text.size() && isWhitespace (text[position]))
            ++position;
        return position;
    }

    /** The character at `position`, or 0 past the end. */
    char32_t characterAt (const Characters& text, size_t position) noexcept
    {
        return position < text.size() ? text[position] : 0;
    }

    /** Steps 0..127 with values step(k) rising with k: the step nearest to x, ties to the lower
        step; -1 or 128 when x lies beyond an end and is nearer to the missing neighbour. */
    template <typename StepValue>
    int nearestStep (double x, StepValue step)
    {
        // Leaves k at the first step whose value exceeds x, so step (k - 1) <= x < step (k). k is
        // 0 when x lies below every step and 128 when x is at or above the last one.
        int k = 0;
        while (k < numDisplaySteps && ! (step (k) > x))
            ++k;

        // Below step 0 the missing neighbour counts as 0, so a negative time gives -1. Above step
        // 127 both neighbours are step 127, so an x equal to it gives 127 and anything larger
        // gives 128.
        const double previous = k == 0 ? 0.0 : step (k - 1);
        const double next = k == numDisplaySteps ? step (numDisplaySteps - 1) : step (k);
        // Example with step (k) = k²: x = 2.5 stops at k = 2, with previous 1 and next 4. Both
        // distances are 1.5, so the tie returns step 1.
        return (x - previous <= next - x) ? k - 1 : k;
    }
} // namespace

//==============================================================================
double readSliderNumber (const juce::String& text, const juce::String& suffix)
{
    const auto characters = decode (text);
    const auto suffixCharacters = decode (suffix);

    auto begin = skipWhitespace (characters, 0);
    auto end = characters.size();

    // The size check keeps the compare from starting before the text when the text is shorter than
    // the suffix. The suffix is removed only at the very end, so white space typed after it
    // prevents the removal.
    if (end - begin >= suffixCharacters.size()
        && characters.compare (end - suffixCharacters.size(), suffixCharacters.size(), suffixCharacters) == 0)
        end -= suffixCharacters.size();

    // Leading '+' signs, each possibly followed by white space.
    while (begin < end && characters[begin] == '+')
        begin = std::min (end, skipWhitespace (characters, begin + 1));

    // Collects only characters the framework slider accepts, all of them ASCII, so narrowing each
    // one to char keeps its value. The first other character ends the number: " +2.5s" with suffix
    // "s" collects "2.5".
    std::string number;
    for (auto i = begin; i < end; ++i)
    {
        const auto c = characters[i];
        if (! (isDigit (c) || c == '.' || c == ',' || c == '-'))
            break;
        number += static_cast<char> (c);
    }

    // An empty run, as for "abc", reads 0.
    return juce::String (number).getDoubleValue();
}

std::optional<double> readLeadingNumber (const juce::String& text)
{
    const auto characters = decode (text);
    auto i = skipWhitespace (characters, 0);

    bool negative = false;
    // Only one sign is taken: "--5" stops at the second '-' with no digit and gives nothing.
    if (characterAt (characters, i) == '-' || characterAt (characters, i) == '+')
        negative = characters[i++] == '-';

    std::string number;
    bool seenPoint = false, seenDigit = false, seenNonZeroBeforePoint = false;

    for (; i < characters.size(); ++i)
    {
        const auto c = characters[i];
        if (isDigit (c))
        {
            seenDigit = true;
            // Records whether the integer part holds a non-zero digit. This decides below whether
            // an out-of-range result was too large or too small.
            seenNonZeroBeforePoint = seenNonZeroBeforePoint || (! seenPoint && c != '0');
            number += static_cast<char> (c);
        }
        else if (c == '.' && ! seenPoint)
        {
            // A second point ends the number, so "1.2.3" reads 1.2.
            seenPoint = true;
            number += '.';
        }
        else
        {
            break;
        }
    }

    // A lone point, as in ".Hz", has no digit and gives nothing.
    if (! seenDigit)
        return std::nullopt;

    double value = 0.0;
    // The collected text carries no sign or exponent; the sign is applied afterwards.
    const auto result = std::from_chars (number.data(), number.data() + number.size(), value, std::chars_format::fixed);

    // from_chars reports out of range both for overflow and for underflow, and then leaves value
    // as it was, so the direction is chosen here. "1" followed by 400 zeros gives infinity, while
    // "0." followed by 400 zeros and a "1" gives 0.
    if (result.ec == std::errc::result_out_of_range)
        value = seenNonZeroBeforePoint ? std::numeric_limits<double>::infinity() : 0.0;
    else if (result.ec != std::errc())
        return std::nullopt;

    // A typed "-0" gives negative zero.
    return negative ? -value : value;
}

int tableIndex (double value, int size) noexcept
{
    // value < 1.0 sends negatives and fractions below 1 to entry 0. NaN needs its own test because
    // every comparison with it is false. Examples with size 5: 3.9 gives 3, -2 gives 0 and 7 gives
    // 4.
    if (size <= 0 || std::isnan (value) || value < 1.0)
        return 0;
    // Compared as a double before the cast, so values beyond the int range never reach
    // static_cast<int>.
    if (value >= static_cast<double> (size))
        return size - 1;
    return static_cast<int> (value);
}

//==============================================================================
double secondsForStep (double value, double fullScaleSeconds) noexcept
{
    const auto proportion = value / 127.0;
    // Squaring the proportion gives the low steps finer times. With fullScaleSeconds 10, step 63.5
    // gives 0.5² × 10 = 2.5 s and step 127 gives 10 s.
    return proportion * proportion * fullScaleSeconds;
}

juce::String secondsText (double value, double fullScaleSeconds)
{
    const auto seconds = secondsForStep (value, fullScaleSeconds);
    // 2.5 s shows as "2.500s" and 12.3 s as "12.30s".
    return formatFixed (seconds, seconds >= 10.0 ? 2 : 3) + "s";
}

int nearestTimeStep (double seconds, double fullScaleSeconds) noexcept
{
    // Step times rise with k only for a positive fullScaleSeconds, which nearestStep needs.
    return nearestStep (seconds, [fullScaleSeconds] (int k) { return secondsForStep (k, fullScaleSeconds); });
}

double secondsValueFromText (const juce::String& text, const juce::String& suffix, double fullScaleSeconds)
{
    // The step comes back as -1..128; the slider narrows -1 and 128 to its range.
    return nearestTimeStep (readSliderNumber (text, suffix), fullScaleSeconds);
}

//==============================================================================
juce::String lfoRateText (double value) { return formatGeneral (value / 10.0 + 0.1) + "Hz"; }

double lfoRateValueFromText (const juce::String& text, double currentValue)
{
    if (const auto number = readLeadingNumber (text))
    {
        // Undoes lfoRateText's v / 10 + 0.1: typed 1.7 gives 1.7 × 10 - 1 = 16, which displays
        // again as 1.7Hz. A fractional result, such as 4.5 from a typed 0.55, is returned as it
        // is.
        const auto rate = *number * 10.0 - 1.0;
        // Infinity from a huge number, anything below 0.1 Hz, and anything at 12.9 Hz or above
        // fail this test and keep the current value.
        if (rate >= 0.0 && rate < 128.0)
            return rate;
    }
    return currentValue;
}

//==============================================================================
juce::String tableNameText (const juce::StringArray& names, double value)
{
    // An empty table gives index 0, which StringArray answers with an empty string.
    return names[tableIndex (value, names.size())];
}

double tableValueFromText (const juce::StringArray& names, const juce::String& text, double currentValue)
{
    // Trimmed first. Empty text would begin every name, so it is kept out here.
    const auto typed = text.trim();
    if (typed.isEmpty())
        return currentValue;

    int begun = -1;
    int begunCount = 0;
    for (int i = 0; i < names.size(); ++i)
    {
        // An exact match returns at once, ahead of any prefix matches found before or after it.
        // With names "Saw" and "Saw Down", "saw" gives "Saw", while "sa" begins both and keeps
        // currentValue.
        if (names[i].equalsIgnoreCase (typed))
            return i;
        if (names[i].startsWithIgnoreCase (typed))
        {
            begun = i;
            ++begunCount;
        }
    }
    return begunCount == 1 ? begun : currentValue;
}

//==============================================================================
juce::String eqLowText (double value)
{
    // tableIndex against numDisplaySteps keeps the index within that many entries of the frequency
    // table.
    return formatGeneral (EqLowFrequencies()[(size_t) tableIndex (value, numDisplaySteps)]) + "Hz";
}

juce::String eqFrequencyText (double hertz)
{
    // 12500 Hz gives "12.5kHz", 2500 Hz gives "2.50kHz" and 440 Hz gives "440Hz". 9999.7 Hz is
    // below 10000, so it rounds to "10.00kHz".
    if (hertz >= 10000.0)
        return formatFixed (hertz / 1000.0, 1) + "kHz";
    if (hertz >= 1000.0)
        return formatFixed (hertz / 1000.0, 2) + "kHz";
    return formatFixed (hertz, 0) + "Hz";
}

juce::String eqMidText (double value)
{
    return eqFrequencyText (EqMidFrequencies()[(size_t) tableIndex (value, numDisplaySteps)]);
}

juce::String eqHighText (double value)
{
    return eqFrequencyText (EqHighFrequencies()[(size_t) tableIndex (value, numDisplaySteps)]);
}

juce::String eqQText (double value)
{
    return formatFixed (EqMidQValues()[(size_t) tableIndex (value, numDisplaySteps)], 2);
}

int nearestEqQStep (double q) noexcept
{
    const auto& values = EqMidQValues();
    // The Q table must rise with its index, as nearestStep requires. Each entry is widened to
    // double for the comparison.
    return nearestStep (q, [&values] (int k) { return static_cast<double> (values[(size_t) k]); });
}

double eqQValueFromText (const juce::String& text, const juce::String& suffix)
{
    return nearestEqQStep (readSliderNumber (text, suffix));
}

//==============================================================================
juce::String midiChannelText (double value)
{
    // NaN and every value from 16 up, however large, display as "Off".
    if (std::isnan (value) || value >= midiChannelOff)
        return "Off";
    // A value of 0 shows as channel 1, and 15 as channel 16.
    return juce::String (static_cast<std::int64_t> (truncateToInt (value)) + 1);
}

double midiChannelValueFromText (const juce::String& text, double currentValue)
{
    const auto characters = decode (text);
    const auto start = skipWhitespace (characters, 0);
    // Only the first three characters are checked, ignoring case, so "off", "OFF" and "offline"
    // all give 16. characterAt returns 0 past the end, so "of" fails without reading past it.
    if (asciiUpper (characterAt (characters, start)) == 'O' && asciiUpper (characterAt (characters, start + 1)) == 'F'
        && asciiUpper (characterAt (characters, start + 2)) == 'F')
        return midiChannelOff;

    if (const auto number = readLeadingNumber (text))
    {
        // Tested as a double before the cast, so a huge or infinite number keeps currentValue.
        // "16.9" gives 15, while "0.5" keeps currentValue.
        if (*number <= 16.0 && *number >= 1.0)
            return static_cast<int> (*number) - 1;
    }
    return currentValue;
}

juce::String patchBankText (double value)
{
    return juce::String::charToString (static_cast<juce::juce_wchar> ('A' + tableIndex (value, numPatchBanks)));
}

double patchBankValueFromText (const juce::String& text, double currentValue)
{
    // No white space is skipped: "c" gives 2, while " c" and empty text keep currentValue.
    const auto first = asciiUpper (characterAt (decode (text), 0));
    const auto bank = static_cast<int> (first) - 'A';
    return (bank >= 0 && bank < numPatchBanks) ? bank : currentValue;
}

juce::String noteText (double value)
{
    const auto& cell = NoteNames()[(size_t) tableIndex (value, numDisplaySteps)];
    // Built from the cell's characters and length, so its trailing spaces stay in the text.
    return juce::String (cell.data(), cell.size());
}

double noteValueFromText (const juce::String& text, double currentValue)
{
    // Only the first four typed characters take part; past the end of the text they read as
    // 0, which no cell holds.
    const auto characters = decode (text);
    // Only the first two places are upper-cased; the third and fourth compare exactly as typed.
    const char32_t typed[] = { asciiUpper (characterAt (characters, 0)), asciiUpper (characterAt (characters, 1)),
                               characterAt (characters, 2), characterAt (characters, 3) };

    const auto& cells = NoteNames();
    for (int n = 0; n < numDisplaySteps; ++n)
    {
        const auto& cell = cells[(size_t) n];
        const auto matches = [&] (int position)
        { return typed[position] == static_cast<char32_t> (static_cast<unsigned char> (cell[(size_t) position])); };

        // The first two places must match exactly. A space in the cell's third or fourth place
        // accepts any typed character there, including 0 for text that has ended, so shorter
        // typing can still match.
        if (matches (0) && matches (1) && (cell[2] == ' ' || matches (2)) && (cell[3] == ' ' || matches (3)))
            return n;
    }
    return currentValue;
}
} // namespace lumo
