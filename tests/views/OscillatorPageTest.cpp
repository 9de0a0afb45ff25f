// The oscillator page against a store on fake ports: what each stored byte shows, what each
// edit sends and in which order, the two layouts, and that the wave sheet waits until the page
// is on screen.

#include "catalogue/NameTables.h"
#include "midi/SysexFrame.h"
#include "PageDriving.h"
#include "store/StoreTestSupport.h"
#include "support/MessagePump.h"
#include "support/SliderTyping.h"
#include "support/Snapshot.h"
#include "views/OscillatorGroupEditorPage.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace lumo;
using namespace lumo::test;

namespace
{
using Change = std::pair<int, int>; // parameter index, value

/** The page attached to a store on fake ports; nothing it sent while attaching is kept. */
struct OscillatorPageRig
{
    // The rig is declared before the page, so the store exists when the page attaches in its
    // constructor; clearing here drops whatever attaching sent, so each test sees only what it
    // causes.
    OscillatorPageRig() { rig.clearSent(); }

    /** Every ParameterChange sent since the last call, in order. */
    std::vector<Change> takeChanges()
    {
        // Only ten-byte frames whose command byte is a parameter change count; other frames the
        // rig sent are skipped but still cleared below.
        std::vector<Change> changes;
        for (const auto& frame : rig.sentFrames())
            if (frame.size() == 10 && frame[4] == sysex::command::parameterChange)
                changes.emplace_back (sysex::parameterIndex (frame[6], frame[7]), frame[8]);
        // Clearing makes each call return only what was sent after the previous one, so a test can
        // check one edit at a time.
        rig.clearSent();
        return changes;
    }

    /** Puts bytes into the edit buffer as the synthesizer would, and shows them. */
    void store (std::initializer_list<Change> values)
    {
        // Stores every byte first and refreshes the views once, so the page sees the whole set
        // together, e.g. a wavetable and a position beyond it.
        for (auto [index, value] : values)
            rig.store.setParameter (index, (Byte) value, true);
        rig.store.refreshViews();
        // Anything the refresh itself sent is dropped, so a later takeChanges holds only what the
        // test's own edit sent.
        rig.clearSent();
    }

    // Dereferences the knob's slider pointer, so it assumes knobFor returns a knob that has one.
    juce::Slider& slider (int index) { return *page.knobFor (index).slider; }

    EditingRig rig;
    // Must stay after rig: members are built in declaration order, and the page needs rig.edits at
    // construction.
    OscillatorGroupEditorPage page { rig.edits };
};

// The parameter indices one oscillator group uses; the second group's are the first's plus 16 (26
// to 42, 28 to 44, 29 to 45).
struct GroupIndices
{
    int group, subOscillator, wavetable, position;
};
// Tests loop over this array, so every group-wise check runs once for group 0 and once for group
// 1.
constexpr GroupIndices bothGroups[] = { { 0, 26, 28, 29 }, { 1, 42, 44, 45 } };

// A wavetable with four waves: its position slider ends at 3, and stepping past 3 wraps to 0.
constexpr int tannernin = 65;
// The highest wavetable number, the wavetable slider's maximum; its last position, 13, is wave
// 4095, the sheet's last wave.
constexpr int violin = 71;

// Both look up the name tables, indexed by wavetable number; startOf plus a position gives the
// wave number the scope shows.
int startOf (int wavetable) { return WavetableStart()[(size_t) wavetable]; }
int sizeOf (int wavetable) { return WavetableSize()[(size_t) wavetable]; }
} // namespace

