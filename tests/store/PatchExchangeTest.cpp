#include "StoreTestSupport.h"

#include "midi/SysexFrame.h"
#include "support/DinCablePorts.h"
#include "support/SimulatorRig.h"

using namespace lumo;
using namespace lumo::test;

namespace
{
/** The store behind the real ports path, with the simulated synthesizer on the far side. */
struct StoreOnSimulator
{
    ~StoreOnSimulator()
    {
        EXPECT_EQ (rig.simulator.getMalformedCount(), 0) << rig.simulator.getMalformedLog().joinIntoString ("\n");
    }

    std::vector<Bytes> framesWithCommand (Byte command) const
    {
        std::vector<Bytes> frames;
        for (auto& f : rig.simulator.getReceivedFrames())
            if (f.size() > 4 && f[4] == command)
                frames.push_back (f);
        return frames;
    }

    SimulatorRig rig;
    RecordingNotifier notifier;
    SoundStore store { rig.context, rig.manager, notifier };
};

Bytes slotParameters (const SoundStore& store, int bank, int slot) { return parametersOf (store.getSlot (bank, slot)); }
} // namespace

TEST (PatchExchange, FetchesABankIntoTheChosenEditorBank)
{
    StoreOnSimulator s;
    s.store.requestBank (1, 3);
    EXPECT_EQ (s.store.getReceiveBank(), 1);
    s.rig.settle();

    auto requests = s.framesWithCommand (sysex::command::patchRequest);
    ASSERT_EQ (requests.size(), 128u);
    for (int p = 0; p < 128; ++p)
        EXPECT_EQ (requests[(size_t) p], sysex::patchRequest (17, 3, (Byte) p));

    for (int p = 0; p < 128; ++p)
        ASSERT_EQ (slotParameters (s.store, 1, p), s.rig.simulator.getPatch (3, p)) << p;
    EXPECT_EQ (s.store.patchName (1, 5).trimEnd(), SimulatedLumo::initialPatchName (3, 5));
    EXPECT_TRUE (s.store.getSlot (0, 0).samePatchAs (makeDefaultPatch()));
    EXPECT_TRUE (s.store.getEditBuffer().samePatchAs (makeDefaultPatch()));
    EXPECT_FALSE (s.store.isModified());

    // A reply for another synthesizer bank, asked for or not, lands in the receive bank too.
    s.rig.simulator.emitFrame (sysex::patchReply (17, 5, 9, s.rig.simulator.getPatch (5, 9).data()));
    s.rig.settle();
    EXPECT_EQ (slotParameters (s.store, 1, 9), s.rig.simulator.getPatch (5, 9));
    EXPECT_TRUE (s.store.getSlot (0, 9).samePatchAs (makeDefaultPatch()));
}

TEST (PatchExchange, SendsABankToARamBankAndReadsItBack)
{
    StoreOnSimulator s;
    s.store.requestBank (0, 10); // a ROM bank's patches, to have something distinct to send
    s.rig.settle();
    ASSERT_EQ (slotParameters (s.store, 0, 0), s.rig.simulator.getPatch (10, 0));
    ASSERT_NE (s.rig.simulator.getPatch (2, 0), s.rig.simulator.getPatch (10, 0));
    s.rig.simulator.clearReceived();

    s.store.sendBank (0, 2);
    s.rig.settle();

    auto dumps = s.framesWithCommand (sysex::command::patchDump);
    ASSERT_EQ (dumps.size(), 128u);
    for (int p = 0; p < 128; ++p)
    {
        EXPECT_EQ (dumps[(size_t) p], sysex::patchDump (17, 2, (Byte) p, s.store.getSlot (0, p).parameters())) << p;
        ASSERT_EQ (s.rig.simulator.getPatch (2, p), slotParameters (s.store, 0, p)) << p;
    }

    s.store.requestBank (1, 2);
    s.rig.settle();
    for (int p = 0; p < 128; ++p)
        ASSERT_TRUE (s.store.getSlot (1, p).samePatchAs (s.store.getSlot (0, p))) << p;
}

namespace
{
/** The store with the synthesizer behind a simulated DIN interface's raw MIDI device, the
    program's messages following each other into its buffer back to back. */
struct StoreOnDin
{
    StoreOnDin()
    {
        store.requestBank (0, 10); // a ROM bank's patches, to have something distinct to send
        settle();
    }

