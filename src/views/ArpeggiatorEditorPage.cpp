/*
 * Builds the arpeggiator page's controls in its constructor, registers the radio groups and knobs
 * in a lookup by parameter index so that layOut can fetch them again, then lays them out and
 * attaches the page to the store. The enable switch gets an edit handler of its own, so that
 * switching on sends polyphonic key mode before the switch value. setClockSyncEnabled shows or
 * hides the beat-ratio buttons, and switchOffArpeggiator turns the switch off without a
 * notification, so nothing is sent.
 */
#include "views/ArpeggiatorEditorPage.h"

#include "views/ControlLayout.h"

namespace lumo
{
namespace
{
    // Value 0 is declared last, so "Up" leads the column.
    const std::vector<RadioOption> modes = { { 1, "Up" }, { 2, "Down" }, { 3, "Chord" }, { 4, "Random" }, { 0, "Up + Down" } };
    const std::vector<RadioOption> ranges = { { 0, "1 Octave" }, { 1, "2 Octaves" }, { 2, "3 Octaves" } };
    const std::vector<RadioOption> beatRatios = { { 0, "1/32" }, { 1, "1/24" }, { 2, "1/16" }, { 3, "1/12" }, { 4, "3/32" },
                                                  { 5, "1/8" },  { 6, "1/6" },  { 7, "3/16" }, { 8, "1/4" } };

    // Parameter indices of the three knobs. The page's other indices are class constants.
    constexpr int tempoIndex = 14, noteLengthIndex = 15, patternIndex = 16;

    // Layout: switch, mode, range and knobs on the left; clock sync and its beats on the right.
    constexpr int frameX = 4, frameWidth = 782, frameHeight = 212;
    constexpr int inset = 12;
    constexpr int columnTop = 52, columnWidth = 112, buttonHeight = 22;
    constexpr int knobTop = 60;
    constexpr int syncX = 540;
} // namespace

ArpeggiatorEditorPage::ArpeggiatorEditorPage (PatchEdits& s) : SynthesisEditorPage (s, PatchViewSlot::arpeggiatorEditorPage)
{
    group = &controls.addGroup ("Part Arpeggiator");

    arpeggiatorSwitch = &controls.toggle (switchIndex, "Enable");
    // Replaces the handler the toggle was created with, so that switching on can send two values.
    controls.attachment (switchIndex).setEditHandler ([this] (int value) { switchEdited (value); });

    lookup.add (modeIndex, controls.radio (modeIndex, modes, "Arpeggiator\nMode"));
    lookup.add (rangeIndex, controls.radio (rangeIndex, ranges, "Arpeggiator\nRange"));

    lookup.add (tempoIndex, controls.knob (tempoIndex, "Tempo"));
    lookup.add (patternIndex, controls.knob (patternIndex, "Pattern"));
    lookup.add (noteLengthIndex, controls.knob (noteLengthIndex, "Note Length"));

    clockSyncSwitch = &controls.toggle (clockSyncIndex, "MIDI Clock Sync Enable");
    lookup.add (beatIndex, controls.radio (beatIndex, beatRatios, "External Sync Clock Beat Ratio"));

    layOut();
    attachToStore();
}

void ArpeggiatorEditorPage::switchEdited (int value)
{
    // Any value other than 0 counts as on.
    if (value != 0)
    {
        // The arpeggiator only plays in polyphonic key mode: that goes out first.
        send (keyModeIndex, 0);
        // When the attachment records steps, its edited call wraps this whole handler in one step,
        // so one Undo takes back both sends.
        send (switchIndex, 1);
    }
    else
    {
        send (switchIndex, 0);
    }
}

void ArpeggiatorEditorPage::layOut()
{
    group->setBounds (frameX, 0, frameWidth, frameHeight);
    // With x = 4 + 12 = 16, the mode column starts at 16, and the range column at 16 + 112 + 8 =
    // 136. The knob row then starts at 16 + 2 × 120 + 8 = 264, to the right of both columns.
    const int x = frameX + inset;
    arpeggiatorSwitch->setBounds (x, 20, columnWidth, 24);
    placeRadioGroup (lookup.radioGroup (modeIndex), x, columnTop, 1, columnWidth, buttonHeight, 36, 0);
    placeRadioGroup (lookup.radioGroup (rangeIndex), x + columnWidth + 8, columnTop, 1, columnWidth, buttonHeight, 36, 0);
    placeKnobRow (lookup.knobsOf ({ tempoIndex, patternIndex, noteLengthIndex }), x + 2 * (columnWidth + 8) + 8, knobTop);

    clockSyncSwitch->setBounds (syncX, 20, 230, 24);
    placeRadioGroup (lookup.radioGroup (beatIndex), syncX, columnTop, 3, 74, buttonHeight, 36, 2);
}

void ArpeggiatorEditorPage::setClockSyncEnabled (bool on)
{
    // The beat ratio only matters while synced; its caption goes with the buttons.
    lookup.radioGroup (beatIndex).setVisible (on);
}

void ArpeggiatorEditorPage::switchOffArpeggiator() { arpeggiatorSwitch->setToggleState (false, juce::dontSendNotification); }
} // namespace lumo
