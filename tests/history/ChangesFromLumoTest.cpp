// What the synthesizer changes in the patch being edited (Sync from Synth, a knob turned on it
// with Parameter Sync on, a patch sent from its panel) and what completes later (library sounds
// placed mid-drag) are steps of their own, so that Undo always brings back a patch that
// existed, whole, and Compare plays the patch as it was when it was chosen. Driven through the
// simulated synthesizer over the program's own MIDI paths.

#include "HistoryTestSupport.h"
#include "midi/SysexFrame.h"
#include "transfer/TransferTestSupport.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
constexpr int cutoff = 52, resonance = 53;

/** The store behind the simulator, with its history. */
struct LumoHistoryRig : TransferRig
{
    LumoHistoryRig() { rig.context.parameterSync = true; }

    Bytes editBuffer() const { return parametersOf (store.getEditBuffer()); }

    /** A frame as if the synthesizer sent it of its own accord, handled by the program. */
    void fromLumo (const Bytes& frame)
    {
        simulator().emitFrame (frame);
        rig.settle();
    }

    void knobOnLumo (int index, int value)
    {
        fromLumo (sysex::parameterChange ((Byte) simulator().getDeviceNumber(), 0, index, (Byte) value));
    }

    void patchFromLumo (const Bytes& patch)
    {
        fromLumo (sysex::patchReply ((Byte) simulator().getDeviceNumber(), sysex::editBufferBank, 0x7F, patch.data()));
    }

    EditHistory history { unlimited(), [] { return 0.0; } }; // every step within a run's window
    PatchCompare compare { store, history };
    PatchEdits edits { store, history, compare };
};

/** A patch the synthesizer might hold: random bytes in range, with a name of its own. */
Bytes patchOnLumo (juce::Random& random)
{
    auto patch = parametersOf (taggedPatch ("Glass_Organo 7*"));
    for (int index : { 2, 11, 19, cutoff, resonance, 60, 100, 150 })
        patch[(size_t) index] = (Byte) random.nextInt (index == 11 || index == 19 ? 2 : 128);
    return patch;
}

juce::String arrow() { return juce::String::fromUTF8 (" \u2192 "); }
} // namespace

TEST (ChangesFromLumo, SyncFromSynthIsAStepAndUndoBringsBackThePatchThatWasEdited)
{
    LumoHistoryRig t;
    const auto init = t.editBuffer();
    t.edits.setParameter (cutoff, 80);
    const auto edited = t.editBuffer();
    ASSERT_NE (parametersOf (t.store.getEditBuffer()), t.simulator().getEditBuffer());

    t.edits.syncFromSynth();
    t.rig.settle();
    const auto synced = t.simulator().getEditBuffer();
    EXPECT_EQ (t.editBuffer(), synced);
    EXPECT_TRUE (t.store.isModified()) << "in no editor bank yet: Commit stays available";
    EXPECT_EQ (parametersOf (t.store.getOriginalPatch()), synced);
    EXPECT_EQ (t.history.getUndoDescription(), "Sync from Synth");

    // Undo brings back the edited patch whole, on the screen and in the synthesizer, with its
    // unsaved state and its original; it does not put cutoff 64 into the synced patch.
    ASSERT_TRUE (t.history.undo());
    t.rig.settle();
    EXPECT_EQ (t.editBuffer(), edited);
    EXPECT_EQ (t.simulator().getEditBuffer(), edited);
    EXPECT_TRUE (t.store.isModified());
    EXPECT_EQ (parametersOf (t.store.getOriginalPatch()), init);

    ASSERT_TRUE (t.history.undo());
    EXPECT_EQ (t.editBuffer(), init);
    EXPECT_FALSE (t.store.isModified());
    EXPECT_FALSE (t.history.canUndo());

    t.history.redo();
    t.history.redo();
    t.rig.settle();
    EXPECT_EQ (t.editBuffer(), synced);
    EXPECT_EQ (t.simulator().getEditBuffer(), synced);
}

