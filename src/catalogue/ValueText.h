#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace lumo
{
/** The text <-> value conversions of the value display sliders, as pure functions so they can be
    tested and exercised without a slider. Typed text is outside input: every function accepts any
    text (empty, very long, non-ASCII, non-numeric) and returns a finite value.

    Text-to-value functions return what the slider's getValueFromText returns; the slider then
    limits it to its range and interval, so a result of -1 or 128 from a nearest-step search
    becomes 0 or 127 on the slider. */

//==============================================================================
// Reading numbers

/** The framework slider's own text-to-number step: strips leading white space, the slider's
    text suffix and leading '+' signs, then reads the leading run of "0123456789.,-" as a number
    (0 when there is none). A run of digits too long for a double reads as a very large number. */
double readSliderNumber (const juce::String& text, const juce::String& suffix);

/** The number at the start of the text: optional white space, an optional sign, digits with at
    most one decimal point; whatever follows is ignored ("1.7Hz" reads 1.7). Empty when the text
    does not start with a number. Too many digits for a double read as infinity. */
std::optional<double> readLeadingNumber (const juce::String& text);

/** A slider value as a position in a table of `size` entries: truncated toward zero and kept
    within 0 .. size - 1 (NaN reads as 0), so a value outside the table shows its nearest end
    instead of reading past it. */
int tableIndex (double value, int size) noexcept;

//==============================================================================
// Times: EgSlider, LfoSlider

/** The time of step v: (v / 127)² × fullScaleSeconds. */
double secondsForStep (double value, double fullScaleSeconds) noexcept;

/** "%.2f" when the time is 10 s or more, "%.3f" below, then "s". */
juce::String secondsText (double value, double fullScaleSeconds);

/** The step whose time is nearest to `seconds`, ties to the lower step: -1 below step 0 and 128
    above step 127 when those are nearer. */
int nearestTimeStep (double seconds, double fullScaleSeconds) noexcept;

double secondsValueFromText (const juce::String& text, const juce::String& suffix, double fullScaleSeconds);

//==============================================================================
// LfoRateSlider

/** v / 10 + 0.1 in general notation, then "Hz". */
juce::String lfoRateText (double value);

/** The typed number × 10 - 1 when that lies in 0 <= r < 128, otherwise `currentValue`. */
double lfoRateValueFromText (const juce::String& text, double currentValue);

//==============================================================================
// Name-table sliders: LfoShapeSlider, LfoSyncSlider, DistAlgoSlider, WaveGroupSlider

/** The table entry at tableIndex (value); empty for an empty table. */
juce::String tableNameText (const juce::StringArray& names, double value);

/** The entry whose name the typed text is, compared without regard to case and to spaces
    around the text; else the one entry whose name begins with it. Text that names no entry, or
    begins more than one, keeps `currentValue`. */
double tableValueFromText (const juce::StringArray& names, const juce::String& text, double currentValue);

//==============================================================================
// EQ sliders

/** EqLowFrequencies entry in general notation, then "Hz". */
juce::String eqLowText (double value);

/** "%.1fkHz" from 10000 Hz, "%.2fkHz" from 1000 Hz, "%.0fHz" below. */
juce::String eqFrequencyText (double hertz);

juce::String eqMidText (double value);
juce::String eqHighText (double value);

/** "%.2f" of the EqMidQValues entry. */
juce::String eqQText (double value);

/** The EqMidQValues entry nearest to q, ties to the lower entry; -1 or 128 beyond the ends. */
int nearestEqQStep (double q) noexcept;

double eqQValueFromText (const juce::String& text, const juce::String& suffix);

//==============================================================================
// Multi part sliders: MidiChannelSlider, PatchBankSlider, NoteSlider

constexpr int midiChannelOff = 16;

/** "Off" from 16 up, otherwise the channel number, value + 1. */
juce::String midiChannelText (double value);

/** "Off" (in any case) gives 16; a typed channel 1..16 gives 0..15 (a fraction is dropped);
    a number above 16, below 1 or no number at all keeps `currentValue`. */
double midiChannelValueFromText (const juce::String& text, double currentValue);

constexpr int numPatchBanks = 26;

/** The bank letter 'A' + value; values outside 0..25 show the nearest of "A" and "Z". */
juce::String patchBankText (double value);

/** The first character, in upper case, as a bank letter 0..25; anything else keeps
    `currentValue`. */
double patchBankValueFromText (const juce::String& text, double currentValue);

/** The four-character NoteNames cell, trailing spaces included. */
juce::String noteText (double value);

/** The first note whose cell matches the typed text (first two characters compared in upper
    case; a space in the cell's third or fourth place matches anything there), otherwise
    `currentValue`. */
double noteValueFromText (const juce::String& text, double currentValue);
} // namespace lumo
