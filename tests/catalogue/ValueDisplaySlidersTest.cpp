/*
 * Checks the slider classes that show a stored value as text and read typed text back into a
 * value. They cover times in seconds, LFO rate in Hz, names from the name tables, EQ frequencies
 * and Q, and MIDI channel, patch bank and note. typeInto puts text into a slider as typing would
 * and returns what the box then shows. The last three tests run every slider listed in everySlider
 * through hostile text, malformed UTF-8 and values far outside any table. In every case the value
 * must stay finite, within range and shown by its own text.
 */
#include "catalogue/ValueDisplaySliders.h"
#include "common/Utf8Text.h"
#include "support/SliderTyping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace lumo;
using lumo::test::typeInto;

namespace
{
// Only for slider classes with a default constructor; the range is given a step of 1, as the views
// use.
template <typename SliderType>
std::unique_ptr<juce::Slider> make (double minimum, double maximum)
{
    auto slider = std::make_unique<SliderType>();
    slider->setRange (minimum, maximum, 1.0);
    return slider;
}

// A label for SCOPED_TRACE and a factory, so each robustness test starts from a fresh slider.
struct NamedSlider
{
    const char* name;
    std::function<std::unique_ptr<juce::Slider>()> make;
};

/** Every slider class with the range its view gives it. */
std::vector<NamedSlider> everySlider()
{
    // EgSlider and LfoSlider take their full-scale time in seconds, so they are built by hand
    // instead of through make.
    return {
        { "EgSlider", [] { auto s = std::make_unique<EgSlider> (20.0); s->setRange (0, 127, 1); return std::unique_ptr<juce::Slider> (std::move (s)); } },
        { "LfoSlider", [] { auto s = std::make_unique<LfoSlider> (8.0); s->setRange (0, 127, 1); return std::unique_ptr<juce::Slider> (std::move (s)); } },
        { "LfoRateSlider", [] { return make<LfoRateSlider> (0, 127); } },
        { "LfoShapeSlider", [] { return make<LfoShapeSlider> (0, 127); } },
        { "LfoSyncSlider", [] { return make<LfoSyncSlider> (0, 12); } },
        { "DistAlgoSlider", [] { return make<DistAlgoSlider> (0, 4); } },
        { "WaveGroupSlider", [] { return make<WaveGroupSlider> (0, 71); } },
        { "EqLowSlider", [] { return make<EqLowSlider> (0, 127); } },
        { "EqMidSlider", [] { return make<EqMidSlider> (0, 127); } },
        { "EqHighSlider", [] { return make<EqHighSlider> (0, 127); } },
        { "EqMidQSlider", [] { return make<EqMidQSlider> (0, 127); } },
        { "MidiChannelSlider", [] { return make<MidiChannelSlider> (0, 16); } },
        { "PatchBankSlider", [] { return make<PatchBankSlider> (0, 25); } },
        { "NoteSlider", [] { return make<NoteSlider> (0, 127); } },
    };
}
} // namespace

TEST (TimeSliders, ShowSecondsAndReadTypedTimes)
{
    EgSlider eg (20.0);
    LfoSlider lfo (20.0);
    // Both time sliders share the same checks. A value of 127 shows the constructor's full-scale
    // time, typed text above the top is limited to 127, and a negative time gives 0.
    for (juce::Slider* slider : { static_cast<juce::Slider*> (&eg), static_cast<juce::Slider*> (&lfo) })
    {
        slider->setRange (0, 127, 1);
        EXPECT_EQ (slider->getTextFromValue (127), "20.00s");
        EXPECT_EQ (slider->getTextFromValue (0), "0.000s");
        EXPECT_EQ (slider->getValueFromText ("20"), 127);

        EXPECT_EQ (typeInto (*slider, "100"), "20.00s") << "beyond the top: limited by the range";
        EXPECT_EQ (slider->getValue(), 127);
        EXPECT_EQ (typeInto (*slider, "5.079s"), "5.079s");
        EXPECT_EQ (slider->getValue(), 64);
        EXPECT_EQ (typeInto (*slider, "-3"), "0.000s");
        EXPECT_EQ (slider->getValue(), 0);
    }
    EXPECT_EQ (eg.getFullScaleSeconds(), 20.0);
    // The text keeps four significant digits, so a 4-second full scale shows "4.000s" where 20
    // seconds shows "20.00s".
    EXPECT_EQ (LfoSlider (4.0).getTextFromValue (127), "4.000s");
}

TEST (LfoRateSlider, ShowsHertzAndKeepsItsValueOnBadText)
{
    LfoRateSlider slider;
    slider.setRange (0, 127, 1);
    EXPECT_EQ (slider.getTextFromValue (0), "0.1Hz");
    EXPECT_EQ (slider.getTextFromValue (127), "12.8Hz");

    EXPECT_EQ (typeInto (slider, "1.7Hz"), "1.7Hz");
    EXPECT_EQ (slider.getValue(), 16);
    // Unlike the time sliders, the rate slider rejects "50" and empty text outright, keeping 16
    // instead of limiting it to the top.
    EXPECT_EQ (typeInto (slider, "50"), "1.7Hz");
    EXPECT_EQ (slider.getValue(), 16);
    EXPECT_EQ (typeInto (slider, ""), "1.7Hz");
    EXPECT_EQ (slider.getValue(), 16);
}

