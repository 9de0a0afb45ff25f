/*
 * Exercises MultiStore through a CapturingMultiStore, whose fake ports keep each frame sent, and a
 * RecordingMultiView that logs each call the store makes on its view. fillTraceable loads all 128
 * slots through receiveMultiReply and receiveMultiNameReply, giving slot n the multi distinctMulti
 * (n) and the name "M<n>". layout turns a store back into a list of where each slot's multi came
 * from. Removes, moves and copies can then be compared with identity() after the expected rule is
 * applied to it. Tests cover edits, selection, commit, slot operations, checksums, name keys and
 * view detachment.
 */
#include "MultiTestSupport.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
/** Slot n holds distinctMulti (n) named "M<n>", so every move can be traced. */
void fillTraceable (MultiStore& store)
{
    for (int n = 0; n < 128; ++n)
    {
        auto payload = toBytes (distinctMulti (n));
        // The reply payload is the 128 multi bytes followed by their checksum. Without a correct
        // checksum the slot would hold the init multi instead.
        payload.push_back (sysex::checksum (payload.data(), 128));
        store.receiveMultiReply (payload.data(), (Byte) n);

        std::string text = "M" + std::to_string (n);
        // Names are padded with spaces to 22 bytes and followed by a checksum over those 22 bytes.
        Bytes name (22, ' ');
        std::copy (text.begin(), text.end(), name.begin());
        name.push_back (sysex::checksum (name.data(), 22));
        // The key n % 26, n equals the bank and patch that distinctMulti puts in the first part.
        store.receiveMultiNameReply ((Byte) (n % 26), (Byte) n, name.data());
    }
}

/** The slot numbers of distinctMulti found in each slot, 999 for anything else. */
std::vector<int> layout (const MultiStore& store)
{
    std::vector<int> found;
    for (int n = 0; n < 128; ++n)
    {
        // Starting at 999 keeps the search running, while an init multi gets -1 and skips it. A
        // multi that matches nothing keeps 999, so the comparison with the expected list fails.
        int which = store.getMulti (n) == InitMulti ? -1 : 999;
        for (int k = 0; k < 128 && which == 999; ++k)
            if (store.getMulti (n) == distinctMulti (k))
                which = k;
        found.push_back (which);
        // A name travels with its multi.
        EXPECT_EQ (store.multiName (n), which < 0 ? "Unknown" : "M" + juce::String (which)) << "slot " << n;
    }
    return found;
}

std::vector<int> identity()
{
    std::vector<int> v (128);
    for (int n = 0; n < 128; ++n)
        v[(size_t) n] = n;
    return v;
}

// Device number 17 is the one every expected frame in these tests carries.
Bytes nameRequest (Byte k1, Byte k2) { return sysex::multiNameRequest (17, k1, k2); }
} // namespace

TEST (MultiStore, StartsWithInitMultisNamedUnknownAndRegisters)
{
    CapturingMultiStore f;
    for (int n = 0; n < 128; ++n)
    {
        EXPECT_EQ (f.store.getMulti (n), InitMulti) << n;
        EXPECT_EQ (f.store.multiName (n), "Unknown") << n;
    }
    EXPECT_EQ (f.store.getEditMulti(), InitMulti);
    EXPECT_FALSE (f.store.isModified());
    EXPECT_FALSE (f.store.hasView());
    EXPECT_EQ (f.manager.getMultiStore(), &f.store);
    EXPECT_TRUE (f.sentFrames().empty());
    // Numbers outside 0..127 give an empty name rather than "Unknown".
    EXPECT_EQ (f.store.multiName (128), "");
    EXPECT_EQ (f.store.multiName (-1), "");
}

TEST (MultiStore, LeavesTheManagerWhenDestroyed)
{
    CapturingMultiStore f;
    {
        MultiStore second (f.context, f.manager, f.notifier);
        EXPECT_EQ (f.manager.getMultiStore(), &second);
    }
    // Destroying the second store clears the registration instead of restoring the first store.
    EXPECT_EQ (f.manager.getMultiStore(), nullptr);
}

TEST (MultiStore, InitialiseResetsEverything)
{
    CapturingMultiStore f;
    fillTraceable (f.store);
    f.store.selectMultiForEditing (4);
    f.store.setPartValue (0, 2, 1);
    f.store.initialise();
    EXPECT_EQ (f.store.getMulti (4), InitMulti);
    EXPECT_EQ (f.store.multiName (4), "Unknown");
    EXPECT_EQ (f.store.getEditMulti(), InitMulti);
    EXPECT_FALSE (f.store.isModified());
}

