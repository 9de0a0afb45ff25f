/*
 * Builds one part's column of controls from a table of bar specs and registers each control with a
 * ControlPanel under keyFor (part, byte). The panel sends its edits through send to
 * MultiEdits::setPartValue, while showValue puts stored bytes into the panel without sending
 * anything. The low and high key bars get their own edit handler, which refuses a value that would
 * cross the other end. Pointers to the controls, kept by byte, serve the layout: it fixes captions
 * and gaps and lets row heights grow with the strip between set limits.
 */
#include "views/MultiPartStrip.h"

#include "catalogue/ValueDisplaySliders.h"
#include "views/ControlLayout.h"

#include <iterator>

namespace lumo
{
namespace
{
    // The kind chooses which slider class displays a bar's value.
    enum class BarKind
    {
        plain,
        midiChannel,
        patchBank,
        note
    };

    struct BarSpec
    {
        int byte;
        BarKind kind;
        ControlBinding binding;
    };

    // Top to bottom: what the part plays, then how it sounds, then where it goes. Each bar's
    // caption is the byte's name.
    const BarSpec barSpecs[] = {
        { multipart::midiChannel, BarKind::midiChannel, { DisplayRule::value, { 0, 16, 1 } } },
        { multipart::patchBank, BarKind::patchBank, { DisplayRule::value, { 0, 25, 1 } } },
        { multipart::patchNumber, BarKind::plain, { DisplayRule::value, { 0, 127, 1 } } },
        { multipart::lowKey, BarKind::note, { DisplayRule::value, { 0, 127, 1 } } },
        { multipart::highKey, BarKind::note, { DisplayRule::value, { 0, 127, 1 } } },
        { multipart::transpose, BarKind::plain, { DisplayRule::minus24, { -24, 24, 1 } } },
        { multipart::centredValue, BarKind::plain, { DisplayRule::minus64, { -64, 63, 1 } } },
        { multipart::level, BarKind::plain, { DisplayRule::value, { 0, 127, 1 } } },
        { multipart::pan, BarKind::plain, { DisplayRule::minus64, { -64, 63, 1 } } },
    };
    // This counts the specs: nine bars.
    constexpr int numBars = (int) std::size (barSpecs);

    // Plain, and any kind not listed, falls through to a plain juce::Slider.
    std::unique_ptr<juce::Slider> makeBar (BarKind kind)
    {
        switch (kind)
        {
            case BarKind::midiChannel: return std::make_unique<MidiChannelSlider>();
            case BarKind::patchBank: return std::make_unique<PatchBankSlider>();
            case BarKind::note: return std::make_unique<NoteSlider>();
            case BarKind::plain: break;
        }
        return std::make_unique<juce::Slider>();
    }

    // The filled part of a value bar: clearly apart from the empty part, light text readable on it.
    constexpr juce::uint32 barColour = 0xB04682B4;

    // Vertical layout: fixed captions and gaps, and rows (bars and buttons) of a height that
    // follows the strip's height between these limits.
    constexpr int titleHeight = 20;
    constexpr int inset = 6;
    constexpr int captionHeight = 16;
    constexpr int barGap = 4;
    constexpr int buttonGap = 2;
    constexpr int sectionGap = 8;
    constexpr int smallestRow = 16;
    constexpr int largestRow = 24;
    /** Room left over once rows are at their largest goes between the bars, up to this much. */
    constexpr int largestExtraGap = 6;
    constexpr int lineOutputColumns = 2;
    constexpr int lineOutputRows = MultiPartStrip::numLineOutputs / lineOutputColumns;

    // The height that does not scale: the title, each bar's caption and gap, two section gaps, the
    // output caption, the gaps between rows, and the bottom inset; with six switches this is 240 +
    // 10 = 250.
    constexpr int fixedHeight = titleHeight + numBars * (captionHeight + barGap) + sectionGap + captionHeight
                                + (lineOutputRows - 1) * buttonGap + sectionGap + (multipart::numSwitches - 1) * buttonGap + inset;
    // The rows whose height scales: the nine bars, the 4 / 2 = 2 rows of output buttons, and the
    // switches (17 with six switches).
    constexpr int rowsInHeight = numBars + lineOutputRows + multipart::numSwitches;
} // namespace

// The panel calls back with its own keys; subtracting keyFor (part, 0) turns a key back into the
// part's byte before send.
MultiPartStrip::MultiPartStrip (int p, MultiEdits& e)
    : part (p),
      edits (e),
      store (e.getStore()),
      controls (*this, [this] (int key, int value) { send (key - keyFor (part, 0), value); }, &e.getHistory())
{
    buildControls();
}

MultiPartStrip::~MultiPartStrip() = default;

void MultiPartStrip::buildControls()
{
    // The group title numbers parts from 1.
    frame = &controls.addGroup ("Part " + juce::String (part + 1));

    for (const auto& spec : barSpecs)
    {
        // Each bar is bound under its part and byte, captioned with the byte's name, and
        // remembered in bars by byte for layout and access.
        auto& bar = controls.addKnob (keyFor (part, spec.byte), spec.binding, multipart::nameOf (spec.byte), makeBar (spec.kind));
        bar.slider->setSliderStyle (juce::Slider::LinearBar);
        bar.slider->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 0, 0);
        bar.slider->setColour (juce::Slider::trackColourId, juce::Colour (barColour));
        bar.caption.setJustificationType (juce::Justification::bottomLeft);
        bar.caption.setFont (juce::Font (14.0f));
        bar.caption.setBorderSize ({ 0, 1, 1, 1 });
        bars[spec.byte] = &bar;
    }
    // The key bars' edits go to guardKeyRange, which sends only the values it accepts.
    for (int byte : { multipart::lowKey, multipart::highKey })
        controls.attachment (keyFor (part, byte)).setEditHandler ([this, byte] (int value) { guardKeyRange (byte, value); });

