/*
 * Exercises SoundStore through a FakeStoreRig, whose captured output frames and RecordingView
 * objects attached to patch view slots show what each call did. The tests cover edits to the edit
 * buffer, refreshing views, patch replies and commits, the two 128-slot banks (clear, initialise,
 * remove, move, copy) and the store's registration with MidiManager. Each test builds its own
 * store, and table-driven tests build one per case inside the loop, so no case sees another's
 * edits. Banks are filled through tagBothBanks, whose names "A0".."B127" let tagOf read back where
 * each patch ended up.
 */
#include "StoreTestSupport.h"

#include "midi/SysexFrame.h"

using namespace lumo;
using namespace lumo::test;

namespace
{
// Compares all 128 slots of a bank with a freshly made init patch and stops at the first slot that
// differs.
bool bankIsDefault (const SoundStore& store, int bank)
{
    const auto init = makeDefaultPatch();
    for (int slot = 0; slot < 128; ++slot)
        if (! store.getSlot (bank, slot).samePatchAs (init))
            return false;
    return true;
}
} // namespace

TEST (SoundStore, StartsWithTheInitPatchEverywhereAndRegisters)
{
    // The rig opens its fake output in its constructor, so an empty sentFrames here means
    // constructing the store sends nothing by itself.
    FakeStoreRig rig;
    EXPECT_TRUE (bankIsDefault (rig.store, 0));
    EXPECT_TRUE (bankIsDefault (rig.store, 1));
    EXPECT_TRUE (rig.store.getEditBuffer().samePatchAs (makeDefaultPatch()));
    EXPECT_FALSE (rig.store.isModified());
    EXPECT_EQ (rig.store.getReceiveBank(), 0);
    EXPECT_TRUE (rig.sentFrames().empty());
    EXPECT_EQ (rig.manager.getSoundStore(), &rig.store);
    // No view slot is filled until attachView is called, so rules and refreshes have nothing to
    // reach at first.
    for (int slot = 0; slot < numPatchViewSlots; ++slot)
        EXPECT_EQ (rig.store.getView ((PatchViewSlot) slot), nullptr);
}

TEST (SoundStore, LeavesTheMidiManagerWhenDestroyed)
{
    MidiManager manager (std::make_unique<FakeMidiPorts> (juce::StringArray {}, juce::StringArray {}));
    FakeDeviceContext context;
    RecordingNotifier notifier;
    {
        // The inner scope destroys the store before the manager is checked again, and the manager
        // is declared first so it outlives the store.
        SoundStore store (context, manager, notifier);
        EXPECT_EQ (manager.getSoundStore(), &store);
    }
    EXPECT_EQ (manager.getSoundStore(), nullptr);
}

TEST (SoundStore, SetParameterStoresMarksModifiedAndSends)
{
    FakeStoreRig rig;
    RecordingView librarian;
    // The librarian sits in the patchEditorPage slot, which is the slot whose view receives
    // setCommitEnabled in these tests.
    rig.store.attachView (PatchViewSlot::patchEditorPage, librarian);
    rig.context.partNumber = 3;

    rig.store.setParameter (5, 0x40, false);
    EXPECT_EQ (rig.store.getEditBuffer().bytes[5], 0x40);
    EXPECT_TRUE (rig.store.isModified());
    // The first change that makes the buffer differ from what was committed turns commit on once;
    // later changes add no further calls.
    EXPECT_EQ (librarian.commitStates, std::vector<bool> { true });

    // Further changes do not enable the button again; the same value leaves modified as it was
    // and is still sent.
    rig.store.setParameter (200, 0x07, false);
    // Same index and value twice: both calls still produce a frame, which frames[2] == frames[1]
    // checks below.
    rig.store.setParameter (200, 0x07, false);
    EXPECT_EQ (librarian.commitStates, std::vector<bool> { true });

    auto frames = rig.sentFrames();
    ASSERT_EQ (frames.size(), 3u);
    // The final argument false means not silent, so each call yields one frame holding the index
    // and value.
    EXPECT_EQ (frames[0], (Bytes { 0xF0, 0x7D, 0x22, 0x11, 0x10, 0x00, 0x30, 0x05, 0x40, 0xF7 }));
    // Index 200 is 1 × 128 + 72, and the frame carries it as 0x31 then 0x48, while index 5 gives
    // 0x30 then 0x05: the index travels as two 7-bit parts.
    EXPECT_EQ (frames[1], (Bytes { 0xF0, 0x7D, 0x22, 0x11, 0x10, 0x00, 0x31, 0x48, 0x07, 0xF7 }));
    EXPECT_EQ (frames[2], frames[1]);

    // No views attached: nothing but the setting and sending happens. setParameter refreshes no view.
    EXPECT_TRUE (librarian.updates.empty());
}

