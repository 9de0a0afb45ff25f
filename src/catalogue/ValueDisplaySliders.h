#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumo
{
/** Sliders that show a parameter value the way the synthesizer's panel does (seconds, hertz,
    note names, bank letters, table names) and, where it makes sense, read typed text back.
    Each overrides only getTextFromValue and getValueFromText and calls the pure conversions of
    ValueText.h; range, interval, style and listeners belong to the view that owns the slider.
    Whatever getValueFromText returns, the slider then limits to its range and interval. */

/** Envelope times: (v / 127)² × fullScaleSeconds, "%.3f" below 10 s and "%.2f" above, then
    "s"; typed seconds go to the nearest step. */
class EgSlider : public juce::Slider
{
public:
    /** fullScaleSeconds: the time that the top value 127 stands for. */
    explicit EgSlider (double fullScaleSeconds, const juce::String& name = {});

    double getFullScaleSeconds() const noexcept { return fullScaleSeconds; }

    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;

private:
    const double fullScaleSeconds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EgSlider)
};

/** LFO delay and decay times, shown and read as EgSlider does. */
class LfoSlider : public juce::Slider
{
public:
    explicit LfoSlider (double fullScaleSeconds, const juce::String& name = {});

    double getFullScaleSeconds() const noexcept { return fullScaleSeconds; }

    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;

private:
    const double fullScaleSeconds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoSlider)
};

/** LFO rate in hertz: v / 10 + 0.1. */
class LfoRateSlider : public juce::Slider
{
public:
    using juce::Slider::Slider;

    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoRateSlider)
};

/** LFO shape names; a typed name selects its shape (see tableValueFromText). */
class LfoShapeSlider : public juce::Slider
{
public:
    using juce::Slider::Slider;

    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoShapeSlider)
};

/** LFO clock names; a typed name selects its clock. */
class LfoSyncSlider : public juce::Slider
{
public:
    using juce::Slider::Slider;

    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoSyncSlider)
};

/** Distortion algorithm names; a typed name selects its algorithm. */
class DistAlgoSlider : public juce::Slider
{
public:
    using juce::Slider::Slider;

    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DistAlgoSlider)
};

/** Wavetable names; a typed name selects its wavetable. */
class WaveGroupSlider : public juce::Slider
{
public:
    using juce::Slider::Slider;

    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveGroupSlider)
};

/** EQ low shelf frequency from its table, e.g. "20.5Hz"; typed text gives 0. */
class EqLowSlider : public juce::Slider
{
public:
    using juce::Slider::Slider;

    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqLowSlider)
};

/** EQ mid peak frequency, "964Hz", "1.02kHz", "20.5kHz"; typed text gives 0. */
class EqMidSlider : public juce::Slider
{
public:
    using juce::Slider::Slider;

    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqMidSlider)
};

/** EQ high shelf frequency, shown as EqMidSlider; typed text gives 0. */
class EqHighSlider : public juce::Slider
{
public:
    using juce::Slider::Slider;

    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqHighSlider)
};

/** EQ mid peak Q, "%.2f"; a typed Q goes to the nearest table entry. */
class EqMidQSlider : public juce::Slider
{
public:
    using juce::Slider::Slider;

    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqMidQSlider)
};

/** A multi part's MIDI channel: "1" … "16", "Off" from 16 up. */
class MidiChannelSlider : public juce::Slider
{
public:
    using juce::Slider::Slider;

    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiChannelSlider)
};

/** A multi part's patch bank as a letter, "A" for 0. */
class PatchBankSlider : public juce::Slider
{
public:
    using juce::Slider::Slider;

    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatchBankSlider)
};

/** A note as a four-character name cell, "C4  " for 60. */
class NoteSlider : public juce::Slider
{
public:
    using juce::Slider::Slider;

    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoteSlider)
};
} // namespace lumo