TEST (NameTableSliders, ShowNamesAndTakeATypedNameOnly)
{
    struct Case
    {
        std::unique_ptr<juce::Slider> slider;
        double value;
        const char* text;
        const char* typed;
        double typedValue;
    };

    // Typed names match without regard to case ("violin" gives 71) and by their leading part
    // ("hard r" gives 1). A value past the end of a table, such as 150 for a 5-name table, shows
    // the table's last name.
    Case cases[] = {
        { std::make_unique<LfoShapeSlider>(), 29, "Pulse 1", "triangle", 2 },
        { std::make_unique<LfoSyncSlider>(), 7, "MIDI 1/4", "Internal", 0 },
        { std::make_unique<DistAlgoSlider>(), 2, "Soft Bitcrusher", "hard r", 1 },
        { std::make_unique<WaveGroupSlider>(), 65, "Tannernin", "violin", 71 },
        { std::make_unique<DistAlgoSlider>(), 150, "Gnasher", "Soft Rectifier", 0 }, // beyond the table: its last name
        { std::make_unique<WaveGroupSlider>(), 127, "Violin", "Construct set 1", 0 },
    };

    for (auto& c : cases)
    {
        // The range is widened to 200 so that values beyond each table, such as 150, can be set at
        // all.
        c.slider->setRange (0, 200, 1);
        c.slider->setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (c.slider->getTextFromValue (c.slider->getValue()), c.text);

        // Text that names nothing leaves the value, and the box shows its name again.
        EXPECT_EQ (typeInto (*c.slider, "anything"), c.text);
        EXPECT_EQ (c.slider->getValue(), c.value) << c.text;

        EXPECT_EQ (typeInto (*c.slider, c.typed), c.slider->getTextFromValue (c.typedValue));
        EXPECT_EQ (c.slider->getValue(), c.typedValue) << c.typed;
    }
}

TEST (EqSliders, ShowFrequenciesAndQ)
{
    EqLowSlider low;
    EqMidSlider mid;
    EqHighSlider high;
    EqMidQSlider q;

    EXPECT_EQ (low.getTextFromValue (1), "20.5Hz");
    EXPECT_EQ (low.getTextFromValue (127), "640Hz");
    EXPECT_EQ (mid.getTextFromValue (0), "20Hz");
    EXPECT_EQ (mid.getTextFromValue (72), "1.02kHz");
    EXPECT_EQ (mid.getTextFromValue (127), "20.5kHz");
    EXPECT_EQ (high.getTextFromValue (0), "1.28kHz");
    EXPECT_EQ (high.getTextFromValue (127), "20.5kHz");
    EXPECT_EQ (q.getTextFromValue (0), "0.66");
    EXPECT_EQ (q.getTextFromValue (127), "15.40");

    // The three frequency sliders return 0 for the typed text "1000Hz".
    for (juce::Slider* frequency : { static_cast<juce::Slider*> (&low), static_cast<juce::Slider*> (&mid), static_cast<juce::Slider*> (&high) })
        EXPECT_EQ (frequency->getValueFromText ("1000Hz"), 0.0);

    q.setRange (0, 127, 1);
    // Typing Q 1 gives stored value 17, whose text is 1.01, and typing 100 is limited to the top
    // value, 127.
    EXPECT_EQ (typeInto (q, "1"), "1.01");
    EXPECT_EQ (q.getValue(), 17);
    EXPECT_EQ (typeInto (q, "100"), "15.40");
    EXPECT_EQ (q.getValue(), 127);
}

TEST (MultiPartSliders, ChannelBankAndNote)
{
    MidiChannelSlider channel;
    channel.setRange (0, 16, 1);
    // Stored 0..15 show channels 1..16, and 16 shows Off. Typed "40" names no channel, so the
    // value stays 4, shown as 5.
    EXPECT_EQ (channel.getTextFromValue (0), "1");
    EXPECT_EQ (channel.getTextFromValue (15), "16");
    EXPECT_EQ (channel.getTextFromValue (16), "Off");
    channel.setValue (4, juce::dontSendNotification);
    EXPECT_EQ (typeInto (channel, "40"), "5");
    EXPECT_EQ (typeInto (channel, "3"), "3");
    EXPECT_EQ (channel.getValue(), 2);
    EXPECT_EQ (typeInto (channel, "off"), "Off");
    EXPECT_EQ (channel.getValue(), 16);

    PatchBankSlider bank;
    bank.setRange (0, 25, 1);
    // Banks show as letters from A at 0, so 2 is C and a typed "d" gives 3. A digit is rejected.
    EXPECT_EQ (bank.getTextFromValue (2), "C");
    EXPECT_EQ (typeInto (bank, "d"), "D");
    EXPECT_EQ (bank.getValue(), 3);
    EXPECT_EQ (typeInto (bank, "9"), "D");
    EXPECT_EQ (bank.getValue(), 3);

    NoteSlider note;
    note.setRange (0, 127, 1);
    // Note text is padded to four characters, and 60 shows "C4  ". "H2" is not read as a note, so
    // the value stays 61.
    EXPECT_EQ (note.getTextFromValue (60), "C4  ");
    EXPECT_EQ (typeInto (note, "c#4"), "C#4 ");
    EXPECT_EQ (note.getValue(), 61);
    EXPECT_EQ (typeInto (note, "H2"), "C#4 ");
    EXPECT_EQ (note.getValue(), 61);
}