TEST (SoundStore, SetParameterWithTheStoredValueKeepsModifiedFalse)
{
    FakeStoreRig rig;
    // Writing the value the edit buffer already holds still sends a frame but does not mark the
    // buffer modified.
    rig.store.setParameter (0, defaultPatchBytes()[0], false);
    EXPECT_FALSE (rig.store.isModified());
    EXPECT_EQ (rig.sentFrames().size(), 1u);
}

TEST (SoundStore, SilentAndUnsendableChangesSendNothing)
{
    FakeStoreRig rig;
    // Passing true for silent stores the value and sends nothing.
    rig.store.setParameter (34, 0, true);
    EXPECT_TRUE (rig.sentFrames().empty());

    // A part outside the synthesizer's eight has no place in a frame.
    rig.context.partNumber = 0xFF;
    rig.store.setParameter (34, 1, false);
    EXPECT_EQ (rig.store.getEditBuffer().bytes[34], 1);
    EXPECT_TRUE (rig.sentFrames().empty());

    // Indices outside the patch are ignored altogether.
    rig.context.partNumber = 0;
    const auto before = rig.store.getEditBuffer();
    // The patch holds 224 bytes, indices 0 to 223, so 224 is the first index past the end and -1
    // is below it.
    for (int index : { -1, 224, 255, 1000 })
        rig.store.setParameter (index, 0x12, false);
    EXPECT_EQ (rig.store.getEditBuffer().bytes, before.bytes);
    EXPECT_TRUE (rig.sentFrames().empty());
}

TEST (SoundStore, ValuesAboveSevenBitsAreRefused)
{
    // Such a value could not travel in a frame: nothing is stored, nothing sent, nothing marked.
    FakeStoreRig rig;
    RecordingView librarian;
    rig.store.attachView (PatchViewSlot::patchEditorPage, librarian);
    // Byte values 0x80 and above cannot be carried in a 7-bit MIDI data byte; the loop covers the
    // lowest such value, one in the middle and the highest.
    for (int value : { 0x80, 0xC3, 0xFF })
        rig.store.setParameter (20, (Byte) value, false);
    EXPECT_EQ (rig.store.getEditBuffer().bytes[20], defaultPatchBytes()[20]);
    EXPECT_FALSE (rig.store.isModified());
    EXPECT_TRUE (rig.sentFrames().empty());
    EXPECT_TRUE (librarian.commitStates.empty());
    // Detaching before the rig dies keeps the store from holding a pointer to a view on this
    // test's stack.
    rig.store.detachView (PatchViewSlot::patchEditorPage, librarian);
}

