// Text typed into the value display sliders.
// Invariants: every slider turns any text into a finite value, which the slider then limits to
// its range; every value in range (and any value at all) turns into text without reading past a
// table; where a slider can read back its own text, the text of a value gives that value again.

#include "FuzzSupport.h"
#include "catalogue/ValueDisplaySliders.h"
#include "common/Utf8Text.h"

#include <cmath>
#include <cstring>

using namespace lumo;

namespace
{
struct Sliders
{
    Sliders()
    {
        auto setUp = [] (juce::Slider& s, double maximum) { s.setRange (0.0, maximum, 1.0); };
        setUp (eg, 127);
        setUp (lfo, 127);
        setUp (lfoRate, 127);
        setUp (lfoShape, 127);
        setUp (lfoSync, 12);
        setUp (distAlgo, 4);
        setUp (waveGroup, 71);
        setUp (eqLow, 127);
        setUp (eqMid, 127);
        setUp (eqHigh, 127);
        setUp (eqQ, 127);
        setUp (channel, 16);
        setUp (bank, 25);
        setUp (note, 127);
    }

    std::vector<juce::Slider*> all()
    {
        return { &eg, &lfo, &lfoRate, &lfoShape, &lfoSync, &distAlgo, &waveGroup, &eqLow, &eqMid, &eqHigh, &eqQ, &channel, &bank, &note };
    }

    /** Sliders whose text reads back to the value it shows. */
    std::vector<juce::Slider*> readingBack() { return { &eg, &lfo, &lfoRate, &eqQ, &channel, &bank, &note }; }

    EgSlider eg { 20.0 };
    LfoSlider lfo { 10.0 };
    LfoRateSlider lfoRate;
    LfoShapeSlider lfoShape;
    LfoSyncSlider lfoSync;
    DistAlgoSlider distAlgo;
    WaveGroupSlider waveGroup;
    EqLowSlider eqLow;
    EqMidSlider eqMid;
    EqHighSlider eqHigh;
    EqMidQSlider eqQ;
    MidiChannelSlider channel;
    PatchBankSlider bank;
    NoteSlider note;
};
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::initialiseJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static Sliders sliders;

    // The first 8 bytes, when present, are also taken as a raw value to show.
    double raw = 0.0;
    if (size >= sizeof (double))
        std::memcpy (&raw, data, sizeof (double));

    // Typed text reaches the sliders as valid UTF-8 (the text box makes it so).
    auto text = textFromUntrustedUtf8 (reinterpret_cast<const char*> (data), size);

    for (auto* slider : sliders.all())
    {
        auto value = slider->getValueFromText (text);
        LUMO_FUZZ_CHECK (std::isfinite (value));

        // What typing does: the slider limits the value to its range and interval.
        slider->setValue (value, juce::dontSendNotification);
        LUMO_FUZZ_CHECK (slider->getValue() >= slider->getMinimum() && slider->getValue() <= slider->getMaximum());

        // Any value at all must turn into text without a fault; values in range must fit
        // the text box.
        slider->getTextFromValue (raw);
        auto shown = slider->getTextFromValue (slider->getValue());
        LUMO_FUZZ_CHECK (shown.isNotEmpty() && shown.length() < 64);
    }

    for (auto* slider : sliders.readingBack())
    {
        auto current = slider->getValue();
        auto back = slider->getValueFromText (slider->getTextFromValue (current));
        slider->setValue (back, juce::dontSendNotification);
        LUMO_FUZZ_CHECK (slider->getValue() == current);
    }
    return 0;
}
