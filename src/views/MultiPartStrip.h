#pragma once

#include "history/MultiEdits.h"
#include "views/ControlPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace lumo
{
/** One part of the edit multi as a column of controls, like a mixer channel: the part's MIDI
    channel, patch, key range, transposition, fine tune, level and panorama as value bars, its
    line output as four buttons of which one is lit, and its six switches. Every edit goes through
    MultiEdits (to the store, the synthesizer and the history) as one byte of the part; stored
    values are shown without anything being sent back. */
class MultiPartStrip final : public juce::Component
{
public:
    static constexpr int numLineOutputs = 4;

    /** part: 0..7 (shown as "Part 1".."Part 8"). */
    MultiPartStrip (int part, MultiEdits& edits);
    ~MultiPartStrip() override;

    /** The key under which a part's byte is bound in a control panel. */
    static constexpr int keyFor (int part, int byte) noexcept { return MultiEdits::keyFor (part, byte); }

    /** Shows a stored byte of this part; a value outside a control's range shows at its end. */
    void showValue (int byte, Byte value);

    int getPart() const noexcept { return part; }

    /** The value bar of byte 1..9. */
    juce::Slider& getSlider (int byte) const;
    /** The caption above the value bar of byte 1..9. */
    juce::Label& getCaption (int byte) const;
    /** The switch of byte 10..15. */
    juce::ToggleButton& getSwitch (int byte) const;
    /** The button of line output 0..3 (byte 0). */
    juce::ToggleButton& getLineOutputButton (int output) const;
    RadioButtons& getLineOutput() const noexcept { return *lineOutput; }
    juce::GroupComponent& getFrame() const noexcept { return *frame; }

    /** The height below which the strip's controls no longer fit. */
    static int minimumHeight() noexcept;

    void resized() override;

private:
    void buildControls();
    /** Bytes 8 and 9 keep low <= high: an edit that would break that is refused. */
    void guardKeyRange (int byte, int wanted);
    void send (int byte, int value);
    Byte stored (int byte) const;

    const int part;
    MultiEdits& edits;
    MultiStore& store;
    ControlPanel controls;

    juce::GroupComponent* frame = nullptr;
    RadioButtons* lineOutput = nullptr;
    std::map<int, CaptionedKnob*> bars;
    std::map<int, juce::ToggleButton*> switches;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiPartStrip)
};
} // namespace lumo