TEST (SoundStore, RefreshViewBringsOneLateViewUpToDate)
{
    // A view built after the edit buffer changed gets the state calls a load would have made,
    // then every byte; the other views hear nothing.
    FakeStoreRig rig;
    // Every value is set silently, so the loop sends nothing, and each index is one that triggers
    // a dependent control rule on a view.
    for (auto [index, value] : { std::pair<int, int> { 4, 1 }, { 11, 1 }, { 17, 1 }, { 19, 1 }, { 34, 0 }, { 51, 1 }, { 165, 1 } })
        rig.store.setParameter (index, (Byte) value, true);

    struct Expectation
    {
        PatchViewSlot slot;
        std::vector<std::string> events;
    };
    // Each slot lists, in order, the rule events that the refresh should replay from the edit
    // buffer's current bytes, for example hypersaw on from byte 4 being 1.
    const Expectation expectations[] = {
        { PatchViewSlot::patchEditorPage, { "first key mode" } },
        { PatchViewSlot::oscillatorGroupEditorPage, { "hypersaw on", "aux noise" } },
        { PatchViewSlot::arpeggiatorEditorPage, { "clock sync on", "arpeggiator off" } },
        { PatchViewSlot::filterAmpEditorPage, { "dual filter on" } },
        { PatchViewSlot::eqDistDelayEditorPage, { "delay sync 1" } },
        { PatchViewSlot::lfoEditorPage, {} },
    };
    for (const auto& e : expectations)
    {
        RecordingView late, other;
        rig.store.attachView (e.slot, late);
        // Picks a second slot distinct from the one under test so that the check on other shows
        // refreshView reaches one slot only.
        const auto otherSlot = e.slot == PatchViewSlot::modMat123EditorPage ? PatchViewSlot::modMat456EditorPage : PatchViewSlot::modMat123EditorPage;
        rig.store.attachView (otherSlot, other);

        rig.store.refreshView (e.slot);
        EXPECT_EQ (late.events, e.events) << (int) e.slot;
        // A refresh replays every byte, 224 in all, and update 4 carries the 1 written above.
        ASSERT_EQ (late.updates.size(), 224u);
        EXPECT_EQ (late.updates[4], (std::pair<int, Byte> { 4, 1 }));
        // Only the patchEditorPage view hears about the commit state, because the silent edits
        // left the buffer modified.
        EXPECT_EQ (late.commitStates, e.slot == PatchViewSlot::patchEditorPage ? std::vector<bool> { true } : std::vector<bool> {});
        EXPECT_TRUE (other.updates.empty() && other.events.empty());

        rig.store.detachView (e.slot, late);
        rig.store.detachView (otherSlot, other);
    }
    EXPECT_TRUE (rig.sentFrames().empty());
}

TEST (SoundStore, SetParameterWithoutOutputStillChangesTheEditBuffer)
{
    FakeStoreRig rig;
    // Index -1 leaves the rig without an open output; the edit buffer still changes and is marked
    // modified, but no frame is captured.
    rig.manager.openOutput (-1);
    rig.store.setParameter (12, 3, false);
    EXPECT_EQ (rig.store.getEditBuffer().bytes[12], 3);
    EXPECT_TRUE (rig.store.isModified());
    EXPECT_TRUE (rig.sentFrames().empty());
}

