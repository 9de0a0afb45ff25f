// Multi traffic with the simulated synthesizer, through the real ports path.

#include "MultiTestSupport.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
// The name the simulator starts with for multi n. The tests compare it with what a fetch yields,
// for example "Sim D003" for slot 3.
juce::String simName (int n) { return SimulatedLumo::initialPatchName (n % SimulatedLumo::numBanks, n); }

void fetchBank (MultiSimulatorRig& f)
{
    // Asks for all 128 multis, then lets the exchange with the simulator run out.
    f.store.requestMultiBank();
    f.rig.settle();
}

/** Gives the store's bank distinct content without the synthesizer's help. */
void putIntoBank (MultiStore& store, const multibankfile::Bank& bank)
{
    for (int n = 0; n < 128; ++n)
    {
        auto payload = toBytes (bank[(size_t) n]);
        // The 128 multi bytes plus their checksum form the 129-byte payload handed to
        // receiveMultiReply, as if slot n had come from the synthesizer.
        payload.push_back (sysex::checksum (payload.data(), 128));
        store.receiveMultiReply (payload.data(), (Byte) n);
    }
}
} // namespace

TEST (MultiExchange, FetchingTheBankFillsEverySlotAndNamesItAfterPartOnesPatch)
{
    MultiSimulatorRig f;
    RecordingMultiView view;
    f.store.attachView (view);

    fetchBank (f);

    for (int n = 0; n < 128; ++n)
    {
        EXPECT_EQ (toBytes (f.store.getMulti (n)), f.rig.simulator.getMulti (n)) << n;
        EXPECT_EQ (f.store.multiName (n), simName (n)) << n;
    }
    EXPECT_EQ (f.store.multiName (3), "Sim D003");
    EXPECT_EQ (f.rig.simulator.countReceived (sysex::command::multiRequest), 128);
    EXPECT_EQ (f.rig.simulator.countReceived (sysex::command::multiNameRequest), 128);
    EXPECT_EQ (view.count ("repaint"), 256); // each multi reply and each name reply
    // Fetching leaves the edit multi at InitMulti and the store unmodified.
    EXPECT_EQ (f.store.getEditMulti(), InitMulti);
    EXPECT_FALSE (f.store.isModified());
    EXPECT_EQ (f.rig.simulator.getMalformedCount(), 0) << f.malformed();
    f.store.detachView (view);
}

TEST (MultiExchange, SentBankIsWhatTheSynthesizerThenReturns)
{
    MultiSimulatorRig f;
    const auto bank = distinctBank (7);
    putIntoBank (f.store, bank);
    // Lets whatever the injected replies set off run out before the bank is sent.
    f.rig.settle();

    f.store.sendMultiBank();
    f.rig.settle();
    EXPECT_EQ (f.rig.simulator.countReceived (sysex::command::multiDump), 128);
    for (int n = 0; n < 128; ++n)
        EXPECT_EQ (f.rig.simulator.getMulti (n), toBytes (bank[(size_t) n])) << n;

    // Read back into a cleared store.
    f.store.initialise();
    // The fetch after initialise must bring back exactly the bank that was sent.
    fetchBank (f);
    for (int n = 0; n < 128; ++n)
        EXPECT_EQ (f.store.getMulti (n), bank[(size_t) n]) << n;
    EXPECT_EQ (f.rig.simulator.getMalformedCount(), 0) << f.malformed();
}

TEST (MultiExchange, SelectingAMultiSendsItToTheEditMultiOnlyForRealDeviceNumbers)
{
    MultiSimulatorRig f;
    fetchBank (f);

    f.store.selectMultiForEditing (9);
    f.rig.settle();
    // Selecting slot 9 copies it into the synthesizer's edit multi.
    EXPECT_EQ (f.rig.simulator.getEditMulti(), f.rig.simulator.getMulti (9));

    // Edits follow one by one, also those that change nothing.
    f.rig.simulator.clearReceived();
    f.store.setPartValue (2, multipart::transpose, 30);
    f.store.setPartValue (2, multipart::transpose, 30);
    f.rig.settle();
    EXPECT_EQ (f.rig.simulator.countReceived (sysex::command::multiParameterChange), 2);
    // The simulator's edit multi holds 16 bytes per part, so part 2's transpose sits at 32 +
    // multipart::transpose.
    EXPECT_EQ (f.rig.simulator.getEditMulti()[2 * 16 + multipart::transpose], 30);

    // Outside 0..31 nothing goes out.
    f.rig.simulator.clearReceived();
    f.rig.context.deviceNumber = 32;
    f.store.selectMultiForEditing (10);
    f.rig.settle();
    EXPECT_TRUE (f.rig.simulator.getReceivedFrames().empty());
    // With device number 32 the store still takes slot 10 as its edit multi, while the
    // synthesizer's edit multi stays as it was.
    EXPECT_EQ (f.store.getEditMulti(), f.store.getMulti (10));
    EXPECT_NE (f.rig.simulator.getEditMulti(), f.rig.simulator.getMulti (10));
    EXPECT_EQ (f.rig.simulator.getMalformedCount(), 0) << f.malformed();
}

