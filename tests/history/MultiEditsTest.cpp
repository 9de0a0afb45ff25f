// The multi side of the history against a multi store on fake ports: part values and the choice
// of a multi send their bytes back on Undo; bank steps put slots and names back and send
// nothing; a Get Multi Bank is one step.

#include "HistoryTestSupport.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
using PartChanges = std::vector<std::array<int, 3>>;

/** Every multi of the bank unlike the others, named after its slot as a synthesizer might name
    a patch: 7-bit text with odd characters. */
void fillBank (MultiHistoryRig& r)
{
    for (int n = 0; n < MultiStore::numMultis; ++n)
    {
        // Each multi comes from distinctMulti (n), so no two slots hold the same bytes and a slot
        // put in the wrong place shows up in bankOf.
        const auto multi = distinctMulti (n);
        Bytes payload (multi.bytes.begin(), multi.bytes.end());
        // The reply carries the record followed by its checksum over MultiRecord::size bytes, and
        // the slot number goes in as the last argument.
        payload.push_back (sysex::checksum (multi.data(), MultiRecord::size));
        r.store.receiveMultiReply (payload.data(), (Byte) n);
        // A name reply is 23 bytes: up to 22 characters padded with zeros, then at index 22 a
        // checksum over those 22.
        Bytes name (23, 0);
        const auto text = juce::String ("Ba$$ & Keys #") + juce::String (n);
        // The text is cut at 22 characters; shorter names such as Ba$$ & Keys #5 leave zeros after
        // them.
        for (int i = 0; i < 22 && i < text.length(); ++i)
            name[(size_t) i] = (Byte) text[i];
        name[22] = sysex::checksum (name.data(), 22);
        // The reply is matched by the two name keys of the multi just stored, so the name lands on
        // slot n.
        r.store.receiveMultiNameReply (multi.nameKey1(), multi.nameKey2(), name.data());
    }
    // Filling the bank is setup, so its frames are dropped and a test sees only what its own steps
    // send.
    r.clearSent();
}

// Two entries per multi, its record bytes and then its stored name bytes, so comparing two results
// catches a slot or a name out of place.
std::vector<Bytes> bankOf (const MultiStore& store)
{
    std::vector<Bytes> all;
    for (int n = 0; n < MultiStore::numMultis; ++n)
    {
        all.push_back (toBytes (store.getMulti (n)));
        all.push_back (Bytes (store.getStoredName (n).rawBytes(), store.getStoredName (n).rawBytes() + store.getStoredName (n).length()));
    }
    return all;
}
} // namespace

// Part index 2 shows as Part 3 in the description, and the transpose bytes 24 and 29 show as 0 and
// +5.
TEST (MultiEdits, UndoSendsThePartByteBackAndTheUnsavedStateComesBack)
{
    MultiHistoryRig r;
    r.edits.setPartValue (2, multipart::transpose, 29);
    EXPECT_EQ (r.history.getUndoDescription(), juce::String::fromUTF8 ("Part 3 Transpose 0 \u2192 +5"));
    // The edit's own frame is dropped so the next check sees only what undo sends.
    r.clearSent();

    r.history.undo();
    EXPECT_EQ (r.takeSentPartChanges(), (PartChanges { { 2, multipart::transpose, 24 } }));
    // Going back to the byte the part had before the edit leaves the multi unmodified again.
    EXPECT_FALSE (r.store.isModified());
    r.history.redo();
    EXPECT_EQ (r.takeSentPartChanges(), (PartChanges { { 2, multipart::transpose, 29 } }));
    EXPECT_TRUE (r.store.isModified());
}

TEST (MultiEdits, UndoingAChosenMultiSendsOnlyTheBytesThatDiffer)
{
    MultiHistoryRig r;
    fillBank (r);
    // An unsaved edit before the choice, so undo has a modified multi to bring back.
    r.edits.setPartValue (0, multipart::level, 5);
    const auto edited = r.store.getEditMulti();

    r.edits.selectMultiForEditing (12);
    EXPECT_EQ (r.history.getUndoDescription(), "choose multi 12 for editing");
    const auto chosen = r.store.getEditMulti();
    r.clearSent();

    PartChanges back;
    // The expected undo frames: each differing byte in ascending order, its index split into part
    // and byte at 16 bytes per part, so index 35 would be part 2, byte 3.
    for (int i = 0; i < MultiRecord::size; ++i)
        if (edited.bytes[(size_t) i] != chosen.bytes[(size_t) i])
            back.push_back ({ i / 16, i % 16, edited.bytes[(size_t) i] });
    r.history.undo();
    EXPECT_EQ (r.takeSentPartChanges(), back);
    EXPECT_EQ (r.store.getEditMulti(), edited);
    // The multi is modified again because the level edit comes back with the rest of the edited
    // multi.
    EXPECT_TRUE (r.store.isModified());
}