TEST (SoundStore, DependentControlRules)
{
    struct Case
    {
        int index;
        Byte value;
        PatchViewSlot slot;
        const char* event; // nullptr: no view hears anything
    };

    // Index 12 and index 200 drive no rule, so those cases expect no event in any slot.
    const Case cases[] = {
        { 4, 1, PatchViewSlot::oscillatorGroupEditorPage, "hypersaw on" },
        { 4, 0, PatchViewSlot::oscillatorGroupEditorPage, "hypersaw off" }, // unchanged value: rule still runs
        { 11, 1, PatchViewSlot::patchEditorPage, "first key mode" },
        { 11, 0, PatchViewSlot::patchEditorPage, nullptr },
        { 17, 1, PatchViewSlot::arpeggiatorEditorPage, "clock sync on" },
        { 17, 2, PatchViewSlot::arpeggiatorEditorPage, "clock sync off" },
        { 19, 1, PatchViewSlot::arpeggiatorEditorPage, "arpeggiator off" },
        { 19, 0, PatchViewSlot::arpeggiatorEditorPage, nullptr },
        { 34, 0, PatchViewSlot::oscillatorGroupEditorPage, "aux noise" },
        { 34, 1, PatchViewSlot::oscillatorGroupEditorPage, "aux ring" },
        { 51, 1, PatchViewSlot::filterAmpEditorPage, "dual filter on" },
        { 51, 0, PatchViewSlot::filterAmpEditorPage, "dual filter off" },
        { 165, 1, PatchViewSlot::eqDistDelayEditorPage, "delay sync 1" },
        { 165, 0, PatchViewSlot::eqDistDelayEditorPage, "delay sync 0" },
        { 165, 2, PatchViewSlot::eqDistDelayEditorPage, "delay sync 2" },
        { 12, 5, PatchViewSlot::patchEditorPage, nullptr },
        { 200, 3, PatchViewSlot::patchEditorPage, nullptr },
    };

    for (const auto& c : cases)
    {
        FakeStoreRig rig;
        std::vector<std::unique_ptr<RecordingView>> views;
        // Every slot gets a view so the checks below can prove that only the slot a rule names
        // hears from it; the numbers passed to RecordingView only label the views in failure
        // output.
        for (int slot = 0; slot < numPatchViewSlots; ++slot)
        {
            views.push_back (std::make_unique<RecordingView> (slot));
            rig.store.attachView ((PatchViewSlot) slot, *views.back());
        }

        rig.store.setParameter (c.index, c.value, true);

        for (int slot = 0; slot < numPatchViewSlots; ++slot)
        {
            std::vector<std::string> expected;
            if (c.event != nullptr && slot == (int) c.slot)
                expected.push_back (c.event);
            EXPECT_EQ (views[(size_t) slot]->events, expected) << "index " << c.index << " value " << (int) c.value << " slot " << slot;
            // Rules fire events on their view but never push parameter updates, which only a
            // refresh does.
            EXPECT_TRUE (views[(size_t) slot]->updates.empty());
        }
        EXPECT_TRUE (rig.sentFrames().empty());
    }
}

TEST (SoundStore, RulesNeedTheirViewOnlyWhenAttached)
{
    FakeStoreRig rig;
    RecordingView oscillators;
    rig.store.attachView (PatchViewSlot::oscillatorGroupEditorPage, oscillators);
    // Attach then detach: the rules for indices 4 and 34 must now find the oscillator slot empty
    // and skip it.
    rig.store.detachView (PatchViewSlot::oscillatorGroupEditorPage, oscillators);

    // Detaching someone else's slot leaves it alone.
    RecordingView arpeggiator, stranger;
    rig.store.attachView (PatchViewSlot::arpeggiatorEditorPage, arpeggiator);
    // Detaching with a view that is not the one in the slot leaves the slot as it was.
    rig.store.detachView (PatchViewSlot::arpeggiatorEditorPage, stranger);
    EXPECT_EQ (rig.store.getView (PatchViewSlot::arpeggiatorEditorPage), &arpeggiator);

    for (int index : { 4, 11, 17, 19, 34, 51, 165 })
        rig.store.setParameter (index, 1, true);
    EXPECT_TRUE (oscillators.events.empty());
    // Arpeggiator events arrive in the order the indices were set: 17 gives clock sync on, then 19
    // gives arpeggiator off.
    EXPECT_EQ (arpeggiator.events, (std::vector<std::string> { "clock sync on", "arpeggiator off" }));
}

TEST (SoundStore, RefreshVisitsEveryAttachedSlotInOrder)
{
    FakeStoreRig rig;
    std::vector<std::pair<int, int>> order;
    // The numbers given to the views match their slots' positions in PatchViewSlot, which the
    // order check relies on; the views are attached out of order on purpose.
    RecordingView v9 (9, &order), v0 (0, &order), v4 (4, &order);
    rig.store.attachView (PatchViewSlot::arpeggiatorEditorPage, v9);
    rig.store.attachView (PatchViewSlot::patchEditorPage, v0);
    rig.store.attachView (PatchViewSlot::modMat123EditorPage, v4);

    rig.store.setParameter (7, 0x33, true);
    rig.store.refreshViews();

    // Three attached views times 224 bytes.
    ASSERT_EQ (order.size(), 3u * 224u);
    for (size_t i = 0; i < order.size(); ++i)
    {
        // refreshViews goes through slots by number, not by attach order: entries 0..223 come from
        // slot 0, 224..447 from slot 4 and the rest from slot 9; for example entry 300 is slot 4,
        // index 76.
        const int expectedSlot = i < 224 ? 0 : (i < 448 ? 4 : 9);
        ASSERT_EQ (order[i], std::make_pair (expectedSlot, (int) (i % 224))) << i;
    }
    for (auto* view : { &v0, &v4, &v9 })
        for (auto [index, value] : view->updates)
            ASSERT_EQ (value, rig.store.getEditBuffer().bytes[(size_t) index]);
    EXPECT_EQ (v4.updates[7].second, 0x33);
}

