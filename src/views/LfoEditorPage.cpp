/*
 * Builds the page for the three LFOs from the lfoParameters table. Each LFO gets a framed column
 * with shape and rate knobs, a time knob where the table gives one, an operating-mode radio group
 * and a MIDI clock radio group. The constructor creates the controls and stores pointers to them
 * per LFO. resized splits the width into equal columns and places everything, laying the clock
 * buttons out as a grid with the internal clock on a row of its own.
 */
#include "views/LfoEditorPage.h"

#include "catalogue/ValueDisplaySliders.h"
#include "views/ControlLayout.h"

namespace lumo
{
namespace
{
    struct LfoParameters
    {
        const char* title;
        int shape, rate, mode, clock;
        int time;            // -1: this LFO has no time knob
        const char* timeCaption;
        double timeFullScale;
        // How many operating modes this LFO offers, taken from the front of the mode list.
        int numModes;
    };

    constexpr LfoParameters lfoParameters[LfoEditorPage::numLfos] = {
        { "Low Frequency Oscillator 1", 90, 93, 96, 99, 102, "Delay", LfoEditorPage::delayFullScaleSeconds, 5 },
        { "Low Frequency Oscillator 2", 91, 94, 97, 100, 103, "Decay", LfoEditorPage::decayFullScaleSeconds, 5 },
        { "Low Frequency Oscillator 3", 92, 95, 98, 101, -1, nullptr, 0.0, 3 },
    };

    /** The operating modes, by value; LFO 3 has the first three. */
    std::vector<RadioOption> modeOptions (int count)
    {
        const std::vector<RadioOption> all { { 0, "Mono/Free" }, { 1, "Random Phase" }, { 2, "Polyphonic" }, { 3, "Dual Quadrature" }, { 4, "Dual Antiphase" } };
        // Copies the first count entries, so LFO 3's three options are Mono/Free, Random Phase and
        // Polyphonic.
        return { all.begin(), all.begin() + count };
    }

    /** The MIDI clock divisions 1..12 in ascending order, then 0, the LFO's own rate. */
    std::vector<RadioOption> clockOptions()
    {
        const char* const divisions[] = { "1/16", "1/12", "3/32", "1/8", "1/6", "3/16", "1/4", "1/3", "3/8", "1/2", "1/1", "2/1" };
        std::vector<RadioOption> options;
        for (int value = 1; value <= 12; ++value)
            options.push_back ({ value, divisions[value - 1] });
        // Value 0 goes last, so the grid can take the twelve divisions and resized can single out
        // the internal clock by its value.
        options.push_back ({ 0, "Internal LFO Clock" });
        return options;
    }

    // One framed column per LFO, left to right: knobs, operating modes, clock.
    constexpr int margin = 4, groupGap = 4;
    constexpr int inset = 8;
    constexpr int knobTop = 22, knobPitch = 82;
    constexpr int modeTop = knobTop + CaptionedKnob::cellHeight + 4;
    constexpr int captionHeight = 20, buttonHeight = 22, buttonGap = 2;
    constexpr int maxModes = 5, clockColumns = 3;
    // Reserves room for five mode buttons in every column, so the clock groups line up across all
    // three LFOs even though LFO 3 shows only three modes. The mode block takes 20 + 5 × 24 + 8 =
    // 148 pixels.
    constexpr int clockTop = modeTop + captionHeight + maxModes * (buttonHeight + buttonGap) + 8;
    constexpr int clockRows = 12 / clockColumns + 1; // the divisions, then the LFO's own clock
    constexpr int groupHeight = clockTop + captionHeight + clockRows * (buttonHeight + buttonGap) + 8;
} // namespace

LfoEditorPage::LfoEditorPage (PatchEdits& s) : SynthesisEditorPage (s, PatchViewSlot::lfoEditorPage)
{
    for (int n = 0; n < numLfos; ++n)
    {
        const auto& p = lfoParameters[n];
        auto& lfo = lfos[(size_t) n];
        lfo.group = &controls.addGroup (p.title);
        lfo.shape = &controls.knob<LfoShapeSlider> (p.shape, "Shape");
        lfo.rate = &controls.knob<LfoRateSlider> (p.rate, "Rate");
        if (p.time >= 0)
            lfo.time = &controls.knob<LfoSlider> (p.time, p.timeCaption, p.timeFullScale);
        lfo.mode = &controls.radio (p.mode, modeOptions (p.numModes), "Operating Mode");
        lfo.clock = &controls.radio (p.clock, clockOptions(), "MIDI Clock");
    }

    setSize (790, 500);
    attachToStore();
}

void LfoEditorPage::resized()
{
    // At the constructor's 790-pixel width, each column is (790 − 8 − 8) / 3 = 258 wide. That
    // makes the inner width 242 and each clock button (242 − 4) / 3 = 79 wide after truncation.
    const int groupWidth = (getWidth() - 2 * margin - (numLfos - 1) * groupGap) / numLfos;
    const int innerWidth = groupWidth - 2 * inset;
    const int clockWidth = (innerWidth - (clockColumns - 1) * buttonGap) / clockColumns;

    for (int n = 0; n < numLfos; ++n)
    {
        const auto& lfo = lfos[(size_t) n];
        const int left = margin + n * (groupWidth + groupGap);
        const int x = left + inset;
        lfo.group->setBounds (left, margin, groupWidth, groupHeight);

        std::vector<CaptionedKnob*> knobs { lfo.shape, lfo.rate };
        if (lfo.time != nullptr)
            knobs.push_back (lfo.time);
        placeKnobRow (knobs, x + 2, margin + knobTop, knobPitch);

        placeRadioGroup (*lfo.mode, x, margin + modeTop, 1, innerWidth, buttonHeight, captionHeight, buttonGap);

        // The twelve divisions three to a row (straight, triplet, dotted), the LFO's own clock
        // on a row of its own below them.
        auto clockButtons = buttonsOf (*lfo.clock);
        auto* internal = lfo.clock->buttonFor (0);
        // The internal clock button is taken out of the grid list. Every group has one, because
        // clockOptions always adds value 0.
        clockButtons.erase (std::find (clockButtons.begin(), clockButtons.end(), internal));
        const int top = margin + clockTop;
        lfo.clock->caption.setBounds (x, top, innerWidth, captionHeight);
        placeGrid (clockButtons, x, top + captionHeight, clockColumns, clockWidth, buttonHeight, buttonGap);
        // Rounds up. The twelve remaining buttons fill 4 rows, so the internal clock sits 4 × 24 =
        // 96 pixels below the grid's top.
        const int rows = ((int) clockButtons.size() + clockColumns - 1) / clockColumns;
        internal->setBounds (x, top + captionHeight + rows * (buttonHeight + buttonGap), innerWidth, buttonHeight);
    }
}
} // namespace lumo