TEST (OscillatorPage, ChoosingAWavetableLimitsThePositionAndSendsTableThenPositionZero)
{
    for (const auto& g : bothGroups)
    {
        OscillatorPageRig r;
        r.store ({ { g.wavetable, 3 }, { g.position, 57 } });

        // A synchronous notification runs the page's change handler before setValue returns, so no
        // message draining is needed.
        r.slider (g.wavetable).setValue (tannernin, juce::sendNotificationSync);

        // The new table is sent before the position, and the position is reset to 0 even though
        // the old one, 57, was sent to no one.
        EXPECT_EQ (r.takeChanges(), (std::vector<Change> { { g.wavetable, tannernin }, { g.position, 0 } }));
        auto& position = r.slider (g.position);
        EXPECT_EQ (position.getMinimum(), 0.0);
        EXPECT_EQ (position.getMaximum(), 3.0);
        EXPECT_EQ (position.getValue(), 0.0);
        EXPECT_EQ (r.page.getScope (g.group).getWave(), startOf (tannernin));
        EXPECT_EQ (r.slider (g.wavetable).getTextFromValue (tannernin), "Tannernin");
    }
}

// The wavetable's text box takes a typed name; text that names no wavetable changes nothing.
TEST (OscillatorPage, ATypedWavetableNameSelectsItAndOtherTextIsRefused)
{
    for (const auto& g : bothGroups)
    {
        OscillatorPageRig r;
        r.store ({ { g.wavetable, 60 }, { g.position, 5 } });
        auto& wavetable = r.slider (g.wavetable);

        // A name prefix, a lower-case alias, free text, an empty string and a non-ASCII string
        // must all be refused; after each, the box goes back to the current table's name.
        for (const char* refused : { "Construct", "saw", "wave 3", "", "\xe2\x80\x94" })
        {
            EXPECT_EQ (typeInto (wavetable, juce::String (juce::CharPointer_UTF8 (refused))), "Sine") << refused;
            EXPECT_TRUE (r.takeChanges().empty()) << refused;
            // A refused entry must leave the position alone as well, not reset it as choosing a
            // table does.
            EXPECT_EQ (r.slider (g.position).getValue(), 5.0);
        }

        // Leading spaces and letter case are ignored, and the box then shows the table's own
        // spelling.
        EXPECT_EQ (typeInto (wavetable, "  tannernin"), "Tannernin");
        EXPECT_EQ (r.takeChanges(), (std::vector<Change> { { g.wavetable, tannernin }, { g.position, 0 } }));
        EXPECT_EQ (r.slider (g.position).getMaximum(), 3.0);
        EXPECT_EQ (r.page.getScope (g.group).getWave(), startOf (tannernin));
    }
}

// With less than a pixel per value some values cannot be reached by dragging at all.
TEST (OscillatorPage, EveryWavetableAndEveryWaveHasAPixelOfItsOwnOnItsSlider)
{
    // 128 waves make the position slider's range 0 to 127, so its track needs at least 127 pixels;
    // the wavetable slider needs 71 for its range 0 to 71.
    constexpr int largestWavetable = 35; // 128 waves
    ASSERT_EQ (sizeOf (largestWavetable), 128);
    for (const auto& g : bothGroups)
    {
        OscillatorPageRig r;
        r.store ({ { g.wavetable, largestWavetable } });
        for (int index : { g.wavetable, g.position })
        {
            auto& slider = r.slider (index);
            // Pixels per step is the track's pixel span divided by its value span; below 1.0, two
            // neighbouring values share a pixel.
            const auto pixelsPerStep = (slider.getPositionOfValue (slider.getMaximum()) - slider.getPositionOfValue (slider.getMinimum()))
                                       / (slider.getMaximum() - slider.getMinimum());
            EXPECT_GE (pixelsPerStep, 1.0) << "index " << index;
            // A slider partly outside the page would cut its track short, so containment is
            // checked as well.
            EXPECT_TRUE (r.page.getLocalBounds().contains (slider.getBounds())) << "index " << index;
        }
    }
}