TEST (MultiStore, SetPartValueSendsEveryEditAndMarksOnlyRealChanges)
{
    CapturingMultiStore f;
    RecordingMultiView view;
    f.store.attachView (view);

    // Level of part 3 is already 127: sent, but nothing changes.
    f.store.setPartValue (3, multipart::level, 0x7F);
    // An unchanged value is still sent, but it neither marks the multi modified nor calls the
    // view. The frame shows level as byte 2 of part 3.
    EXPECT_FALSE (f.store.isModified());
    EXPECT_TRUE (view.calls.empty());
    EXPECT_EQ (f.sentFrames(), (std::vector<Bytes> { sysex::multiParameterChange (17, 3, 2, 0x7F) }));

    // Part 7, byte 15 is the last part byte. Changing it marks the multi modified and enables
    // commit once.
    f.store.setPartValue (7, 15, 0);
    EXPECT_TRUE (f.store.isModified());
    EXPECT_EQ (f.store.getEditMulti().get (7, 15), 0);
    EXPECT_EQ (view.calls, (std::vector<std::string> { "commit on" }));
    EXPECT_EQ (f.sentFrames().back(), sysex::multiParameterChange (17, 7, 15, 0));

    // Outside the multi: nothing stored, nothing sent.
    f.clearSent();
    // Part 8 and byte 16 are each one past the last valid index.
    for (auto [part, byte] : { std::pair { 8, 0 }, { -1, 0 }, { 0, 16 }, { 0, -1 } })
        f.store.setPartValue (part, byte, 5);
    EXPECT_TRUE (f.sentFrames().empty());

    // A value above 7F could not travel in a frame: nothing stored, nothing sent.
    const auto before = f.store.getEditMulti();
    f.store.setPartValue (2, multipart::level, 0x80);
    f.store.setPartValue (2, multipart::midiChannel, 0xFF);
    EXPECT_EQ (f.store.getEditMulti(), before);
    EXPECT_TRUE (f.sentFrames().empty());
    f.store.detachView (view);
}

TEST (MultiStore, SelectingAMultiForEditingShowsAndSendsIt)
{
    CapturingMultiStore f;
    fillTraceable (f.store);
    RecordingMultiView view;
    f.store.attachView (view);
    f.store.setPartValue (0, 0, 3);
    f.clearSent();
    view.calls.clear();

    // Selecting clears modified, disables commit, and shows all 128 part bytes part by part. Call
    // 1 is therefore 0/0 and call 128 is 7/15. It then sends one dump with 0x7F and 0x00 as its
    // address arguments.
    f.store.selectMultiForEditing (9);
    EXPECT_EQ (f.store.getEditMulti(), distinctMulti (9));
    EXPECT_FALSE (f.store.isModified());
    ASSERT_EQ (view.calls.size(), 1u + 128u);
    EXPECT_EQ (view.calls[0], "commit off");
    EXPECT_EQ (view.calls[1], "show 0/0=" + std::to_string (distinctMulti (9).get (0, 0)));
    EXPECT_EQ (view.calls[128], "show 7/15=" + std::to_string (distinctMulti (9).get (7, 15)));
    EXPECT_EQ (f.sentFrames(), (std::vector<Bytes> { sysex::multiDump (17, 0x7F, 0x00, distinctMulti (9).data()) }));

    f.store.detachView (view);
}

TEST (MultiStore, EditMultiDumpOnlyForRealDeviceNumbers)
{
    // Each device number gets a fresh store. 0 and 31 send the edit dump, and 32, 127 and 255 send
    // nothing.
    for (int device : { 0, 31, 32, 127, 255 })
    {
        CapturingMultiStore f;
        f.context.deviceNumber = (std::uint8_t) device;
        f.store.selectMultiForEditing (0);
        EXPECT_EQ (f.sentFrames().size(), device <= 31 ? 1u : 0u) << device;
    }
}

TEST (MultiStore, CommitStoresTheEditMultiAndAsksForItsName)
{
    CapturingMultiStore f;
    fillTraceable (f.store);
    RecordingMultiView view;
    f.store.attachView (view);
    f.store.selectMultiForEditing (20);
    f.store.setPartValue (1, multipart::level, 3);
    f.clearSent();
    view.calls.clear();

    // Committing copies the edit multi into slot 60, resets that slot's name to "Unknown", and
    // asks for a name under the edit multi's key. The key is 20, 20 because the edit started from
    // slot 20 and only part 1's level changed.
    f.store.commitEditMulti (60);
    EXPECT_EQ (f.store.getMulti (60), f.store.getEditMulti());
    EXPECT_EQ (f.store.getMulti (60).get (1, multipart::level), 3);
    EXPECT_EQ (f.store.multiName (60), "Unknown");
    EXPECT_FALSE (f.store.isModified());
    EXPECT_EQ (view.calls, (std::vector<std::string> { "commit off" }));
    EXPECT_EQ (f.sentFrames(), (std::vector<Bytes> { nameRequest (20 % 26, 20) }));
    EXPECT_EQ (f.store.multiName (20), "M20"); // the original keeps its name

    f.clearSent();
    f.store.commitEditMulti (128);
    EXPECT_TRUE (f.sentFrames().empty());
    f.store.detachView (view);
}