    void settle()
    {
        device.runUntilEmpty();
        rig.settle();
    }

    SimulatedClock clock;
    SimulatedDinDevice device { clock };
    SimulatorRig rig { {}, [this] (SimulatedLumo& synth) { return std::make_unique<DinCablePorts> (synth, device, false); } };
    RecordingNotifier notifier;
    SoundStore store { rig.context, rig.manager, notifier };
};

Bytes bankDumps (const SoundStore& store, int editorBank, Byte synthBank, int count)
{
    Bytes all;
    for (int p = 0; p < count; ++p)
    {
        const auto dump = sysex::patchDump (17, synthBank, (Byte) p, store.getSlot (editorBank, p).parameters());
        all.insert (all.end(), dump.begin(), dump.end());
    }
    return all;
}
} // namespace

TEST (PatchExchange, ABankOverADinInterfaceArrivesWholeAndInOrder)
{
    StoreOnDin s;
    ASSERT_EQ (slotParameters (s.store, 0, 127), s.rig.simulator.getPatch (10, 127));
    const auto wireBefore = s.device.wire().size();
    const auto started = s.clock.nowSeconds();

    s.store.sendBank (0, 2);
    s.settle();

    const auto wire = s.device.wire();
    const auto expected = bankDumps (s.store, 0, 2, 128);
    EXPECT_EQ (Bytes (wire.begin() + (long) wireBefore, wire.end()), expected);
    for (int p = 0; p < 128; ++p)
        ASSERT_EQ (s.rig.simulator.getPatch (2, p), slotParameters (s.store, 0, p)) << p;

    // The burst filled the device's buffer, never overfilled it, and kept the wire busy.
    EXPECT_LE (s.device.highestFill(), 4096u);
    EXPECT_GT (s.device.highestFill(), 4096u - 256u);
    EXPECT_GT (s.device.wouldBlockCount(), 0);
    EXPECT_NEAR (s.clock.nowSeconds() - started, s.device.wireSeconds (expected.size()), 1e-6);
    EXPECT_TRUE (s.notifier.reports.empty());
    EXPECT_EQ (s.rig.simulator.getMalformedCount(), 0) << s.rig.simulator.getMalformedLog().joinIntoString ("\n");
}

TEST (PatchExchange, ABankTheOutputCannotTakeStopsAndSaysSo)
{
    StoreOnDin s;
    const auto takenBefore = s.device.bytesTaken();
    SimulatedDinDevice::Faults faults;
    faults.failWritesAfterBytes = (long) (takenBefore + 40 * 234 + 100); // inside patch 40
    s.device.setFaults (faults);

    s.store.sendBank (0, 2);
    s.settle();

    ASSERT_EQ (s.notifier.reports.size(), 1u);
    EXPECT_EQ (s.notifier.reports[0].kind, UserNotifier::Kind::warning);
    EXPECT_EQ (s.notifier.reports[0].title, "Send to Lumo");
    // The interface still held the patches before 40 when it failed: they may be lost with it.
    EXPECT_TRUE (s.notifier.reports[0].message.startsWith ("The bank could not be sent completely: the MIDI output stopped taking data at patch 40, "
                                                           "so patches 40 to 127 were not sent. Patches "))
        << s.notifier.reports[0].message;
    EXPECT_TRUE (s.notifier.reports[0].message.endsWith (" to 39 were still waiting in the MIDI interface and may not have reached Lumo."
                                                         "\n\nPlease check the MIDI connection and send the bank again."));

    // Patches 0 to 39 arrived (those still in the buffer at the failure too); nothing after
    // the failed dump was even tried.
    EXPECT_EQ (s.device.bytesTaken(), takenBefore + 40 * 234 + 100);
    EXPECT_EQ (s.rig.simulator.countReceived (sysex::command::patchDump), 40);
    for (int p = 0; p < 40; ++p)
        ASSERT_EQ (s.rig.simulator.getPatch (2, p), slotParameters (s.store, 0, p)) << p;
    EXPECT_EQ (s.rig.simulator.getPatch (2, 40), SimulatedLumo::initialPatch (2, 40));

    // Once the interface works again, the bank goes through.
    s.device.setFaults ({});
    s.store.sendBank (0, 2);
    s.settle();
    EXPECT_EQ (s.notifier.reports.size(), 1u);
    EXPECT_EQ (s.rig.simulator.getPatch (2, 127), slotParameters (s.store, 0, 127));
}