TEST (MultiEdits, BankStepsPutMultisAndNamesBackAndSendNothing)
{
    struct Case
    {
        const char* description;
        std::function<void (MultiEdits&)> operation;
    };
    // The second argument of moveMulti is the row the multi lands before, so moving 3 down before
    // 7 ends at 6, while moving 7 up before 3 ends at 3.
    const std::vector<Case> cases = {
        { "move multi 3 to 6", [] (MultiEdits& e) { e.moveMulti (3, 7); } },
        { "move multi 7 to 3", [] (MultiEdits& e) { e.moveMulti (7, 3); } },
        { "copy multi 3 to 7", [] (MultiEdits& e) { e.copyMulti (3, 7); } },
        { "delete multi 10", [] (MultiEdits& e) { e.deleteMulti (10, false); } },
        { "delete multi 10 and close the gap", [] (MultiEdits& e) { e.deleteMulti (10, true); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        MultiHistoryRig r;
        fillBank (r);
        const auto before = bankOf (r.store);
        c.operation (r.edits);
        const auto after = bankOf (r.store);
        // The operation must change the bank, or the undo and redo checks would pass with nothing
        // to do.
        ASSERT_NE (after, before);
        EXPECT_EQ (r.history.getUndoDescription(), juce::String (c.description));
        r.clearSent();

        r.history.undo();
        EXPECT_EQ (bankOf (r.store), before);
        r.history.redo();
        EXPECT_EQ (bankOf (r.store), after);
        // The log was cleared after the operation, so this covers undo and redo together: bank
        // steps touch only the stored slots and names.
        EXPECT_TRUE (r.sentFrames().empty());
    }
}

TEST (MultiEdits, ANameThatArrivesAfterTheStepComesBackWithRedo)
{
    MultiHistoryRig r;
    fillBank (r);
    r.edits.setPartValue (0, multipart::patchNumber, 99);
    // Committing the edited multi to slot 20 replaces what fillBank put there; its name stays
    // Unknown until a name reply comes.
    r.edits.commitEditMulti (20);
    EXPECT_EQ (r.store.multiName (20), "Unknown") << "until the synthesizer names it";
    // The keys come from the committed record, so the reply below names slot 20's new multi.
    const auto key1 = r.store.getMulti (20).nameKey1(), key2 = r.store.getMulti (20).nameKey2();
    Bytes name (23, 0);
    for (int i = 0; i < 9; ++i)
        name[(size_t) i] = (Byte) "Warm Pad!"[i];
    name[22] = sysex::checksum (name.data(), 22);
    // The name arrives after the commit step was recorded, and redo must still bring it back.
    r.store.receiveMultiNameReply (key1, key2, name.data());

    // Undo restores slot 20's record together with the name fillBank gave it.
    r.history.undo();
    EXPECT_EQ (r.store.multiName (20), "Ba$$ & Keys #20");
    EXPECT_TRUE (r.store.isModified()) << "the commit took the unsaved state away; undo gives it back";
    r.history.redo();
    EXPECT_EQ (r.store.multiName (20), "Warm Pad!");
    EXPECT_FALSE (r.store.isModified());
}

TEST (MultiEdits, AGetMultiBankIsOneStepRecordedWhenTheFetchEnds)
{
    MultiHistoryRig r;
    // Taken before the fetch starts, so undo must return the bank to the rig's starting state.
    const auto before = bankOf (r.store);
    auto fetch = r.edits.beginBankFetch();
    fillBank (r);
    // Replies that arrive during a fetch are not separate steps; nothing is recorded until finish.
    EXPECT_FALSE (r.history.canUndo());
    fetch->finish();
    EXPECT_EQ (r.history.getUndoDescription(), "get the multis from Lumo");
    const auto fetched = bankOf (r.store);

    r.history.undo();
    EXPECT_EQ (bankOf (r.store), before);
    r.history.redo();
    EXPECT_EQ (bankOf (r.store), fetched);
}

TEST (MultiEdits, UndoAndRedoOfAKeyRangeNeverSendALowKeyAboveTheHighKey)
{
    struct Case
    {
        int part, fromLow, fromHigh, toLow, toHigh;
    };
    // Up past the old top, down past the old bottom, wider, narrower, one key.
    const std::vector<Case> cases = { { 0, 40, 60, 70, 90 }, { 5, 70, 90, 40, 60 }, { 2, 50, 52, 10, 120 }, { 7, 10, 120, 50, 52 }, { 3, 0, 0, 127, 127 } };

    for (const auto& c : cases)
    {
        MultiHistoryRig r;
        // Each range set as the strip lets a user set it: the end that keeps it valid first.
        const auto setRange = [&r, part = c.part] (int low, int high) {
            // Both part values form one step, so a single undo takes the whole range back.
            const EditHistory::ScopedStep step (r.history, { EditHistory::noKey, "key range" });
            // High goes first only when the new low is above the current high: from 40-60 to
            // 70-90, high 90 then low 70 gives 40-90 then 70-90; from 70-90 to 40-60, low 40 first
            // gives 40-90 then 40-60.
            const bool highFirst = low > r.store.getEditMulti().get (part, multipart::highKey);
            for (int pass = 0; pass < 2; ++pass)
                if ((pass == 0) == highFirst)
                    r.edits.setPartValue (part, multipart::highKey, high);
                else
                    r.edits.setPartValue (part, multipart::lowKey, low);
        };
        // The first range is set from the rig's starting values and the second from the first, so
        // undo takes back only the second.
        setRange (c.fromLow, c.fromHigh);
        setRange (c.toLow, c.toHigh);
        r.clearSent();

        // What Lumo sees, frame by frame, from the range it holds now.
        int low = c.toLow, high = c.toHigh;
        const auto follow = [&] (const char* what, int endLow, int endHigh) {
            for (const auto& [part, byte, value] : r.takeSentPartChanges())
            {
                ASSERT_EQ (part, c.part);
                (byte == multipart::lowKey ? low : high) = value;
                EXPECT_LE (low, high) << what << " from " << c.fromLow << "-" << c.fromHigh << " to " << c.toLow << "-" << c.toHigh;
            }
            // After all frames the range must match the target exactly, so a missing frame fails
            // too.
            EXPECT_EQ (low, endLow);
            EXPECT_EQ (high, endHigh);
        };
        r.history.undo();
        follow ("undo", c.fromLow, c.fromHigh);
        r.history.redo();
        follow ("redo", c.toLow, c.toHigh);
    }
}