TEST (MultiStore, ClearResetsOneSlotAndAsksForTheInitName)
{
    CapturingMultiStore f;
    fillTraceable (f.store);
    f.store.selectMultiForEditing (5);
    f.clearSent();

    // Only slot 5 becomes the init multi, and its name is requested under the init key 0, 0. The
    // edit multi keeps the copy it took from slot 5.
    f.store.clearMultiSlot (5);
    auto expected = identity();
    expected[5] = -1;
    EXPECT_EQ (layout (f.store), expected);
    EXPECT_EQ (f.sentFrames(), (std::vector<Bytes> { nameRequest (0, 0) }));
    EXPECT_EQ (f.store.getEditMulti(), distinctMulti (5));

    f.clearSent();
    f.store.clearMultiSlot (128);
    EXPECT_EQ (layout (f.store), expected);
    EXPECT_TRUE (f.sentFrames().empty());
}

TEST (MultiStore, RemoveShiftsLaterSlotsUp)
{
    struct Case
    {
        int number;
        bool changes;
    };
    for (auto c : { Case { 10, true }, Case { 0, true }, Case { 126, true }, Case { 127, true }, Case { 128, false }, Case { -1, false } })
    {
        CapturingMultiStore f;
        fillTraceable (f.store);
        // An invalid number still needs a valid slot to select, so slot 0 is used.
        f.store.selectMultiForEditing (c.number >= 0 && c.number < 128 ? c.number : 0);
        const auto editBefore = f.store.getEditMulti();
        f.clearSent();

        f.store.removeMultiSlot (c.number);

        auto expected = identity();
        if (c.changes)
        {
            // Removing 10 leaves slot 10 holding multi 11 and puts an init multi (-1) in slot 127.
            expected.erase (expected.begin() + c.number);
            expected.push_back (-1);
        }
        EXPECT_EQ (layout (f.store), expected) << c.number;
        EXPECT_EQ (f.sentFrames(), c.changes ? std::vector<Bytes> { nameRequest (0, 0) } : std::vector<Bytes> {}) << c.number;
        EXPECT_EQ (f.store.getEditMulti(), editBefore) << c.number;
    }
}

TEST (MultiStore, MoveLandsBeforeTheTargetFromAboveAndOnItFromBelow)
{
    struct Case
    {
        int from, to;
        std::vector<std::pair<int, int>> changed; // slot, the multi it holds afterwards
    };
    // Moving up lands just before the target, so 3 to 7 puts multi 3 in slot 6. Moving down lands
    // on the target, so 7 to 3 puts multi 7 in slot 3. Moving to the next slot or onto itself
    // changes nothing, and 0 to 127 leaves multi 127 in place.
    const Case cases[] = {
        { 3, 7, { { 3, 4 }, { 4, 5 }, { 5, 6 }, { 6, 3 } } },
        { 7, 3, { { 3, 7 }, { 4, 3 }, { 5, 4 }, { 6, 5 }, { 7, 6 } } },
        { 3, 4, {} },
        { 3, 3, {} },
        { 3, 5, { { 3, 4 }, { 4, 3 } } },
        { 126, 127, {} },
        { 127, 0, { { 0, 127 }, { 1, 0 }, { 127, 126 } } },
        { 0, 127, { { 0, 1 }, { 125, 126 }, { 126, 0 }, { 127, 127 } } },
        { 5, 128, {} },
        { -1, 5, {} },
    };

    for (const auto& c : cases)
    {
        CapturingMultiStore f;
        fillTraceable (f.store);
        f.clearSent();
        f.store.moveMulti (c.from, c.to);

        auto expected = identity();
        // Whole runs shift for the long moves; spell those out from the rule itself.
        if (c.from >= 0 && c.from < 128 && c.to >= 0 && c.to < 128)
        {
            // Rotating [from, to) left by one carries the element at from to to - 1. Rotating [to,
            // from + 1) brings the element at from to to and shifts the others up one slot.
            if (c.from + 1 < c.to)
                std::rotate (expected.begin() + c.from, expected.begin() + c.from + 1, expected.begin() + c.to);
            else if (c.to < c.from)
                std::rotate (expected.begin() + c.to, expected.begin() + c.from, expected.begin() + c.from + 1);
        }
        // The hand-written slots check the rotation rule before layout is compared against it.
        for (auto [slot, holds] : c.changed)
            EXPECT_EQ (expected[(size_t) slot], holds) << c.from << " -> " << c.to << " slot " << slot;

        EXPECT_EQ (layout (f.store), expected) << c.from << " -> " << c.to;
        EXPECT_TRUE (f.sentFrames().empty());
    }
}