TEST (PatchExchange, WhenTheWireStopsTheReportNamesThePatchesThatMayNotHaveArrived)
{
    // The cable stops inside patch 40; the interface's buffer takes patches until it is full,
    // then the output gives up. What it still held never reaches Lumo.
    StoreOnDin s;
    const auto takenBefore = s.device.bytesTaken();
    SimulatedDinDevice::Faults faults;
    faults.stallWireAfterBytes = (long) (s.device.wire().size() + 40 * 234 + 100);
    s.device.setFaults (faults);

    s.store.sendBank (0, 2);
    const auto failedAt = (int) ((s.device.bytesTaken() - takenBefore) / 234);
    ASSERT_GT (failedAt, 41);
    s.settle();

    ASSERT_EQ (s.notifier.reports.size(), 1u);
    EXPECT_EQ (s.notifier.reports[0].message,
               "The bank could not be sent completely: the MIDI output stopped taking data at patch " + juce::String (failedAt) + ", so patches "
                   + juce::String (failedAt) + " to 127 were not sent. Patches 40 to " + juce::String (failedAt - 1)
                   + " were still waiting in the MIDI interface and may not have reached Lumo."
                     "\n\nPlease check the MIDI connection and send the bank again.");
    EXPECT_EQ (s.rig.simulator.countReceived (sysex::command::patchDump), 40);
    EXPECT_EQ (s.rig.simulator.getPatch (2, 40), SimulatedLumo::initialPatch (2, 40));
}

TEST (PatchExchange, AFailedSendTheUserAskedForIsSaidAndAnEditsFailureOnlyOnce)
{
    FakeStoreRig rig;
    rig.shared->failSendsFrom = 0; // the output takes nothing

    // A knob turned against the broken output: one box, not one per movement.
    for (int value = 0; value < 40; ++value)
        rig.store.setParameter (30, (Byte) value, false);
    ASSERT_EQ (rig.notifier.reports.size(), 1u);
    EXPECT_EQ (rig.notifier.reports[0].kind, UserNotifier::Kind::warning);
    EXPECT_EQ (rig.notifier.reports[0].title, "Send to Lumo");
    EXPECT_TRUE (rig.notifier.reports[0].message.startsWith ("Edits are not reaching Lumo: the MIDI output stopped taking data."));

    // A commit that also writes to Lumo, and choosing a patch to play, say so every time.
    rig.store.commitEditBuffer (0, 5);
    rig.store.sendEditBuffer (2, 5);
    rig.store.selectPatchForEditing (1, 9);
    ASSERT_EQ (rig.notifier.reports.size(), 3u);
    EXPECT_EQ (rig.notifier.reports[1].message, "Patch 5 of Lumo's Bank C could not be written: the MIDI output stopped taking data."
                                                "\n\nPlease check the MIDI connection and try again.");
    EXPECT_TRUE (rig.notifier.reports[2].message.startsWith ("The patch could not be sent to Lumo to be played: "));

    // Once a send goes through again, the next failing edit is said again.
    rig.shared->failSendsFrom = -1;
    rig.store.setParameter (30, 1, false);
    EXPECT_EQ (rig.notifier.reports.size(), 3u);
    rig.shared->failSendsFrom = 0;
    rig.store.setParameter (30, 2, false);
    rig.store.setParameter (30, 3, false);
    EXPECT_EQ (rig.notifier.reports.size(), 4u);

    // Without an output, by the user's choice, nothing is sent and nothing is said.
    rig.manager.openOutput (-1);
    rig.store.setParameter (30, 4, false);
    rig.store.sendEditBuffer (2, 5);
    EXPECT_EQ (rig.notifier.reports.size(), 4u);
}

TEST (PatchExchange, ADumpToARomBankLeavesTheSynthesizerUnchanged)
{
    StoreOnSimulator s;
    s.store.sendBank (0, 10);
    s.rig.settle();

    EXPECT_EQ (s.framesWithCommand (sysex::command::patchDump).size(), 128u);
    for (int p = 0; p < 128; ++p)
        ASSERT_EQ (s.rig.simulator.getPatch (10, p), SimulatedLumo::initialPatch (10, p)) << p;
}

