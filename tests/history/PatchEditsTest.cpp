// The patch side of the history against a store on fake ports: what one step is, what Undo and
// Redo send (only the bytes that change, in the order the user's edit sends them) and what they
// put back, for the patch being edited and for the editor banks.

#include "HistoryTestSupport.h"

#include "store/PatchFile.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
using Changes = std::vector<ParameterChange>;

/** Bytes put into the edit buffer as the synthesizer would report them: no step, nothing sent. */
void reportFromSynth (SoundStore& store, std::initializer_list<std::pair<int, int>> bytes)
{
    // Each pair is a parameter index then its value, written in list order.
    for (auto [index, value] : bytes)
        store.setParameter (index, (Byte) value, true);
}

juce::File writeTempFile (const Bytes& content)
{
    // A fresh temporary .syx file; callers delete it when done.
    auto file = juce::File::createTempFile (".syx");
    file.replaceWithData (content.data(), content.size());
    return file;
}
} // namespace

TEST (PatchEdits, UndoSendsTheOneByteBackAndRedoSendsItAgain)
{
    PatchHistoryRig r;
    RecordingView librarian;
    r.store.attachView (PatchViewSlot::patchEditorPage, librarian);

    // The description shows the byte's value before the edit, 127, and after it, 80.
    r.edits.setParameter (52, 80);
    EXPECT_EQ (r.takeSentChanges(), (Changes { { 52, 80 } }));
    EXPECT_TRUE (r.store.isModified());
    EXPECT_EQ (r.history.getUndoDescription(), juce::String::fromUTF8 ("Filter 1 Cutoff 127 \u2192 80"));

    librarian.clear();
    ASSERT_TRUE (r.history.undo());
    // Undo sends only byte 52, back to 127.
    EXPECT_EQ (r.takeSentChanges(), (Changes { { 52, 127 } }));
    EXPECT_EQ (r.store.getEditBuffer().bytes[52], 127);
    EXPECT_FALSE (r.store.isModified()) << "the patch is as it was chosen again";
    // One commit-state call with false and one update per parameter: the views redraw the whole
    // restored patch.
    EXPECT_EQ (librarian.commitStates, std::vector<bool> { false });
    EXPECT_EQ (librarian.updates.size(), (size_t) PatchRecord::numParameters) << "the views show the restored patch";

    ASSERT_TRUE (r.history.redo());
    EXPECT_EQ (r.takeSentChanges(), (Changes { { 52, 80 } }));
    EXPECT_TRUE (r.store.isModified());
    r.store.detachView (PatchViewSlot::patchEditorPage, librarian);
}