TEST (MultiStore, CopyDuplicatesAMultiWithItsName)
{
    CapturingMultiStore f;
    fillTraceable (f.store);
    f.clearSent();
    // Slot 7 takes multi 3 and, as layout's name check confirms, the name "M3".
    f.store.copyMulti (3, 7);
    auto expected = identity();
    expected[7] = 3;
    EXPECT_EQ (layout (f.store), expected);

    f.store.copyMulti (3, 128);
    f.store.copyMulti (-1, 3);
    EXPECT_EQ (layout (f.store), expected);
    EXPECT_TRUE (f.sentFrames().empty());
}

TEST (MultiStore, ReplyWithBadChecksumBecomesInitMultiAndKeepsItsName)
{
    CapturingMultiStore f;
    fillTraceable (f.store);
    RecordingMultiView view;
    f.store.attachView (view);
    f.clearSent();

    auto payload = toBytes (distinctMulti (40));
    payload.push_back ((Byte) ((sysex::checksum (payload.data(), 128) + 1) & 0x7F));
    f.store.receiveMultiReply (payload.data(), 5);
    // A bad reply stores the init multi, keeps the slot's name, asks for no name, and still
    // repaints the list.
    EXPECT_EQ (f.store.getMulti (5), InitMulti);
    EXPECT_EQ (f.store.multiName (5), "M5");
    EXPECT_TRUE (f.sentFrames().empty());
    EXPECT_EQ (view.calls, (std::vector<std::string> { "repaint" }));

    // A good reply is stored and its name asked for.
    payload.back() = sysex::checksum (payload.data(), 128);
    f.store.receiveMultiReply (payload.data(), 5);
    EXPECT_EQ (f.store.getMulti (5), distinctMulti (40));
    // 40 % 26 is 14, so the request key is 14, 40.
    EXPECT_EQ (f.sentFrames(), (std::vector<Bytes> { nameRequest (40 % 26, 40) }));
    f.store.detachView (view);
}

TEST (MultiStore, NameReplyRenamesEverySlotWithItsKey)
{
    CapturingMultiStore f;
    RecordingMultiView view;
    f.store.attachView (view);

    auto reply = [] (const std::string& text, int checksumOffset = 0) {
        Bytes name (22, ' ');
        std::copy (text.begin(), text.begin() + (long) std::min<size_t> (text.size(), 22), name.begin());
        name.push_back ((Byte) ((sysex::checksum (name.data(), 22) + checksumOffset) & 0x7F));
        return name;
    };

    // After start every slot has the init key 00 00.
    f.store.receiveMultiNameReply (0, 0, reply ("Init Patch").data());
    for (int n = 0; n < 128; ++n)
        EXPECT_EQ (f.store.multiName (n), "Init Patch") << n;
    EXPECT_EQ (view.count ("repaint"), 1);

    // A bad checksum is ignored without a repaint.
    f.store.receiveMultiNameReply (0, 0, reply ("Broken", 1).data());
    EXPECT_EQ (f.store.multiName (0), "Init Patch");
    EXPECT_EQ (view.count ("repaint"), 1);

    // Another key matches nothing here.
    f.store.receiveMultiNameReply (1, 0, reply ("Other").data());
    EXPECT_EQ (f.store.multiName (0), "Init Patch");

    // Characters that are not plain text are shown as '?'.
    auto odd = reply ("Bass");
    odd[1] = 0x07;
    // The checksum is recomputed after the change so that the reply is accepted.
    odd[22] = sysex::checksum (odd.data(), 22);
    f.store.receiveMultiNameReply (0, 0, odd.data());
    // 0x07 shows as '?' and the padding is trimmed for display, while the stored name keeps all 22
    // bytes.
    EXPECT_EQ (f.store.multiName (127), "B?ss");
    EXPECT_EQ (f.store.getStoredName (127).length(), 22);
    f.store.detachView (view);
}

TEST (MultiStore, ADetachedViewHearsNothing)
{
    CapturingMultiStore f;
    RecordingMultiView view, other;
    f.store.attachView (view);
    f.store.detachView (other); // not the attached one: no effect
    EXPECT_TRUE (f.store.hasView());
    f.store.detachView (view);
    EXPECT_FALSE (f.store.hasView());

    f.store.setPartValue (0, 2, 1);
    f.store.selectMultiForEditing (0);
    f.store.refreshView();
    f.store.clearMultiSlot (0);
    auto payload = toBytes (InitMulti);
    payload.push_back (0);
    f.store.receiveMultiReply (payload.data(), 0);
    // None of these calls reaches the detached view.
    EXPECT_TRUE (view.calls.empty());
}