TEST (SoundStore, PatchRepliesForStoredSlots)
{
    FakeStoreRig rig;
    RecordingView librarian, oscillators;
    rig.store.attachView (PatchViewSlot::patchEditorPage, librarian);
    rig.store.attachView (PatchViewSlot::oscillatorGroupEditorPage, oscillators);
    const auto patch = taggedPatch ("Reply");

    // Before any bank request the receive bank is A, whatever bank the reply names.
    rig.store.receivePatchReply (patch.parameters(), patch.checksum(), 3, 10);
    // The reply names bank 3, but without a prior requestBank the store files it in bank 0, slot
    // 10, as the program byte says.
    EXPECT_TRUE (rig.store.getSlot (0, 10).samePatchAs (patch));
    EXPECT_EQ (librarian.events, std::vector<std::string> { "bank changed 0" });

    // A damaged reply stores the init patch.
    rig.store.receivePatchReply (patch.parameters(), (Byte) ((patch.checksum() + 1) & 0x7F), 3, 10);
    EXPECT_TRUE (rig.store.getSlot (0, 10).samePatchAs (makeDefaultPatch()));
    // The init patch's name reads back padded to 22 characters with spaces.
    EXPECT_EQ (rig.store.patchName (0, 10), "Default Patch Name    ");

    // So does one whose checksum matches but that carries a byte no frame can hold.
    auto broken = patch;
    // Changing the byte changes the checksum, but checksum() is recomputed from broken, so the
    // checksum matches and only the byte range check can reject the reply.
    broken.bytes[3] = 0x80;
    rig.store.receivePatchReply (broken.parameters(), broken.checksum(), 3, 11);
    EXPECT_TRUE (rig.store.getSlot (0, 11).samePatchAs (makeDefaultPatch()));

    // A program byte outside 0..127 is not a slot.
    const auto bankBefore = rig.store.getSlot (0, 127);
    // Program byte 0x80 names no slot, so slot 127 and every other slot stay as they were.
    rig.store.receivePatchReply (patch.parameters(), patch.checksum(), 3, 0x80);
    EXPECT_TRUE (rig.store.getSlot (0, 127).samePatchAs (bankBefore));

    // Stored-slot replies leave the edit buffer and the views' controls alone.
    EXPECT_TRUE (rig.store.getEditBuffer().samePatchAs (makeDefaultPatch()));
    EXPECT_FALSE (rig.store.isModified());
    EXPECT_TRUE (librarian.updates.empty());
    EXPECT_TRUE (oscillators.updates.empty());
    EXPECT_TRUE (oscillators.events.empty());
    EXPECT_TRUE (rig.sentFrames().empty());
}