TEST (OscillatorPage, StoredWavetableAndPositionShowInSlidersAndScope)
{
    for (const auto& g : bothGroups)
    {
        OscillatorPageRig r;
        r.store ({ { g.wavetable, 60 }, { g.position, 5 } });

        EXPECT_EQ (r.slider (g.wavetable).getValue(), 60.0);
        // The position range is 0 to size minus 1, so a table with N waves offers exactly N
        // positions.
        EXPECT_EQ (r.slider (g.position).getMaximum(), sizeOf (60) - 1.0);
        EXPECT_EQ (r.slider (g.position).getValue(), 5.0);
        EXPECT_EQ (r.page.getScope (g.group).getWave(), startOf (60) + 5);

        // Moving the position shows its wave and sends it.
        r.slider (g.position).setValue (7, juce::sendNotificationSync);
        EXPECT_EQ (r.takeChanges(), (std::vector<Change> { { g.position, 7 } }));
        EXPECT_EQ (r.page.getScope (g.group).getWave(), startOf (60) + 7);
    }
}

// A stored position may be anything up to 127; the scope must stay within the wavetable (and
// the sheet) instead of showing a wave of the next table, or reading past the last cell.
TEST (OscillatorPage, PositionBeyondItsWavetableShowsTheTablesLastWave)
{
    struct Case
    {
        int wavetable, position, shownPosition, wave;
    };
    // A position past the table's end is clamped to its last position: 127 on wavetable 0 shows 99
    // and wave 99, and 4 on tannernin shows 3.
    const Case cases[] = {
        { violin, 127, 13, 4095 },                          // the last wave of the sheet
        { violin, 13, 13, 4095 },
        { 0, 127, 99, 99 },                                 // not wave 127, "Construct set 2"'s 28th
        { tannernin, 4, 3, startOf (tannernin) + 3 },
    };
    for (const auto& g : bothGroups)
        for (const auto& c : cases)
        {
            OscillatorPageRig r;
            r.store ({ { g.wavetable, c.wavetable }, { g.position, c.position } });
            EXPECT_EQ (r.slider (g.position).getValue(), c.shownPosition);
            EXPECT_EQ (r.page.getScope (g.group).getWave(), c.wave) << "wavetable " << c.wavetable << " position " << c.position;
            // Every chosen wave must map to a cell inside the square sheet, so clamping keeps
            // reads in bounds too.
            EXPECT_TRUE (juce::Rectangle<int> (WaveScopeSheet::sheetSize, WaveScopeSheet::sheetSize).contains (WaveScopeSheet::cellArea (c.wave)));
        }
}

TEST (OscillatorPage, StepsThroughTheWavesWrappingAroundBothEnds)
{
    for (const auto& g : bothGroups)
    {
        OscillatorPageRig r;
        r.store ({ { g.wavetable, tannernin }, { g.position, 3 } });

        // Next on the last wave: the first.
        r.page.getNextButton (g.group).triggerClick();
        ASSERT_TRUE (drainMessageQueue());
        ASSERT_TRUE (drainMessageQueue());
        EXPECT_EQ (r.takeChanges(), (std::vector<Change> { { g.position, 0 } }));
        EXPECT_EQ (r.slider (g.position).getValue(), 0.0);
        EXPECT_EQ (r.page.getScope (g.group).getWave(), startOf (tannernin));

        // Previous on the first wave: the last.
        r.page.stepWave (g.group, -1);
        EXPECT_EQ (r.page.getScope (g.group).getWave(), startOf (tannernin) + 3);
        ASSERT_TRUE (drainMessageQueue());
        EXPECT_EQ (r.takeChanges(), (std::vector<Change> { { g.position, 3 } }));

        // And one step back from there, without wrapping.
        r.page.stepWave (g.group, -1);
        ASSERT_TRUE (drainMessageQueue());
        EXPECT_EQ (r.takeChanges(), (std::vector<Change> { { g.position, 2 } }));
        EXPECT_EQ (r.page.getScope (g.group).getWave(), startOf (tannernin) + 2);
    }
}