TEST (ChangesFromLumo, AKnobTurnedOnLumoIsOneStepApartFromTheUsersDragEvenMidDrag)
{
    LumoHistoryRig t;
    const auto init = t.editBuffer();

    // A turn of the cutoff knob on the synthesizer: a run of values, one step, named as such.
    for (int value : { 70, 75, 90 })
        t.knobOnLumo (cutoff, value);
    EXPECT_EQ (t.store.getEditBuffer().bytes[cutoff], 90);
    EXPECT_EQ (t.history.getUndoDescription(), "Filter 1 Cutoff " + juce::String ((int) init[cutoff]) + arrow() + "90 on Lumo");

    // The user drags resonance in the program while the cutoff knob on Lumo moves again.
    t.history.beginStep ({ resonance });
    t.edits.setParameter (resonance, 30);
    t.knobOnLumo (cutoff, 99);
    t.edits.setParameter (resonance, 40);
    t.history.endStep();
    EXPECT_EQ (t.history.getUndoDescription(), "Filter 1 Resonance 30" + arrow() + "40");

    // Each Undo gives a state that existed, back to the start.
    const std::vector<std::pair<int, int>> states = { { 99, 30 }, { 90, 30 }, { 90, init[resonance] }, { init[cutoff], init[resonance] } };
    for (const auto& [cutoffValue, resonanceValue] : states)
    {
        ASSERT_TRUE (t.history.undo());
        t.rig.settle();
        EXPECT_EQ (t.store.getEditBuffer().bytes[cutoff], cutoffValue);
        EXPECT_EQ (t.store.getEditBuffer().bytes[resonance], resonanceValue);
    }
    EXPECT_EQ (t.editBuffer(), init);
    EXPECT_EQ (t.simulator().getEditBuffer()[cutoff], init[cutoff]) << "the synthesizer hears what Undo puts back";
    EXPECT_EQ (t.simulator().getEditBuffer()[resonance], init[resonance]);
    EXPECT_FALSE (t.history.canUndo());
}

TEST (ChangesFromLumo, APatchSentFromLumoWhileComparingIsAStepAndCompareStillPlaysTheChosenOriginal)
{
    LumoHistoryRig t;
    juce::Random random (0x1f2e3d);
    t.tagEditorBanks();
    t.edits.selectPatchForEditing (1, 40);
    const auto chosen = t.editBuffer();
    t.edits.setParameter (cutoff, 11);
    const auto edited = t.editBuffer();
    t.compare.setComparing (true);

    // The user sends the patch from Lumo's panel while comparing: it takes the place of the
    // patch that was edited, ends the comparing and becomes the original.
    const auto sent = patchOnLumo (random);
    t.patchFromLumo (sent);
    EXPECT_FALSE (t.compare.isComparing());
    EXPECT_EQ (t.editBuffer(), sent);
    EXPECT_EQ (parametersOf (t.store.getOriginalPatch()), sent);
    EXPECT_EQ (t.history.getUndoDescription(), "patch sent from Lumo");

    // Undo: the edited patch is back, and Compare plays B40 as it was when chosen.
    ASSERT_TRUE (t.history.undo());
    EXPECT_EQ (t.editBuffer(), edited);
    t.compare.setComparing (true);
    t.rig.settle();
    EXPECT_EQ (t.editBuffer(), chosen);
    EXPECT_EQ (t.simulator().getEditBuffer(), chosen);
    t.compare.setComparing (false);
    EXPECT_EQ (t.editBuffer(), edited);
}

TEST (ChangesFromLumo, LibrarySoundsPlacedMidDragAreAStepOfTheirOwnAndTheDragStaysOne)
{
    LumoHistoryRig t;
    t.tagEditorBanks();
    const auto banks = banksOf (t.store);
    const auto init = t.editBuffer();

    t.history.beginStep ({ cutoff });
    t.edits.setParameter (cutoff, 70);
    // The library answers while the knob is still held.
    EXPECT_EQ (t.edits.placePatches (0, 5, { taggedPatch ("Pad (warm) #2"), taggedPatch ("Bass_03 dry") }), 2);
    t.edits.setParameter (cutoff, 75);
    t.history.endStep();

    EXPECT_EQ (t.history.getUndoDescription(), "Filter 1 Cutoff " + juce::String ((int) init[cutoff]) + arrow() + "75");
    ASSERT_TRUE (t.history.undo());
    EXPECT_EQ (t.editBuffer(), init);
    EXPECT_EQ (tagOf (t.store, 0, 5), "Pad (warm) #2") << "undoing the drag leaves the library sounds";
    EXPECT_EQ (t.history.getUndoDescription(), "put library sounds into Editor Bank A");
    ASSERT_TRUE (t.history.undo());
    EXPECT_EQ (banksOf (t.store), banks);
    EXPECT_FALSE (t.history.canUndo());
}