TEST (SoundStore, PatchRepliesForTheEditBuffer)
{
    FakeStoreRig rig;
    RecordingView librarian, filter;
    rig.store.attachView (PatchViewSlot::patchEditorPage, librarian);
    rig.store.attachView (PatchViewSlot::filterAmpEditorPage, filter);

    auto patch = makeDefaultPatch();
    patch.bytes[60] = 0x22;

    // Damaged: nothing changes.
    rig.store.receivePatchReply (patch.parameters(), (Byte) ((patch.checksum() + 5) & 0x7F), 0x7F, 0x7F);
    EXPECT_TRUE (rig.store.getEditBuffer().samePatchAs (makeDefaultPatch()));
    EXPECT_FALSE (rig.store.isModified());
    EXPECT_TRUE (librarian.updates.empty());
    EXPECT_TRUE (filter.events.empty());

    // Intact, one byte different: modified, every occupied slot refreshed once, nothing sent.
    rig.store.receivePatchReply (patch.parameters(), patch.checksum(), 0x7F, 0x7F);
    EXPECT_TRUE (rig.store.getEditBuffer().samePatchAs (patch));
    EXPECT_TRUE (rig.store.isModified());
    EXPECT_EQ (librarian.commitStates, std::vector<bool> { true });
    EXPECT_EQ (librarian.updates.size(), 224u);
    EXPECT_EQ (filter.updates.size(), 224u);
    // During the load, byte 51 drives the dual filter rule, so the filter view hears its state
    // even though that byte did not change.
    EXPECT_EQ (filter.events, std::vector<std::string> { "dual filter off" }); // rules run for every byte
    EXPECT_TRUE (rig.sentFrames().empty());

    // Banks are untouched.
    EXPECT_TRUE (bankIsDefault (rig.store, 0));
    EXPECT_TRUE (bankIsDefault (rig.store, 1));
}

TEST (SoundStore, InitialiseAndClear)
{
    FakeStoreRig rig;
    // Fills bank A with "A0".."A127" and bank B with "B0".."B127" so each slot's content can be
    // checked by name.
    tagBothBanks (rig.store);

    rig.store.clearSlot (1, 5);
    // clearSlot puts the init patch in that one slot and leaves its neighbours alone.
    EXPECT_EQ (tagOf (rig.store, 1, 5), "Default Patch Name");
    EXPECT_EQ (tagOf (rig.store, 1, 4), "B4");
    EXPECT_EQ (tagOf (rig.store, 1, 6), "B6");

    // Banks outside 0..1 and slots outside 0..127 make clearSlot do nothing.
    for (auto [bank, slot] : { std::pair { 2, 0 }, std::pair { -1, 0 }, std::pair { 0, 128 }, std::pair { 0, -1 } })
        rig.store.clearSlot (bank, slot);
    for (int slot = 0; slot < 128; ++slot)
        ASSERT_EQ (tagOf (rig.store, 0, slot), "A" + juce::String (slot));

    rig.store.initialiseBank (0);
    EXPECT_TRUE (bankIsDefault (rig.store, 0));
    EXPECT_EQ (tagOf (rig.store, 1, 127), "B127");
    // Bank 7 does not exist; nothing is checked after it.
    rig.store.initialiseBank (7); // ignored
}

TEST (SoundStore, RemoveSlot)
{
    struct Case
    {
        int bank, slot;
        // The six entries match the slots listed in slots below, in the same order.
        std::vector<const char*> expectedA; // slots 0..3, then 126, 127
        std::vector<const char*> expectedB;
    };
    const char* init = "Default Patch Name";
    const Case cases[] = {
        { 0, 0, { "A1", "A2", "A3", "A4", "A127", init }, { "B0", "B1", "B2", "B3", "B126", "B127" } },
        { 0, 127, { "A0", "A1", "A2", "A3", "A126", init }, { "B0", "B1", "B2", "B3", "B126", "B127" } },
        { 0, 2, { "A0", "A1", "A3", "A4", "A127", init }, { "B0", "B1", "B2", "B3", "B126", "B127" } },
        { 1, 1, { "A0", "A1", "A2", "A3", "A126", "A127" }, { "B0", "B2", "B3", "B4", "B127", init } },
        { 2, 1, { "A0", "A1", "A2", "A3", "A126", "A127" }, { "B0", "B1", "B2", "B3", "B126", "B127" } },
        { 0, 128, { "A0", "A1", "A2", "A3", "A126", "A127" }, { "B0", "B1", "B2", "B3", "B126", "B127" } },
        { 0, -1, { "A0", "A1", "A2", "A3", "A126", "A127" }, { "B0", "B1", "B2", "B3", "B126", "B127" } },
    };

    for (const auto& c : cases)
    {
        FakeStoreRig rig;
        tagBothBanks (rig.store);
        rig.store.removeSlot (c.bank, c.slot);

        for (int bank = 0; bank < 2; ++bank)
        {
            const auto& expected = bank == 0 ? c.expectedA : c.expectedB;
            const int slots[] = { 0, 1, 2, 3, 126, 127 };
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ (tagOf (rig.store, bank, slots[i]), juce::String (expected[(size_t) i]))
                    << "removeSlot (" << c.bank << ", " << c.slot << ") bank " << bank << " slot " << slots[i];
        }
        // Only a valid removal empties slot 127; for the ignored cases that slot still holds its
        // tag.
        if (SoundStore::isValidBank (c.bank) && SoundStore::isValidSlot (c.slot))
        {
            EXPECT_EQ (rig.store.getSlot (c.bank, 127).bytes, makeDefaultPatch().bytes);
        }
    }
}