// The packed byte holds the tuning option in its low two bits and the shape as 4: 5 is shape 1
// with tuning 1, 6 is shape 1 with tuning 2, 2 is shape 0 with tuning 2.
TEST (OscillatorPage, SubOscillatorButtonsShowAndSendThePackedByte)
{
    for (const auto& g : bothGroups)
    {
        OscillatorPageRig r;
        auto& tuning = r.page.getTuningButtons (g.group);
        auto& shape = r.page.getShapeButtons (g.group);

        // Stored 5: tuning option 1, shape 1.
        r.store ({ { g.subOscillator, 5 } });
        EXPECT_TRUE (tuning.buttonFor (1)->getToggleState());
        EXPECT_FALSE (tuning.buttonFor (2)->getToggleState());
        EXPECT_TRUE (shape.buttonFor (1)->getToggleState());
        EXPECT_FALSE (shape.buttonFor (0)->getToggleState());
        EXPECT_EQ (r.page.getPackedSubOscillator (g.group), 5);

        // Tuning 2 keeps the shape bit: 6. Then shape 0 keeps the tuning: 2. Then shape 1: 6.
        tuning.buttonFor (2)->onClick();
        shape.buttonFor (0)->onClick();
        shape.buttonFor (1)->onClick();
        EXPECT_EQ (r.takeChanges(), (std::vector<Change> { { g.subOscillator, 6 }, { g.subOscillator, 2 }, { g.subOscillator, 6 } }));
        EXPECT_TRUE (tuning.buttonFor (2)->getToggleState());
        // The tuning buttons act as a radio group: selecting option 2 clears option 1.
        EXPECT_FALSE (tuning.buttonFor (1)->getToggleState());

        // A stored value out of range (above 7) shows the default, 0.
        r.store ({ { g.subOscillator, 9 } });
        EXPECT_TRUE (tuning.buttonFor (0)->getToggleState());
        EXPECT_TRUE (shape.buttonFor (0)->getToggleState());
        EXPECT_EQ (r.page.getPackedSubOscillator (g.group), 0);
    }
}

TEST (OscillatorPage, HardSyncOnSendsItThenZeroesTheFmAmount)
{
    OscillatorPageRig r;
    r.store ({ { 32, 40 } });
    auto& hardSync = r.page.getHardSyncButton();

    // Turning byte 48 on with byte 32 at 40 sends 48 first and then zeroes 32, in the store's edit
    // buffer as well as on its slider.
    hardSync.triggerClick();
    ASSERT_TRUE (drainMessageQueue());
    ASSERT_TRUE (drainMessageQueue());
    EXPECT_EQ (r.takeChanges(), (std::vector<Change> { { 48, 1 }, { 32, 0 } }));
    EXPECT_EQ (r.slider (32).getValue(), 0.0);
    EXPECT_EQ (r.rig.store.getEditBuffer().bytes[32], 0);

    // Turning off leaves byte 32 alone, so only byte 48 goes out.
    hardSync.triggerClick();
    ASSERT_TRUE (drainMessageQueue());
    ASSERT_TRUE (drainMessageQueue());
    EXPECT_EQ (r.takeChanges(), (std::vector<Change> { { 48, 0 } }));

    // On again with the FM amount at 0 already: nothing else to send.
    hardSync.triggerClick();
    ASSERT_TRUE (drainMessageQueue());
    ASSERT_TRUE (drainMessageQueue());
    // Byte 32 is already 0, so no second change is sent; the zeroing is skipped rather than
    // repeated.
    EXPECT_EQ (r.takeChanges(), (std::vector<Change> { { 48, 1 } }));
}