TEST (PatchExchange, EditBufferRoundTrip)
{
    StoreOnSimulator s;
    RecordingView librarian;
    s.store.attachView (PatchViewSlot::patchEditorPage, librarian);

    s.store.requestEditBuffer();
    EXPECT_EQ (s.rig.simulator.getReceivedFrames().back(), (Bytes { 0xF0, 0x7D, 0x22, 0x11, 0x20, 0x00, 0x7F, 0x7F, 0xF7 }));
    s.rig.settle();

    EXPECT_EQ (parametersOf (s.store.getEditBuffer()), s.rig.simulator.getEditBuffer());
    EXPECT_TRUE (s.store.isModified());
    EXPECT_EQ (librarian.updates.size(), 224u);

    // An edit in a view reaches the synthesizer's edit buffer, in the current part.
    s.rig.context.partNumber = 7;
    s.store.setParameter (150, 0x33, false);
    s.rig.settle();
    EXPECT_EQ (s.rig.simulator.getReceivedFrames().back(), (Bytes { 0xF0, 0x7D, 0x22, 0x11, 0x10, 0x00, 0x71, 0x16, 0x33, 0xF7 }));
    EXPECT_EQ (s.rig.simulator.getEditBuffer()[150], 0x33);

    // Writing the edit buffer into a stored patch leaves the store as it was.
    const auto before = s.store.getEditBuffer();
    s.store.sendEditBuffer (2, 7);
    s.rig.settle();
    EXPECT_EQ (s.rig.simulator.getPatch (2, 7), parametersOf (before));
    EXPECT_EQ (s.store.getEditBuffer().bytes, before.bytes);
    EXPECT_TRUE (s.store.isModified());
}

TEST (PatchExchange, SelectPatchForEditingPlaysTheSlot)
{
    StoreOnSimulator s;
    RecordingView librarian, oscillators;
    s.store.attachView (PatchViewSlot::patchEditorPage, librarian);
    s.store.attachView (PatchViewSlot::oscillatorGroupEditorPage, oscillators);
    s.store.requestBank (1, 4);
    s.rig.settle();
    s.store.setParameter (3, 9, true); // an uncommitted change that selecting discards
    ASSERT_TRUE (s.store.isModified());
    librarian.clear();
    oscillators.clear();
    s.rig.simulator.clearReceived();

    s.rig.context.partNumber = 5;
    s.store.selectPatchForEditing (1, 5);

    const auto chosen = s.store.getSlot (1, 5);
    EXPECT_EQ (s.store.getEditBuffer().bytes, chosen.bytes);
    EXPECT_FALSE (s.store.isModified());
    ASSERT_FALSE (librarian.commitStates.empty());
    EXPECT_FALSE (librarian.commitStates.back());
    EXPECT_EQ (librarian.updates.size(), 224u);
    EXPECT_EQ (oscillators.updates.size(), 224u);
    EXPECT_EQ (oscillators.events.size(), 2u); // the hypersaw and auxiliary rules ran for the new values

    auto frames = s.rig.simulator.getReceivedFrames();
    ASSERT_EQ (frames.size(), 1u);
    EXPECT_EQ (frames[0], sysex::patchDump (17, 0x7F, 5, chosen.parameters()));
    EXPECT_EQ (frames[0].size(), 234u);
    s.rig.settle();
    EXPECT_EQ (s.rig.simulator.getEditBuffer(), parametersOf (chosen));

    // Choosing a slot equal to the edit buffer keeps modified false and still plays it.
    s.store.selectPatchForEditing (1, 5);
    EXPECT_FALSE (s.store.isModified());
    EXPECT_EQ (s.rig.simulator.getReceivedFrames().size(), 2u);
    s.rig.settle();
}

TEST (PatchExchange, InitialiseEditBufferSendsTheInitPatch)
{
    StoreOnSimulator s;
    s.store.requestEditBuffer();
    s.rig.settle();
    ASSERT_TRUE (s.store.isModified());
    s.store.requestBank (0, 1);
    s.rig.settle();
    s.rig.simulator.clearReceived();

    s.store.initialiseEditBuffer();

    Bytes expected { 0xF0, 0x7D, 0x22, 0x11, 0x00, 0x00, 0x7F, 0x00 };
    expected.insert (expected.end(), defaultPatchBytes().begin(), defaultPatchBytes().end());
    expected.push_back (0x7A);
    expected.push_back (0xF7);
    auto frames = s.rig.simulator.getReceivedFrames();
    ASSERT_EQ (frames.size(), 1u);
    EXPECT_EQ (frames[0], expected);
    EXPECT_EQ (frames[0].size(), 234u);

    s.rig.settle();
    EXPECT_EQ (s.rig.simulator.getEditBuffer(), defaultPatchVector());
    EXPECT_TRUE (s.store.getEditBuffer().samePatchAs (makeDefaultPatch()));
    EXPECT_FALSE (s.store.isModified());
    EXPECT_EQ (slotParameters (s.store, 0, 0), s.rig.simulator.getPatch (1, 0)); // no bank changed
}