TEST (SoundStore, MovePatch)
{
    // Banks hold "A0".."A127" and "B0".."B127"; each case lists the expected tags of slots
    // 0..7 and 126, 127 of both banks, and how slots 8..125 relate to their old content
    // (0: unchanged, +1: each holds the patch from the slot before it).
    struct Case
    {
        // Source bank and slot, then target bank and slot.
        int sb, ss, tb, ts;
        bool copy;
        const char* a;
        // Shift d means each middle slot s holds the patch first stored at s - d; for example -1
        // puts A9 at slot 8.
        int aMiddleShift;
        const char* b;
        int bMiddleShift;
    };
    const char* sameA = "A0 A1 A2 A3 A4 A5 A6 A7 A126 A127";
    const char* sameB = "B0 B1 B2 B3 B4 B5 B6 B7 B126 B127";
    const Case cases[] = {
        // Within a bank, towards the end: lands just before the patch that was at the target.
        { 0, 2, 0, 5, false, "A0 A1 A3 A4 A2 A5 A6 A7 A126 A127", 0, sameB, 0 },
        { 0, 0, 0, 127, false, "A1 A2 A3 A4 A5 A6 A7 A8 A0 A127", -1, sameB, 0 },
        // Towards the start.
        { 0, 5, 0, 2, false, "A0 A1 A5 A2 A3 A4 A6 A7 A126 A127", 0, sameB, 0 },
        { 1, 127, 1, 0, false, sameA, 0, "B127 B0 B1 B2 B3 B4 B5 B6 B125 B126", +1 },
        // Onto the next slot or itself: nothing changes.
        { 0, 2, 0, 3, false, sameA, 0, sameB, 0 },
        { 0, 2, 0, 2, false, sameA, 0, sameB, 0 },
        { 0, 2, 0, 2, true, sameA, 0, sameB, 0 },
        // Copy overwrites the target only.
        { 0, 2, 0, 5, true, "A0 A1 A2 A3 A4 A2 A6 A7 A126 A127", 0, sameB, 0 },
        { 0, 2, 1, 0, true, sameA, 0, "A2 B1 B2 B3 B4 B5 B6 B7 B126 B127", 0 },
        // Into the other bank: inserted, the target bank's last patch is lost, the source stays.
        { 0, 2, 1, 0, false, sameA, 0, "A2 B0 B1 B2 B3 B4 B5 B6 B125 B126", +1 },
        { 1, 0, 0, 127, false, "A0 A1 A2 A3 A4 A5 A6 A7 A126 B0", 0, sameB, 0 },
        { 1, 5, 0, 126, false, "A0 A1 A2 A3 A4 A5 A6 A7 B5 A126", 0, sameB, 0 },
        // Out of range: ignored.
        { 2, 0, 0, 0, false, sameA, 0, sameB, 0 },
        { 0, 128, 1, 0, false, sameA, 0, sameB, 0 },
        { 0, 0, 1, 128, true, sameA, 0, sameB, 0 },
        { 0, 0, -1, 3, false, sameA, 0, sameB, 0 },
        { 0, -1, 0, 3, false, sameA, 0, sameB, 0 },
    };

    for (const auto& c : cases)
    {
        FakeStoreRig rig;
        tagBothBanks (rig.store);
        rig.store.movePatch (c.sb, c.ss, c.tb, c.ts, c.copy);

        for (int bank = 0; bank < 2; ++bank)
        {
            const auto letter = juce::String::charToString ((juce::juce_wchar) ('A' + bank));
            juce::StringArray shown;
            for (int slot : { 0, 1, 2, 3, 4, 5, 6, 7, 126, 127 })
                shown.add (tagOf (rig.store, bank, slot));
            EXPECT_EQ (shown.joinIntoString (" "), juce::String (bank == 0 ? c.a : c.b))
                << "movePatch (" << c.sb << ", " << c.ss << ", " << c.tb << ", " << c.ts << ", " << c.copy << ")";

            const int shift = bank == 0 ? c.aMiddleShift : c.bMiddleShift;
            // Slots 8..125 are checked in full because a shift anywhere in the bank shows up
            // there.
            for (int slot = 8; slot < 126; ++slot)
                ASSERT_EQ (tagOf (rig.store, bank, slot), letter + juce::String (slot - shift))
                    << "movePatch (" << c.sb << ", " << c.ss << ", " << c.tb << ", " << c.ts << ", " << c.copy << ") slot " << slot;
        }
    }
}