TEST (MultiExchange, DamagedRepliesBecomeInitMultisThatKeepTheirNames)
{
    MultiSimulatorRig f;
    fetchBank (f);
    f.rig.simulator.clearReceived();

    SimulatedLumo::Faults faults;
    faults.corruptChecksumReplies = 6; // the replies for multis 0..5
    f.rig.simulator.setFaults (faults);
    fetchBank (f);

    for (int n = 0; n < 128; ++n)
    {
        // The six damaged slots hold InitMulti, yet every name, theirs included, still matches the
        // first fetch.
        if (n < 6)
            EXPECT_EQ (f.store.getMulti (n), InitMulti) << n;
        else
            EXPECT_EQ (toBytes (f.store.getMulti (n)), f.rig.simulator.getMulti (n)) << n;
        EXPECT_EQ (f.store.multiName (n), simName (n)) << n;
    }
    // No name is asked for a damaged multi (slot 5 would otherwise be named after patch A000).
    EXPECT_EQ (f.rig.simulator.countReceived (sysex::command::multiNameRequest), 122);
    EXPECT_EQ (f.rig.simulator.getMalformedCount(), 0) << f.malformed();
}

TEST (MultiExchange, CommitIsNamedByTheReplyAndADamagedNameIsIgnored)
{
    MultiSimulatorRig f;
    fetchBank (f);
    f.store.selectMultiForEditing (3);
    f.store.setPartValue (0, multipart::patchNumber, 9); // part 1 now plays D009

    SimulatedLumo::Faults faults;
    faults.corruptChecksumReplies = 1;
    f.rig.simulator.setFaults (faults);
    // Committing sets slot 3's name to "Unknown" at once. The one corrupted reply is the name
    // reply, which is ignored, so the name stays after settling.
    f.store.commitEditMulti (3);
    EXPECT_EQ (f.store.multiName (3), "Unknown");
    f.rig.settle();
    EXPECT_EQ (f.store.multiName (3), "Unknown");

    f.rig.simulator.setFaults ({});
    // With faults cleared, a second commit's name reply names slot 3 after part 1's new patch,
    // D009.
    f.store.commitEditMulti (3);
    f.rig.settle();
    EXPECT_EQ (f.store.multiName (3), "Sim D009");
    EXPECT_EQ (f.rig.simulator.getMalformedCount(), 0) << f.malformed();
}

TEST (MultiExchange, ClearingAsksForTheInitNameWhichRenamesEverySlotWithThatKey)
{
    MultiSimulatorRig f;
    fetchBank (f);

    // Clearing marks slot 5 "Unknown" and asks for the init multi's name; the reply names every
    // slot with that key, slot 0 included.
    f.store.clearMultiSlot (5);
    EXPECT_EQ (f.store.multiName (5), "Unknown");
    f.rig.settle();
    EXPECT_EQ (f.store.multiName (5), "Sim A000");
    EXPECT_EQ (f.store.multiName (0), "Sim A000");

    // Removing slot 10 moves each later slot down by one: slot 10 now holds multi 11 and its name,
    // and slot 127 becomes InitMulti under the init name.
    f.store.removeMultiSlot (10);
    f.rig.settle();
    EXPECT_EQ (toBytes (f.store.getMulti (10)), f.rig.simulator.getMulti (11));
    EXPECT_EQ (f.store.multiName (10), simName (11));
    EXPECT_EQ (f.store.getMulti (127), InitMulti);
    EXPECT_EQ (f.store.multiName (127), "Sim A000");
    EXPECT_EQ (f.rig.simulator.getMalformedCount(), 0) << f.malformed();
}

TEST (MultiExchange, ABankTheOutputCannotTakeStopsAndSaysSo)
{
    CapturingMultiStore f;
    // Counting sends from 0, sends 12 and later fail. So multis 0 to 11 go out (12 frames), and
    // the send stops at multi 12 with one warning.
    f.shared->failSendsFrom = 12;

    f.store.sendMultiBank();

    EXPECT_EQ (f.sentFrames().size(), 12u);
    ASSERT_EQ (f.notifier.reports.size(), 1u);
    EXPECT_EQ (f.notifier.reports[0].kind, UserNotifier::Kind::warning);
    EXPECT_EQ (f.notifier.reports[0].title, "Send to Lumo");
    EXPECT_EQ (f.notifier.reports[0].message, "The multis could not be sent completely: the MIDI output stopped taking data at multi 12, "
                                              "so multis 12 to 127 were not sent.\n\nPlease check the MIDI connection and send the multis again.");

    // Without an output nothing is sent and, as ever, nothing is said.
    f.manager.openOutput (-1);
    f.store.sendMultiBank();
    EXPECT_EQ (f.notifier.reports.size(), 1u);
}

TEST (MultiExchange, AFailedSendOfTheChosenMultiIsSaidAndAnEditsFailureOnlyOnce)
{
    CapturingMultiStore f;
    // Every send fails, from the first on.
    f.shared->failSendsFrom = 0;

    f.store.selectMultiForEditing (3);
    ASSERT_EQ (f.notifier.reports.size(), 1u);
    EXPECT_EQ (f.notifier.reports[0].title, "Send to Lumo");
    EXPECT_EQ (f.notifier.reports[0].message, "The multi could not be sent to Lumo to be played and edited: the MIDI output stopped taking data."
                                              "\n\nPlease check the MIDI connection and try again.");

    for (int value = 0; value < 30; ++value)
        f.store.setPartValue (2, 5, (Byte) value);
    // Thirty failing edits raise just one more report after the selection's.
    ASSERT_EQ (f.notifier.reports.size(), 2u);
    EXPECT_TRUE (f.notifier.reports[1].message.startsWith ("Edits are not reaching Lumo: "));
}
