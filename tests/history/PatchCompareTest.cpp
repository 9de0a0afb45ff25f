// Compare: the synthesizer and the views switch between the patch being edited and its original
// and back, sending only what differs and losing neither; what an edit, a new choice and an
// undo do while comparing.

#include "HistoryTestSupport.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
using Changes = std::vector<ParameterChange>;

/** A rig whose patch being edited is bank A slot 3 with two edits. */
struct EditedPatchRig : PatchHistoryRig
{
    EditedPatchRig()
    {
        manager.openOutput (-1);
        tagBothBanks (store);
        manager.openOutput (0);
        edits.selectPatchForEditing (0, 3);
        // The original is A3 as chosen; the two edits below make edited differ from it in bytes 52
        // and 2 only.
        original = store.getEditBuffer();
        edits.setParameter (52, 9);
        edits.setParameter (2, 100);
        edited = store.getEditBuffer();
        clearSent();
    }

    // Kept so the tests can check which of the two patches the buffer and the synthesizer hold.
    PatchRecord original, edited;
};
} // namespace

TEST (PatchCompare, SwitchesToTheOriginalAndBackSendingOnlyWhatDiffersAndKeepsBoth)
{
    EditedPatchRig r;
    RecordingView librarian;
    r.store.attachView (PatchViewSlot::patchEditorPage, librarian);
    const auto undoBefore = r.history.getUndoDescription();

    r.compare.setComparing (true);
    EXPECT_TRUE (r.compare.isComparing());
    // Only bytes 2 and 52 differ, so only they go out, in ascending index, with their original
    // values.
    EXPECT_EQ (r.takeSentChanges(), (Changes { { 2, r.original.bytes[2] }, { 52, r.original.bytes[52] } }));
    EXPECT_EQ (parametersOf (r.store.getEditBuffer()), parametersOf (r.original));
    EXPECT_FALSE (r.store.isModified()) << "the original is what is stored";
    // hasUnsavedChanges answers for the edited patch kept aside, while isModified answers for the
    // buffer, which now holds the original.
    EXPECT_TRUE (r.compare.hasUnsavedChanges()) << "the edited patch, kept aside, still is not";
    EXPECT_FALSE (librarian.updates.empty()) << "the views show the original";

    r.compare.setComparing (false);
    // Switching back sends the same two indices with the edited values 100 and 9.
    EXPECT_EQ (r.takeSentChanges(), (Changes { { 2, 100 }, { 52, 9 } }));
    EXPECT_EQ (parametersOf (r.store.getEditBuffer()), parametersOf (r.edited));
    EXPECT_TRUE (r.store.isModified());
    EXPECT_EQ (r.history.getUndoDescription(), undoBefore) << "comparing is no step";
    EXPECT_FALSE (r.history.canRedo());
    r.store.detachView (PatchViewSlot::patchEditorPage, librarian);
}

TEST (PatchCompare, AnEditWhileComparingContinuesFromTheOriginalAndUndoBringsTheEditedPatchBack)
{
    EditedPatchRig r;
    r.compare.setComparing (true);
    r.clearSent();

    r.edits.setParameter (53, 44);
    EXPECT_FALSE (r.compare.isComparing());
    // The edit ends comparing and builds on the original the synthesizer already holds, so only
    // byte 53 is sent.
    EXPECT_EQ (r.takeSentChanges(), (Changes { { 53, 44 } })) << "the original sounds already: only the edit goes out";
    auto expected = r.original;
    expected.bytes[53] = 44;
    EXPECT_EQ (parametersOf (r.store.getEditBuffer()), parametersOf (expected));

    ASSERT_TRUE (r.history.undo());
    EXPECT_EQ (parametersOf (r.store.getEditBuffer()), parametersOf (r.edited));
    // Undo returns to the edited patch: bytes 2 and 52 get their edited values and 53 its original
    // value, in ascending order, since the synthesizer held the original plus 53.
    EXPECT_EQ (r.takeSentChanges(), (Changes { { 2, 100 }, { 52, 9 }, { 53, r.original.bytes[53] } }));
    EXPECT_TRUE (r.store.isModified());

    ASSERT_TRUE (r.history.redo());
    EXPECT_EQ (parametersOf (r.store.getEditBuffer()), parametersOf (expected));
}

TEST (PatchCompare, UndoWhileComparingFirstReturnsToTheEditedPatch)
{
    EditedPatchRig r;
    r.compare.setComparing (true);
    r.clearSent();

    // One undo both leaves Compare and takes back the last edit, so the buffer holds the edited
    // patch with byte 2 back at its original value.
    ASSERT_TRUE (r.history.undo()); // takes back "Patch Level ... → 100"
    EXPECT_FALSE (r.compare.isComparing());
    auto expected = r.edited;
    expected.bytes[2] = r.original.bytes[2];
    EXPECT_EQ (parametersOf (r.store.getEditBuffer()), parametersOf (expected));
    EXPECT_TRUE (r.store.isModified());
}

TEST (PatchCompare, ChoosingAnotherPatchWhileComparingCanBeTakenBackToTheEditedOne)
{
    EditedPatchRig r;
    r.compare.setComparing (true);
    // Choosing ends comparing, and B9 becomes the patch Compare would switch to.
    r.edits.selectPatchForEditing (1, 9);
    EXPECT_FALSE (r.compare.isComparing());
    EXPECT_EQ (parametersOf (r.store.getOriginalPatch()), parametersOf (r.store.getSlot (1, 9)));

    // Undo restores the edited buffer and makes A3 the original again.
    r.history.undo();
    EXPECT_EQ (parametersOf (r.store.getEditBuffer()), parametersOf (r.edited));
    EXPECT_EQ (parametersOf (r.store.getOriginalPatch()), parametersOf (r.original)) << "and Compare compares with A3 again";
}