TEST (PatchExchange, ADamagedReplyFromTheSynthesizer)
{
    StoreOnSimulator s;
    SimulatedLumo::Faults faults;
    faults.corruptChecksumReplies = 3;
    s.rig.simulator.setFaults (faults);

    s.store.requestBank (0, 4);
    s.rig.settle();
    for (int p = 0; p < 3; ++p)
        EXPECT_TRUE (s.store.getSlot (0, p).samePatchAs (makeDefaultPatch())) << p;
    for (int p = 3; p < 128; ++p)
        ASSERT_EQ (slotParameters (s.store, 0, p), s.rig.simulator.getPatch (4, p)) << p;

    // A damaged edit buffer is dropped.
    faults.corruptChecksumReplies = 1;
    s.rig.simulator.setFaults (faults);
    s.store.requestEditBuffer();
    s.rig.settle();
    EXPECT_TRUE (s.store.getEditBuffer().samePatchAs (makeDefaultPatch()));
    EXPECT_FALSE (s.store.isModified());
    EXPECT_TRUE (s.notifier.reports.empty());
}

TEST (PatchExchange, EditBufferLoadsSendNothingForADeviceNumberOutside0To31)
{
    FakeStoreRig rig;
    tagBothBanks (rig.store);
    rig.clearSent();
    rig.store.setParameter (3, 9, true);

    rig.context.deviceNumber = 32;
    rig.store.selectPatchForEditing (0, 4);
    EXPECT_EQ (rig.store.getEditBuffer().bytes, rig.store.getSlot (0, 4).bytes);
    EXPECT_FALSE (rig.store.isModified());

    rig.store.initialiseEditBuffer();
    EXPECT_TRUE (rig.store.getEditBuffer().samePatchAs (makeDefaultPatch()));
    EXPECT_TRUE (rig.sentFrames().empty());

    // The other operations send whatever device number is chosen.
    rig.store.requestEditBuffer();
    ASSERT_EQ (rig.sentFrames().size(), 1u);
    EXPECT_EQ (rig.sentFrames()[0][3], 32);

    // A part outside 0..7 cannot be put into an edit-buffer dump: the edit buffer still loads.
    rig.clearSent();
    rig.context.deviceNumber = 17;
    rig.context.partNumber = 8;
    rig.store.selectPatchForEditing (1, 1);
    EXPECT_EQ (rig.store.getEditBuffer().bytes, rig.store.getSlot (1, 1).bytes);
    EXPECT_TRUE (rig.sentFrames().empty());
}

TEST (PatchExchange, WithoutAnOutputOnlyTheSendingIsSkipped)
{
    FakeStoreRig rig;
    rig.manager.openOutput (-1);
    rig.store.requestBank (1, 6);
    EXPECT_EQ (rig.store.getReceiveBank(), 1);
    rig.store.sendBank (1, 2);
    rig.store.initialiseEditBuffer();
    rig.store.requestEditBuffer();
    EXPECT_TRUE (rig.sentFrames().empty());
}

TEST (PatchExchange, ArgumentsThatNoFrameCanCarryAreIgnored)
{
    FakeStoreRig rig;
    rig.store.requestBank (2, 3);
    rig.store.requestBank (1, 0x80);
    EXPECT_EQ (rig.store.getReceiveBank(), 0);
    rig.store.sendBank (-1, 2);
    rig.store.sendBank (0, 200);
    rig.store.sendEditBuffer (2, 128);
    rig.store.sendEditBuffer (-1, 0);
    rig.store.selectPatchForEditing (2, 0);
    EXPECT_TRUE (rig.sentFrames().empty());
    EXPECT_FALSE (rig.store.isModified());
}