TEST (SoundStore, MovedPatchesKeepAllTheirBytes)
{
    FakeStoreRig rig;
    auto patch = taggedPatch ("Mover");
    for (int i = 0; i < 200; ++i)
        patch.bytes[(size_t) i] = (Byte) ((i * 13) & 0x7F);
    deliverPatch (rig.store, 0, 2, patch);

    // A move across banks inserts at the target and leaves the source in place, so both slots must
    // hold every byte of the patch.
    rig.store.movePatch (0, 2, 1, 0, false);
    EXPECT_TRUE (rig.store.getSlot (1, 0).samePatchAs (patch));
    EXPECT_TRUE (rig.store.getSlot (0, 2).samePatchAs (patch));
}

TEST (SoundStore, CommitEditBuffer)
{
    FakeStoreRig rig;
    RecordingView librarian;
    rig.store.attachView (PatchViewSlot::patchEditorPage, librarian);

    rig.store.setParameter (10, 0x11, true);
    auto name = juce::String ("Committed");
    // The name occupies bytes 202..223, 22 characters; "Committed" is nine, so the remaining 13
    // are filled with spaces, as the padded name below shows.
    for (int i = 0; i < 22; ++i)
        rig.store.setParameter (202 + i, (Byte) (i < name.length() ? name[i] : ' '), true);
    ASSERT_TRUE (rig.store.isModified());

    // Committing copies the edit buffer into bank 1, slot 7, clears modified and turns the commit
    // control off, without sending anything.
    rig.store.commitEditBuffer (1, 7);
    EXPECT_TRUE (rig.store.getSlot (1, 7).samePatchAs (rig.store.getEditBuffer()));
    EXPECT_EQ (rig.store.patchName (1, 7), "Committed             ");
    EXPECT_FALSE (rig.store.isModified());
    EXPECT_EQ (librarian.commitStates, (std::vector<bool> { true, false }));
    EXPECT_TRUE (rig.sentFrames().empty());

    // Out of range: nothing committed, still modified.
    rig.store.setParameter (10, 0x12, true);
    // Bank 2 and slot 128 are out of range: nothing is stored, and the buffer stays modified.
    rig.store.commitEditBuffer (2, 7);
    rig.store.commitEditBuffer (0, 128);
    EXPECT_TRUE (rig.store.isModified());
    // patchName gives an empty string for a bank or slot that does not exist.
    EXPECT_EQ (rig.store.patchName (2, 0), "");
    EXPECT_EQ (rig.store.patchName (0, 128), "");
}