    // The output buttons carry values 0 to 3 and are labelled 1 to 4.
    std::vector<RadioOption> outputs;
    for (int k = 0; k < numLineOutputs; ++k)
        outputs.push_back ({ k, juce::String (k + 1) });
    lineOutput = &controls.addRadioGroup (keyFor (part, multipart::output), outputs, multipart::nameOf (multipart::output));
    lineOutput->caption.setJustificationType (juce::Justification::bottomLeft);
    lineOutput->caption.setFont (juce::Font (14.0f));
    lineOutput->caption.setBorderSize ({ 0, 1, 1, 1 });

    // The switch bytes are consecutive, starting at firstSwitch.
    for (int s = 0; s < multipart::numSwitches; ++s)
    {
        const int byte = multipart::firstSwitch + s;
        switches[byte] = &controls.addToggle (keyFor (part, byte), multipart::nameOf (byte));
    }
}

// Showing and sending --------------------------------------------------------------------------

void MultiPartStrip::showValue (int byte, Byte value)
{
    // Invalid addresses are ignored.
    if (MultiRecord::isValidAddress (part, byte))
        controls.show (keyFor (part, byte), value);
}

// The value held in the store's edit multi, which the key guard compares against, whatever the bar
// shows at that moment.
Byte MultiPartStrip::stored (int byte) const { return store.getEditMulti().get (part, byte); }

void MultiPartStrip::send (int byte, int value) { edits.setPartValue (part, byte, value); }

void MultiPartStrip::guardKeyRange (int byte, int wanted)
{
    // Example: with high stored at 60, a low key wanting 64 is refused and its bar shows the
    // stored low again; wanting 60 is sent, since equal ends are allowed.
    const bool isLow = byte == multipart::lowKey;
    const int otherEnd = stored (isLow ? multipart::highKey : multipart::lowKey);

    // A refused value is neither stored nor sent, and the bar goes back to what is stored: for
    // a drag past the other end that is the other end's value, the last one the drag passed.
    if (isLow ? wanted > otherEnd : wanted < otherEnd)
        controls.show (keyFor (part, byte), stored (byte));
    else
        send (byte, wanted);
}

// Access -------------------------------------------------------------------------------------

juce::Slider& MultiPartStrip::getSlider (int byte) const { return *bars.at (byte)->slider; }

juce::Label& MultiPartStrip::getCaption (int byte) const { return bars.at (byte)->caption; }

juce::ToggleButton& MultiPartStrip::getSwitch (int byte) const { return *switches.at (byte); }

juce::ToggleButton& MultiPartStrip::getLineOutputButton (int output) const { return *lineOutput->buttons.at ((size_t) output); }

// Layout ---------------------------------------------------------------------------------------

int MultiPartStrip::minimumHeight() noexcept { return fixedHeight + rowsInHeight * smallestRow; }

void MultiPartStrip::resized()
{
    // The frame spans the whole strip, and the controls start below its titleHeight.
    frame->setBounds (getLocalBounds());

    // Example with six switches: a height of 700 gives (700 − 250) / 17 = 26, clamped to 24; the
    // extra gap is (700 − 250 − 408) / 11 = 3.
    const int row = juce::jlimit (smallestRow, largestRow, (getHeight() - fixedHeight) / rowsInHeight);
    // The leftover room is divided by 11 because the extra gap is added after each of the nine
    // bars and at the two section breaks below.
    const int extraGap = juce::jlimit (0, largestExtraGap, (getHeight() - fixedHeight - rowsInHeight * row) / (numBars + 2));
    const int x = inset;
    const int width = juce::jmax (0, getWidth() - 2 * inset);
    int y = titleHeight;

    for (const auto& spec : barSpecs)
    {
        auto& bar = *bars.at (spec.byte);
        bar.caption.setBounds (x, y, width, captionHeight);
        bar.slider->setBounds (x, y + captionHeight, width, row);
        y += captionHeight + row + barGap + extraGap;
    }

    y += sectionGap + extraGap;
    // The output buttons sit in two columns that split the width, less one gap.
    placeRadioGroup (*lineOutput, x, y, lineOutputColumns, (width - buttonGap) / lineOutputColumns, row, captionHeight, buttonGap);
    // This moves past the caption and the output rows, dropping the gap after the last row.
    y += captionHeight + lineOutputRows * (row + buttonGap) - buttonGap + sectionGap + extraGap;

    std::vector<juce::Component*> column;
    // The map orders switches by byte, so they stack top to bottom in byte order.
    for (auto& [byte, button] : switches)
        column.push_back (button);
    placeGrid (column, x, y, 1, width, row, buttonGap);
}
} // namespace lumo
