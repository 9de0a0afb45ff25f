/*
 * Supplies the text conversions behind the value-display sliders. Each override forwards to a pure
 * function of ValueText.h, and the name-table sliders also hand over a table from NameTables.h.
 * The two time sliders keep the full-scale time given at construction and pass it to both
 * directions of the seconds conversion. The table, rate, channel, bank and note readers also
 * receive the slider's current value along with the typed text.
 */
#include "catalogue/ValueDisplaySliders.h"

#include "catalogue/NameTables.h"
#include "catalogue/ValueText.h"

namespace lumo
{
EgSlider::EgSlider (double fullScale, const juce::String& name)
    : juce::Slider (name), fullScaleSeconds (fullScale)
{
}

// Display and typed entry scale by the same fullScaleSeconds, so the two directions agree for this
// instance.
juce::String EgSlider::getTextFromValue (double value) { return secondsText (value, fullScaleSeconds); }

double EgSlider::getValueFromText (const juce::String& text)
{
    // The suffix is whatever the owning view set with setTextValueSuffix, handed over together
    // with the typed text.
    return secondsValueFromText (text, getTextValueSuffix(), fullScaleSeconds);
}

LfoSlider::LfoSlider (double fullScale, const juce::String& name)
    : juce::Slider (name), fullScaleSeconds (fullScale)
{
}

juce::String LfoSlider::getTextFromValue (double value) { return secondsText (value, fullScaleSeconds); }

double LfoSlider::getValueFromText (const juce::String& text)
{
    return secondsValueFromText (text, getTextValueSuffix(), fullScaleSeconds);
}

juce::String LfoRateSlider::getTextFromValue (double value) { return lfoRateText (value); }

// The slider's current value goes into lfoRateValueFromText alongside the text.
double LfoRateSlider::getValueFromText (const juce::String& text) { return lfoRateValueFromText (text, getValue()); }

juce::String LfoShapeSlider::getTextFromValue (double value) { return tableNameText (LfoShapeNames(), value); }

// The shown text is the table entry for the value, and typed text is matched against the same
// table. The shape, sync, algorithm and wavetable sliders differ only in the table they pass.
double LfoShapeSlider::getValueFromText (const juce::String& text) { return tableValueFromText (LfoShapeNames(), text, getValue()); }

juce::String LfoSyncSlider::getTextFromValue (double value) { return tableNameText (LfoSyncNames(), value); }

double LfoSyncSlider::getValueFromText (const juce::String& text) { return tableValueFromText (LfoSyncNames(), text, getValue()); }

juce::String DistAlgoSlider::getTextFromValue (double value) { return tableNameText (DistortionAlgorithmNames(), value); }

double DistAlgoSlider::getValueFromText (const juce::String& text) { return tableValueFromText (DistortionAlgorithmNames(), text, getValue()); }

juce::String WaveGroupSlider::getTextFromValue (double value) { return tableNameText (WavetableNames(), value); }

double WaveGroupSlider::getValueFromText (const juce::String& text) { return tableValueFromText (WavetableNames(), text, getValue()); }

juce::String EqLowSlider::getTextFromValue (double value) { return eqLowText (value); }

// The three EQ frequency sliders read no text. Anything typed maps to 0, which the slider then
// limits, moving the control to 0 or to its lowest value if its range starts above 0.
double EqLowSlider::getValueFromText (const juce::String&) { return 0.0; }

juce::String EqMidSlider::getTextFromValue (double value) { return eqMidText (value); }

double EqMidSlider::getValueFromText (const juce::String&) { return 0.0; }

juce::String EqHighSlider::getTextFromValue (double value) { return eqHighText (value); }

double EqHighSlider::getValueFromText (const juce::String&) { return 0.0; }

juce::String EqMidQSlider::getTextFromValue (double value) { return eqQText (value); }

// Unlike the frequency sliders, the Q slider parses typed text, again with the view's suffix.
double EqMidQSlider::getValueFromText (const juce::String& text) { return eqQValueFromText (text, getTextValueSuffix()); }

juce::String MidiChannelSlider::getTextFromValue (double value) { return midiChannelText (value); }

// The channel, bank and note readers, like the table sliders, get the current value as well as the
// text.
double MidiChannelSlider::getValueFromText (const juce::String& text) { return midiChannelValueFromText (text, getValue()); }

juce::String PatchBankSlider::getTextFromValue (double value) { return patchBankText (value); }

double PatchBankSlider::getValueFromText (const juce::String& text) { return patchBankValueFromText (text, getValue()); }

juce::String NoteSlider::getTextFromValue (double value) { return noteText (value); }

double NoteSlider::getValueFromText (const juce::String& text) { return noteValueFromText (text, getValue()); }
} // namespace lumo