// A reply from the synthesizer may be handled right after a click, before anything the click
// left for later: the views then show the edit buffer again. What the click changed must be in
// the edit buffer (and sent) by then, or the refresh puts the old value back and that is sent.
TEST (OscillatorPage, AClickKeepsItsEditWhenAReplyRefreshesThePageRightAfterIt)
{
    struct Case
    {
        const char* name;
        std::vector<Change> stored;
        std::function<juce::Button& (OscillatorGroupEditorPage&)> button;
        std::vector<Change> sent;
    };
    // Each case gives the bytes to store, the button to click and the changes expected in order,
    // covering the hard sync zeroing and both wave step directions.
    const Case cases[] = {
        { "hard sync on", { { 32, 96 }, { 48, 0 } }, [] (auto& page) -> juce::Button& { return page.getHardSyncButton(); },
          { { 48, 1 }, { 32, 0 } } },
        { "next wave of group 1", { { 28, 60 }, { 29, 5 } }, [] (auto& page) -> juce::Button& { return page.getNextButton (0); },
          { { 29, 6 } } },
        { "previous wave of group 2", { { 44, tannernin }, { 45, 0 } },
          [] (auto& page) -> juce::Button& { return page.getPreviousButton (1); }, { { 45, 3 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OscillatorPageRig r;
        for (auto [index, value] : c.stored)
            r.rig.store.setParameter (index, (Byte) value, true);
        r.rig.store.refreshViews();
        r.rig.clearSent();

        c.button (r.page).triggerClick();
        // Queued after the click's message, so this refresh runs right after the click is handled
        // and before anything the click queued for later.
        juce::MessageManager::callAsync ([&r] { r.rig.store.refreshViews(); });
        ASSERT_TRUE (drainMessageQueue());
        ASSERT_TRUE (drainMessageQueue());

        EXPECT_EQ (r.takeChanges(), c.sent);
        for (auto [index, value] : c.sent)
        {
            EXPECT_EQ (r.rig.store.getEditBuffer().bytes[(size_t) index], value) << "index " << index;
            // Byte 48 belongs to a button, not a knob, so there is no slider to check for it.
            if (index != 48)
            {
                EXPECT_EQ (r.slider (index).getValue(), value) << "index " << index;
            }
        }
    }
}

TEST (OscillatorPage, AuxiliaryLevelCaptionFollowsTheAuxiliaryMode)
{
    OscillatorPageRig r;
    // Knob 7's caption depends on byte 34 rather than on knob 7's own byte.
    auto& caption = r.page.knobFor (7).caption;

    // Setting the store directly, with no refreshViews call, already updates the caption, so the
    // page follows this byte as it changes.
    r.rig.store.setParameter (34, 0, true);
    EXPECT_EQ (caption.getText(), "Noise\nLevel");
    r.rig.store.setParameter (34, 1, true);
    EXPECT_EQ (caption.getText(), "Ring Mod\nLevel");
    // Renaming the caption is display only and must send nothing.
    EXPECT_TRUE (r.takeChanges().empty());
}

TEST (OscillatorPage, KnobsShowAndSendThroughTheirDisplayRule)
{
    struct Case
    {
        int index, stored;
        double shown, moved;
        int sent;
    };
    // shown is the slider value for the stored byte, and sent is the byte for the moved value: 24
    // minus 24 shows 0, and -12 plus 24 sends 12; fine tune uses 64 instead of 24.
    const Case cases[] = {
        { 20, 24, 0.0, -12.0, 12 }, // coarse tune: v - 24
        { 35, 24, 0.0, -12.0, 12 },
        { 27, 64, 0.0, -10.0, 54 }, // sub oscillator detune, fine tune: v - 64
        { 36, 0, -64.0, 63.0, 127 },
        { 43, 127, 63.0, 0.0, 64 },
        { 7, 100, 100.0, 5.0, 5 },  // levels and amounts: v
        { 9, 64, 64.0, 127.0, 127 },
        { 46, 12, 12.0, 13.0, 13 },
        { 21, 200, 127.0, 3.0, 3 }, // a stored byte out of range shows the default
    };
    for (const auto& c : cases)
    {
        OscillatorPageRig r;
        r.store ({ { c.index, c.stored } });
        EXPECT_EQ (r.slider (c.index).getValue(), c.shown) << "index " << c.index;
        r.slider (c.index).setValue (c.moved, juce::sendNotificationSync);
        EXPECT_EQ (r.takeChanges(), (std::vector<Change> { { c.index, c.sent } })) << "index " << c.index;
    }
}

TEST (OscillatorPage, KnobRangesComeFromTheCatalogue)
{
    OscillatorPageRig r;
    for (int index : { 20, 35 })
        EXPECT_EQ (std::make_pair (r.slider (index).getMinimum(), r.slider (index).getMaximum()), std::make_pair (-24.0, 24.0));
    for (int index : { 27, 36, 43 })
        EXPECT_EQ (std::make_pair (r.slider (index).getMinimum(), r.slider (index).getMaximum()), std::make_pair (-64.0, 63.0));
    for (int index : { 28, 44 })
        EXPECT_EQ (std::make_pair (r.slider (index).getMinimum(), r.slider (index).getMaximum()), std::make_pair (0.0, 71.0));
    for (int index : { 7, 9, 10, 21, 22, 23, 24, 25, 30, 31, 32, 37, 38, 39, 40, 41, 46, 47 })
        EXPECT_EQ (std::make_pair (r.slider (index).getMinimum(), r.slider (index).getMaximum()), std::make_pair (0.0, 127.0))
            << "index " << index;
}

TEST (OscillatorPage, TheKnobWithoutAParameterSendsNothing)
{
    OscillatorPageRig r;
    // Even a synchronous value change on the disabled knob must produce no parameter change.
    r.page.unusedKnob().slider->setValue (90, juce::sendNotificationSync);
    EXPECT_TRUE (r.takeChanges().empty());
    EXPECT_FALSE (r.page.unusedKnob().slider->isEnabled());
}

TEST (OscillatorPage, HypersawSwitchToggles49)
{
    OscillatorPageRig r;
    // Byte 4 set to 1 switches to the hypersaw layout, where this button is shown; byte 49 set to
    // 1 shows it toggled on.
    r.store ({ { 4, 1 }, { 49, 1 } });
    EXPECT_TRUE (r.page.getHypersawSubOscillatorButton().getToggleState());
    r.page.getHypersawSubOscillatorButton().triggerClick();
    // One drain is enough here: the toggle's single change is out once the click message has run.
    ASSERT_TRUE (drainMessageQueue());
    EXPECT_EQ (r.takeChanges(), (std::vector<Change> { { 49, 0 } }));
}

TEST (OscillatorPage, HypersawLayoutShowsTheHypersawControlsAndKeepsCoarseTuneAndSlider30)
{
    OscillatorPageRig r;
    auto& page = r.page;
    auto& frame1 = page.getGroupFrame (0);
    auto& slider30 = page.knobFor (30);
    // Coarse tune's bounds are captured in the normal layout; keptMembersShowing then checks that
    // they are the same in both layouts.
    const auto coarseBounds = page.knobFor (20).slider->getBounds();

    auto hypersawMembersShowing = [&] (bool expected) {
        for (int index : { 9, 10 })
        {
            EXPECT_EQ (page.knobFor (index).slider->isVisible(), expected) << "index " << index;
            EXPECT_EQ (page.knobFor (index).caption.isVisible(), expected) << "index " << index;
        }
        EXPECT_EQ (page.getHypersawSubOscillatorButton().isVisible(), expected);
        EXPECT_EQ (page.getHypersawSubOscillatorLabel().isVisible(), expected);
    };
    // Every control the normal layout shows for either group; all of them must hide together in
    // the hypersaw layout.
    auto oscillatorMembersShowing = [&] (bool expected) {
        for (int index : { 21, 22, 23, 24, 25, 7, 27, 28, 29, 31, 32, 35, 36, 37, 38, 39, 40, 41, 43, 44, 45, 46, 47 })
        {
            EXPECT_EQ (page.knobFor (index).slider->isVisible(), expected) << "index " << index;
            EXPECT_EQ (page.knobFor (index).caption.isVisible(), expected) << "index " << index;
        }
        EXPECT_EQ (page.unusedKnob().slider->isVisible(), expected);
        EXPECT_EQ (page.getHardSyncButton().isVisible(), expected);
        EXPECT_EQ (page.getHardSyncLabel().isVisible(), expected);
        EXPECT_EQ (page.getGroupFrame (1).isVisible(), expected);
        for (int group : { 0, 1 })
        {
            EXPECT_EQ (page.getScope (group).isVisible(), expected);
            EXPECT_EQ (page.getPreviousButton (group).isVisible(), expected);
            EXPECT_EQ (page.getNextButton (group).isVisible(), expected);
            for (auto& button : page.getTuningButtons (group).buttons)
                EXPECT_EQ (button->isVisible(), expected);
            EXPECT_EQ (page.getShapeButtons (group).caption.isVisible(), expected);
        }
    };
    // Group 1's frame, coarse tune and knob 30 stay visible in both layouts; knob 30 moves, but
    // coarse tune must not.
    auto keptMembersShowing = [&] {
        EXPECT_TRUE (frame1.isVisible());
        EXPECT_TRUE (page.knobFor (20).slider->isVisible());
        EXPECT_TRUE (page.knobFor (20).caption.isVisible());
        EXPECT_TRUE (slider30.slider->isVisible());
        EXPECT_TRUE (slider30.caption.isVisible());
        EXPECT_EQ (page.knobFor (20).slider->getBounds(), coarseBounds);
    };

    auto normalLayoutShowing = [&] {
        EXPECT_FALSE (page.isHypersawLayout());
        EXPECT_EQ (frame1.getText(), "Oscillator Group 1");
        EXPECT_EQ (frame1.getBounds(), juce::Rectangle<int> (4, 4, 782, 270));
        EXPECT_EQ (slider30.slider->getBounds(), juce::Rectangle<int> (532, 24, 80, 80));
        EXPECT_EQ (slider30.caption.getBounds(), juce::Rectangle<int> (528, 110, 80, 32));
        hypersawMembersShowing (false);
        oscillatorMembersShowing (true);
        keptMembersShowing();
    };

    // Normal layout from the start (the init patch plays wavetables).
    normalLayoutShowing();

    // The layout switches as soon as the store's byte changes, with no refreshViews call.
    r.rig.store.setParameter (4, 1, true);
    EXPECT_TRUE (page.isHypersawLayout());
    EXPECT_EQ (frame1.getText(), "Hypersaw Configuration");
    EXPECT_EQ (frame1.getBounds(), juce::Rectangle<int> (4, 4, 412, 156));
    EXPECT_EQ (slider30.slider->getBounds(), juce::Rectangle<int> (236, 24, 80, 80));
    EXPECT_EQ (slider30.caption.getBounds(), juce::Rectangle<int> (232, 110, 80, 32));
    hypersawMembersShowing (true);
    oscillatorMembersShowing (false);
    keptMembersShowing();

    // Everything the hypersaw layout shows lies inside its frame.
    for (int index : { 9, 10, 20, 30 })
    {
        EXPECT_TRUE (frame1.getBounds().contains (page.knobFor (index).slider->getBounds())) << "index " << index;
        EXPECT_TRUE (frame1.getBounds().contains (page.knobFor (index).caption.getBounds())) << "index " << index;
    }
    EXPECT_TRUE (frame1.getBounds().contains (page.getHypersawSubOscillatorButton().getBounds()));
    EXPECT_TRUE (frame1.getBounds().contains (page.getHypersawSubOscillatorLabel().getBounds()));

    r.rig.store.setParameter (4, 0, true);
    normalLayoutShowing();
    // Switching layouts in either direction is display only and sends no parameter changes.
    EXPECT_TRUE (r.takeChanges().empty());
}

TEST (OscillatorPage, AttachingToAHypersawPatchStartsInTheHypersawLayout)
{
    // A bare rig rather than OscillatorPageRig, so the bytes are in the store before the page is
    // built.
    EditingRig rig;
    rig.store.setParameter (4, 1, true);
    rig.store.setParameter (34, 0, true);
    OscillatorGroupEditorPage page (rig.edits);
    // The layout and the caption are taken from the store at construction, with no store change
    // after attaching.
    EXPECT_TRUE (page.isHypersawLayout());
    EXPECT_EQ (page.knobFor (7).caption.getText(), "Noise\nLevel");
}

// The sheet is decoded only once a scope has been painted, after that paint, and then every
// wave shows at once.
TEST (OscillatorPage, NothingDecodesTheWaveSheetBeforeThePageShows)
{
    OscillatorPageRig r;
    // Stores a wave for each group, then edits both before the page is shown, to check that no
    // edit triggers decoding.
    r.store ({ { 28, 60 }, { 29, 3 }, { 44, 57 }, { 45, 10 } });
    // Position 3 plus one shows position 4, startOf(60) + 4.
    r.page.stepWave (0, +1);
    r.slider (44).setValue (tannernin, juce::sendNotificationSync);
    ASSERT_TRUE (drainMessageQueue());
    EXPECT_FALSE (r.page.getWaveSheet().isDecoded());
    EXPECT_FALSE (r.page.getScope (0).isShowingWave());

    // On screen: the scopes paint, and the sheet is decoded just after.
    r.page.addToDesktop (0);
    r.page.setVisible (true);
    // Right after setVisible nothing has painted yet, so the painted wave is still -1.
    EXPECT_EQ (r.page.getScope (0).getPaintedWave(), -1);
    // Painting and decoding happen on the message thread, so the queue is pumped until both scopes
    // have painted a wave.
    EXPECT_TRUE (pumpUntil ([&] { return r.page.getScope (0).getPaintedWave() >= 0 && r.page.getScope (1).getPaintedWave() >= 0; }));
    EXPECT_TRUE (r.page.getWaveSheet().isDecoded());
    // The wave painted is the one selected while the page was hidden, so edits made before showing
    // are not lost.
    EXPECT_EQ (r.page.getScope (0).getPaintedWave(), startOf (60) + 4);
    EXPECT_EQ (r.page.getScope (0).getWave(), startOf (60) + 4);
    EXPECT_EQ (r.page.getScope (1).getWave(), startOf (tannernin));
    EXPECT_EQ (r.page.getScope (0).getImage().getBounds(), juce::Rectangle<int> (48, 48));

    // From now on a new wave shows without waiting for anything.
    r.page.stepWave (1, +1);
    EXPECT_TRUE (r.page.getScope (1).isShowingWave());
    EXPECT_EQ (r.page.getScope (1).getWave(), startOf (tannernin) + 1);
    // Removing the page from the desktop undoes the addToDesktop above before the rig goes away.
    r.page.removeFromDesktop();
}

TEST (OscillatorPage, RendersBothLayouts)
{
    OscillatorPageRig r;
    // The longest wavetable names, and wave numbers of three digits.
    r.store ({ { 28, 23 }, { 29, 20 }, { 44, 19 }, { 45, 110 }, { 26, 5 }, { 42, 2 }, { 48, 1 }, { 20, 31 }, { 23, 90 } });

    auto renderSettled = [&] {
        // The first paint asks for the sheet; the second shows the waves.
        renderComponent (r.page);
        drainMessageQueue();
        return renderComponent (r.page);
    };

    const auto normal = renderSettled();
    EXPECT_TRUE (showsMoreThanOneColour (normal));
    EXPECT_TRUE (r.page.getScope (0).isShowingWave());
    saveScreenshot (normal, "OscillatorPage-normal");

    // Switching byte 4 relayouts the same page, so the second screenshot shows the hypersaw layout
    // with the same stored bytes.
    r.rig.store.setParameter (4, 1, true);
    const auto hypersaw = renderSettled();
    EXPECT_TRUE (showsMoreThanOneColour (hypersaw));
    saveScreenshot (hypersaw, "OscillatorPage-hypersaw");
}