TEST (PatchEdits, AStepOfSeveralBytesGoesBackInTheOrderAUserEditSendsThem)
{
    struct Case
    {
        const char* what;
        std::initializer_list<std::pair<int, int>> startingFrom;
        Changes edit;       // what the page sends, in its order
        Changes undoSends;
    };
    // Each case gives the bytes the synthesizer reports first, the frames the page sends for one
    // edit, and what undo must send. Undo does not simply reverse the edit's order: it follows the
    // order the page would use for the edit back, as the second and third cases mirror each other.
    const Case cases[] = {
        { "voice mode: hypersaw and dual mode on", { { 4, 0 }, { 5, 0 }, { 51, 1 } }, { { 4, 1 }, { 5, 1 }, { 51, 0 } }, { { 4, 0 }, { 5, 0 }, { 51, 1 } } },
        { "monophonic key mode switches the arpeggiator off first", { { 11, 1 }, { 19, 0 } }, { { 11, 0 }, { 19, 1 } },
          { { 19, 0 }, { 11, 1 } } },
        { "the arpeggiator switches polyphonic play on first", { { 11, 0 }, { 19, 1 } }, { { 19, 0 }, { 11, 1 } }, { { 11, 0 }, { 19, 1 } } },
        { "hard sync clears the FM amount", { { 48, 0 }, { 32, 77 } }, { { 48, 1 }, { 32, 0 } }, { { 48, 0 }, { 32, 77 } } },
        { "a byte sent but unchanged goes nowhere", { { 4, 1 }, { 5, 0 }, { 51, 0 } }, { { 4, 1 }, { 5, 1 }, { 51, 0 } }, { { 5, 0 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PatchHistoryRig r;
        // The starting values come in without a step, so the grouped edit below is the only step.
        reportFromSynth (r.store, c.startingFrom);
        {
            // The step has an empty description; every setParameter inside the scope joins one
            // step that ends when the block closes.
            const EditHistory::ScopedStep step (r.history, {});
            for (const auto& change : c.edit)
                r.edits.setParameter (change.index, change.value);
        }
        r.clearSent();

        ASSERT_TRUE (r.history.undo());
        // In the last case undo sends only byte 5, because bytes 4 and 51 were sent with the
        // values they already had.
        EXPECT_EQ (r.takeSentChanges(), c.undoSends);
        EXPECT_FALSE (r.history.canUndo()) << "one step";

        ASSERT_TRUE (r.history.redo());
        // Redo sends the edit's frames in the edit's order, but only for the indices undo changed;
        // in the last case that is just (5, 1).
        Changes redone;
        for (const auto& change : c.edit)
            if (std::find_if (c.undoSends.begin(), c.undoSends.end(), [&] (auto& u) { return u.index == change.index; }) != c.undoSends.end())
                redone.push_back (change);
        EXPECT_EQ (r.takeSentChanges(), redone);
    }
}

TEST (PatchEdits, UndoingAChosenPatchSendsOnlyTheBytesInWhichTheTwoDiffer)
{
    PatchHistoryRig r;
    r.manager.openOutput (-1);
    tagBothBanks (r.store);
    r.manager.openOutput (0);
    // The edit buffer starts as the init patch, so this makes it modified, with the default patch
    // as its original.
    r.edits.setParameter (52, 10); // an unsaved edit of the init patch

    r.clearSent();
    r.edits.selectPatchForEditing (1, 5);
    // Bank 1 shows as B in the description.
    EXPECT_EQ (r.history.getUndoDescription(), "choose B5 for editing");
    EXPECT_FALSE (r.store.isModified());
    EXPECT_EQ (parametersOf (r.store.getOriginalPatch()), parametersOf (r.store.getSlot (1, 5)));

    // What differs between the chosen patch and the edited init patch, in ascending order.
    const auto edited = [] {
        auto p = makeDefaultPatch();
        p.bytes[52] = 10;
        return p;
    }();
    const auto chosen = r.store.getSlot (1, 5);
    // back and forth hold the same indices in ascending order, with the edited values and the
    // chosen values.
    Changes back, forth;
    for (int i = 0; i < PatchRecord::numParameters; ++i)
        if (edited.bytes[(size_t) i] != chosen.bytes[(size_t) i])
        {
            back.push_back ({ i, edited.bytes[(size_t) i] });
            forth.push_back ({ i, chosen.bytes[(size_t) i] });
        }
    // Asserted non-empty so the checks on sent frames cannot pass on two identical patches.
    ASSERT_FALSE (back.empty());

    r.clearSent();
    ASSERT_TRUE (r.history.undo());
    EXPECT_EQ (r.takeSentChanges(), back);
    EXPECT_EQ (parametersOf (r.store.getEditBuffer()), parametersOf (edited));
    EXPECT_TRUE (r.store.isModified()) << "the unsaved edit is back, and still unsaved";
    // Undo restores the original as well, so the default patch is the original again.
    EXPECT_EQ (parametersOf (r.store.getOriginalPatch()), parametersOf (makeDefaultPatch()));

    ASSERT_TRUE (r.history.redo());
    EXPECT_EQ (r.takeSentChanges(), forth);
    EXPECT_EQ (parametersOf (r.store.getEditBuffer()), parametersOf (chosen));
}

TEST (PatchEdits, UndoBringsBackWhatTheViewsShowAsTheStoreWouldForAnEdit)
{
    PatchHistoryRig r;
    // Each view is attached to its own page slot; undo must reach each one as an edit from the
    // user would.
    RecordingView oscillators (1), filters (8);
    r.store.attachView (PatchViewSlot::oscillatorGroupEditorPage, oscillators);
    r.store.attachView (PatchViewSlot::filterAmpEditorPage, filters);
    r.edits.setParameter (4, 1);
    r.edits.setParameter (51, 1);
    oscillators.clear();
    filters.clear();

    r.history.undo();
    r.history.undo();
    // Two undos take back 51 and then 4; each view records exactly one event.
    EXPECT_EQ (oscillators.events, std::vector<std::string> { "hypersaw off" });
    EXPECT_EQ (filters.events, std::vector<std::string> { "dual filter off" });
    r.store.detachView (PatchViewSlot::oscillatorGroupEditorPage, oscillators);
    r.store.detachView (PatchViewSlot::filterAmpEditorPage, filters);
}

TEST (PatchEdits, CleaningTheRoutesAndInitialisingThePatchAreOneStepEach)
{
    PatchHistoryRig r;
    // Route bytes 105 to 109 are set without a step, so Clean All Routes has something to change.
    reportFromSynth (r.store, { { 105, 3 }, { 106, 0 }, { 107, 90 }, { 108, 12 }, { 109, 70 } });
    const auto before = parametersOf (r.store.getEditBuffer());

    r.edits.cleanAllRoutes();
    EXPECT_EQ (r.history.getUndoDescription(), "Clean All Routes");
    const auto cleaned = parametersOf (r.store.getEditBuffer());
    ASSERT_NE (cleaned, before);
    r.edits.initialisePatch();
    EXPECT_EQ (r.history.getUndoDescription(), "Initialise Patch");

    // Each undo takes back one whole operation: first the initialise, then the clean.
    r.history.undo();
    EXPECT_EQ (parametersOf (r.store.getEditBuffer()), cleaned);
    r.history.undo();
    EXPECT_EQ (parametersOf (r.store.getEditBuffer()), before);
    // The reported route bytes made no step, so nothing is left to undo.
    EXPECT_FALSE (r.history.canUndo());
}

TEST (PatchEdits, UndoingACommitPutsBackTheSlotAndTheUnsavedEdit)
{
    PatchHistoryRig r;
    r.manager.openOutput (-1);
    tagBothBanks (r.store);
    r.manager.openOutput (0);
    const auto oldSlot = r.store.getSlot (0, 7);
    r.edits.setParameter (2, 33);

    // A7 is bank 0 slot 7; committing saves the edited buffer there and leaves the buffer
    // unmodified.
    r.edits.commitEditBuffer (0, 7);
    EXPECT_EQ (r.history.getUndoDescription(), "commit to A7");
    EXPECT_FALSE (r.store.isModified());
    r.clearSent();

    // Undo restores slot A7's old contents and the modified state but leaves the edit buffer
    // alone, so nothing is sent.
    r.history.undo();
    EXPECT_EQ (parametersOf (r.store.getSlot (0, 7)), parametersOf (oldSlot));
    EXPECT_TRUE (r.store.isModified());
    EXPECT_EQ (r.store.getEditBuffer().bytes[2], 33) << "the edit itself is the step before";
    EXPECT_TRUE (r.sentFrames().empty()) << "nothing of the patch being edited changed";

    r.history.redo();
    EXPECT_EQ (parametersOf (r.store.getSlot (0, 7)), parametersOf (r.store.getEditBuffer()));
    EXPECT_FALSE (r.store.isModified());
}

TEST (PatchEdits, BankStepsPutTheSlotsBackAndSendNothing)
{
    const auto bankFile = writeTempFile (patchfile::bankFile (17, [] {
        // Static so the array outlives the lambda that returns a pointer into it; each of the 128
        // patches gets a distinct tag.
        static std::array<PatchRecord, 128> patches;
        for (int s = 0; s < 128; ++s)
            patches[(size_t) s] = taggedPatch (juce::String::fromUTF8 ("fil\u00e9 ") + juce::String (s));
        return patches.data();
    }()));
    const auto singleFile = writeTempFile (patchfile::singlePatchFile (17, taggedPatch ("Only One  *")));

    struct Case
    {
        juce::String description;
        std::function<void (PatchEdits&)> operation;
    };
    // The fourth argument of movePatch is the row the patch lands before: A2 moved down before row
    // 5 ends at A4, and A9 moved up before row 3 ends at A3.
    const std::vector<Case> cases = {
        { "move A2 to A4", [] (PatchEdits& e) { e.movePatch (0, 2, 0, 5, false); } },
        { "move A9 to A3", [] (PatchEdits& e) { e.movePatch (0, 9, 0, 3, false); } },
        { "move A2 to B0", [] (PatchEdits& e) { e.movePatch (0, 2, 1, 0, false); } },
        { "copy B127 to A0", [] (PatchEdits& e) { e.movePatch (1, 127, 0, 0, true); } },
        { "delete B5", [] (PatchEdits& e) { e.deleteSlot (1, 5, false); } },
        { "delete B5 and close the gap", [] (PatchEdits& e) { e.deleteSlot (1, 5, true); } },
        { "initialise Editor Bank A", [] (PatchEdits& e) { e.initialiseBank (0); } },
        { "load " + bankFile.getFileName() + " into Editor Bank B", [&] (PatchEdits& e) { e.loadPatchFile (1, 40, bankFile); } },
        { "load " + singleFile.getFileName() + " into B40", [&] (PatchEdits& e) { e.loadPatchFile (1, 40, singleFile); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description.toStdString());
        PatchHistoryRig r;
        r.manager.openOutput (-1);
        tagBothBanks (r.store);
        r.manager.openOutput (0);
        // Taken after tagging, so every slot differs and a slot out of place shows up in the
        // comparison.
        const auto before = banksOf (r.store);

        c.operation (r.edits);
        const auto after = banksOf (r.store);
        ASSERT_NE (after, before);
        EXPECT_EQ (r.history.getUndoDescription(), c.description);

        ASSERT_TRUE (r.history.undo());
        EXPECT_EQ (banksOf (r.store), before);
        ASSERT_TRUE (r.history.redo());
        EXPECT_EQ (banksOf (r.store), after);
        // Bank operations and their undo and redo change only the editor banks, so no frame
        // reaches the synthesizer.
        EXPECT_TRUE (r.sentFrames().empty());
    }
    // The temporary files are deleted once every case has used them.
    bankFile.deleteFile();
    singleFile.deleteFile();
}

TEST (PatchEdits, ADropThatMovesNothingAndAFileThatLoadsNothingAreNoSteps)
{
    PatchHistoryRig r;
    r.manager.openOutput (-1);
    tagBothBanks (r.store);
    r.manager.openOutput (0);
    // Dropping A4 before row 5 leaves it where it was, so the banks do not change.
    r.edits.movePatch (0, 4, 0, 5, false); // just before the row it was on: stays put
    const auto notAPatch = writeTempFile ({ 'n', 'o', 't', ' ', 'a', ' ', 'p', 'a', 't', 'c', 'h' });
    // A file of plain text yields no patch to load.
    r.edits.loadPatchFile (0, 0, notAPatch);
    // Neither action changed anything, so neither recorded a step.
    EXPECT_FALSE (r.history.canUndo());
    notAPatch.deleteFile();
}

TEST (PatchEdits, AGetBankIsOneStepRecordedWhenTheFetchEnds)
{
    PatchHistoryRig r;
    // Editor bank B receives the synthesizer's bank 2, which the description names Bank C.
    auto fetch = r.edits.beginBankFetch (1, 2);
    r.store.requestBank (1, 2);
    // Every third program, 0 to 126, so the other slots keep their defaults.
    for (int program = 0; program < 128; program += 3)
    {
        const auto patch = taggedPatch ("C" + juce::String (program));
        r.store.receivePatchReply (patch.parameters(), patch.checksum(), 2, (Byte) program);
        EXPECT_FALSE (r.history.canUndo()) << "nothing is a step while replies still arrive";
    }
    const auto fetched = banksOf (r.store);
    // Destroying the fetch object ends it as finish does, and the step is recorded then.
    fetch.reset();
    EXPECT_EQ (r.history.getUndoDescription(), "get Bank C into Editor Bank B");

    r.history.undo();
    // Slot B3 received a reply, so seeing its default tag again shows undo restored it.
    EXPECT_EQ (tagOf (r.store, 1, 3), "Default Patch Name");
    r.history.redo();
    EXPECT_EQ (banksOf (r.store), fetched);

    // A fetch that ends with no replies leaves the history as it was.
    auto nothing = r.edits.beginBankFetch (0, 4);
    nothing->finish();
    EXPECT_EQ (r.history.getUndoDescription(), "get Bank C into Editor Bank B") << "a fetch that brought nothing is no step";
}