// Typed text is outside input: whatever arrives, every slider ends on a legal value of its range
// and shows the text of that value.
TEST (ValueDisplaySliders, SurviveAnyTypedText)
{
    // Covers empty and sign-only text, NaN and infinity spellings, overflowing numbers,
    // 100000-character strings, multi-byte characters and an embedded zero.
    const juce::String texts[] = {
        "", " ", "-", "+", ".", ",", "nan", "NaN", "-nan", "inf", "-inf", "1e999", "-1e999", "1,5", "\t\n5",
        juce::String::repeatedString ("9", 100000),
        juce::String::repeatedString ("+", 100000) + "5",
        juce::String::repeatedString ("-", 1000),
        "C#4" + juce::String::repeatedString ("x", 100000),
        juce::String::fromUTF8 ("\xe2\x82\xac"), // euro sign
        juce::String::fromUTF8 ("\xc3\xa4"),
        juce::String::fromUTF8 ("\xe6\x97\xa5\xe6\x9c\xac"),
        juce::String::fromUTF8 ("\xf0\x9f\x8e\xb9 12"),
        juce::String::fromUTF8 ("C4\0zz", 5), // an embedded zero ends the text
    };

    for (const auto& entry : everySlider())
    {
        SCOPED_TRACE (entry.name);
        auto slider = entry.make();
        const auto range = slider->getRange();

        for (const auto& text : texts)
        {
            // getValueFromText must return a finite number for any text, even before the slider
            // limits it.
            EXPECT_TRUE (std::isfinite (slider->getValueFromText (text))) << "'" << text.substring (0, 20) << "'";

            const auto shown = typeInto (*slider, text);
            const auto value = slider->getValue();
            EXPECT_TRUE (std::isfinite (value));
            EXPECT_TRUE (range.getStart() <= value && value <= range.getEnd()) << value;
            // What the box shows after typing must be exactly the text of the value it ended on.
            EXPECT_EQ (shown, slider->getTextFromValue (value));
        }
    }
}

// Bytes that are not well-formed UTF-8 cannot come from the text box; pasted or odd text reaches
// the sliders with replacement characters where such bytes stood, and with sequences cut short.
// (JUCE itself reads past the end of a string made from malformed UTF-8, so the test makes its
// strings the way the program does from untrusted bytes.)
TEST (ValueDisplaySliders, MalformedTextStaysInsideItsBuffer)
{
    // "\xf0" "A" is written as two literals because a hex escape takes every hex digit that
    // follows it, and A is one. Each length counts only the bytes before the terminating zero.
    const std::pair<const char*, int> inputs[] = { { "\xc9", 1 }, { "\xf0" "A", 2 }, { "\xff\xff\xff", 3 }, { "+\xc9", 2 },
                                                   { "1.\xe2\x82", 4 }, { "c\xc3", 2 } };
    for (const auto& entry : everySlider())
    {
        SCOPED_TRACE (entry.name);
        auto slider = entry.make();
        for (const auto& [bytes, size] : inputs)
            EXPECT_TRUE (std::isfinite (slider->getValueFromText (textFromUntrustedUtf8 (bytes, (std::size_t) size))));
    }
}

TEST (ValueDisplaySliders, ValuesOutsideEveryTableShowTheNearestEnd)
{
    for (const auto& entry : everySlider())
    {
        SCOPED_TRACE (entry.name);
        auto slider = entry.make();
        // Huge, negative and NaN values must produce some text without a fatal failure in any
        // slider.
        for (double value : { -1e300, -1.0, 1e9, 1e300, std::numeric_limits<double>::quiet_NaN() })
            EXPECT_NO_FATAL_FAILURE (slider->getTextFromValue (value));
    }

    // Out-of-range values show the nearest end of the scale: 1e9 shows the top frequency, -5 shows
    // the lowest note, 40 shows bank Z and 1e300 shows Off.
    EXPECT_EQ (EqMidSlider().getTextFromValue (1e9), "20.5kHz");
    EXPECT_EQ (NoteSlider().getTextFromValue (-5), "C-1 ");
    EXPECT_EQ (PatchBankSlider().getTextFromValue (40), "Z");
    EXPECT_EQ (MidiChannelSlider().getTextFromValue (1e300), "Off");
}
