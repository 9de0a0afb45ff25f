/*
 * Tests a simulated synthesizer by putting requests, dumps and raw frames through a SimulatorRig's
 * manager and checking what comes back or what the simulator now holds. MessageCatalogue builds
 * the messages and sendRaw passes hand-built frames unchanged. A Collector registered as sound
 * store, multi store and firmware page records each reply. Tests call rig.settle() before reading
 * the Collector, while simulator state such as getPatch is read straight after sending. The
 * firmware helpers build start, block and end frames, and the last test feeds a bare SimulatedLumo
 * through receive with no rig.
 */
#include "midi/MessageCatalogue.h"
#include "midi/SysexFrame.h"
#include "support/SimulatorRig.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
/** Collects everything the simulator sends back, as whole frames, on the message thread. */
struct Collector final : public PatchReceiver, public MultiReceiver, public FirmwareReceiver
{
    // Answers with its own FakeDeviceContext; the rig's context is a separate object, which is
    // what the test at 619 changes.
    const DeviceContext& deviceContext() const override { return context; }
    // These two callbacks are no-ops because only replies are recorded.
    void setParameter (int, Byte, bool) override {}
    void refreshViews() override {}
    void receivePatchReply (const Byte* patch, Byte cs, Byte bank, Byte program) override
    {
        // Copies a fixed 224 bytes from the pointer, the patch size the tests compare against; the
        // brace order follows Patch's fields: bank, program, checksum.
        patches.push_back ({ bank, program, cs, Bytes (patch, patch + 224) });
    }
    // 129 bytes are kept: 128 of multi data plus the checksum that the test at 596 reads at index
    // 128.
    void receiveMultiReply (const Byte* payload, Byte number) override { multis.push_back ({ number, Bytes (payload, payload + 129) }); }
    void receiveMultiNameReply (Byte k1, Byte k2, const Byte* payload) override
    {
        // 23 bytes are kept, and textOf reads the name from the first 22.
        names.push_back ({ k1, k2, Bytes (payload, payload + 23) });
    }
    // assign replaces the earlier contents, so sysinfo holds only the latest reply, and it stays
    // empty when nothing answered.
    void showSystemInformation (const Byte* p, std::size_t n) override { sysinfo.assign (p, p + n); }
    void showSerialNumber (const Byte* p, std::size_t n) override { serial.assign (p, p + n); }
    // Appended in arrival order, so the tests compare whole sequences such as 0, 0, 3.
    void signalFirmwareAck (Byte status) override { acks.push_back (status); }

    struct Patch
    {
        Byte bank, program, checksum;
        Bytes data;
    };
    struct Multi
    {
        Byte number;
        Bytes payload;
    };
    struct Name
    {
        Byte k1, k2;
        Bytes payload;
    };

    FakeDeviceContext context;
    std::vector<Patch> patches;
    std::vector<Multi> multis;
    std::vector<Name> names;
    Bytes sysinfo, serial;
    std::vector<Byte> acks;
};

// The catalogue is built from rig.manager and rig.context, so rig must be declared before it; the
// collector is registered in the body, after every member exists.
struct SimFixture
{
    SimFixture()
    {
        rig.manager.setSoundStore (&collector);
        rig.manager.setMultiStore (&collector);
        rig.manager.setFirmwarePage (&collector);
    }

    // Sends the bytes exactly as given, for frames the catalogue does not build: firmware frames
    // and malformed ones.
    void sendRaw (const Bytes& b) { rig.manager.sendMessage (juce::MidiMessage (b.data(), (int) b.size())); }

    SimulatorRig rig;
    Collector collector;
    MessageCatalogue catalogue { rig.manager, rig.context };
};

juce::String textOf (const Byte* p, int n)
{
    // Takes exactly n characters, padding included, which is why callers apply trimEnd.
    return juce::String (reinterpret_cast<const char*> (p), (size_t) n);
}

// Joins three 7-bit bytes with the first one highest, then keeps 16 bits; for example 0x00, 0x02,
// 0x05 gives (2 << 7) | 5 = 261 = 0x0105.
int decode16 (const Bytes& p, size_t at) { return ((p[at] << 14) | (p[at + 1] << 7) | p[at + 2]) & 0xFFFF; }
} // namespace

TEST (SimulatedLumo, AnswersPatchRequestsWithItsOwnPatches)
{
    SimFixture f;
    f.catalogue.sendPatchRequest (3, 9);
    // Bank and program 0x7F are answered with the edit buffer, as the checks at 551 and 552 show.
    f.catalogue.sendPatchRequest (0x7F, 0x7F);
    f.rig.settle();

    ASSERT_EQ (f.collector.patches.size(), 2u);
    auto& stored = f.collector.patches[0];
    EXPECT_EQ (stored.bank, 3);
    EXPECT_EQ (stored.program, 9);
    EXPECT_EQ (stored.data, SimulatedLumo::initialPatch (3, 9));
    EXPECT_EQ (stored.checksum, sysex::checksum (stored.data.data(), 224));
    // The name sits in the 22 bytes from offset 202; the expected text pairs bank 3 with D and
    // program 9 with 009.
    EXPECT_EQ (textOf (stored.data.data() + 202, 22).trimEnd(), "Sim D009");
    EXPECT_EQ (f.collector.patches[1].bank, 0x7F);
    EXPECT_EQ (f.collector.patches[1].data, f.rig.simulator.getEditBuffer());
    EXPECT_EQ (f.rig.simulator.getMalformedCount(), 0);
}

TEST (SimulatedLumo, TakesDumpsIntoRamAndTheEditBufferButNotIntoRom)
{
    SimFixture f;
    Bytes patch (224, 0x22);

    f.catalogue.sendPatchDump (6, 1, patch.data()); // bank G: RAM
    f.catalogue.sendPatchDump (7, 1, patch.data()); // bank H: ROM
    f.catalogue.sendEditBufferDump (patch.data());
    // Only byte 5 changes; byte 6 still holds 0x22 from the edit-buffer dump just before.
    f.catalogue.sendParameterChange (5, 0x01);

    // The dumps are checked without settle, so by the time the send returns they have reached the
    // simulator.
    EXPECT_EQ (f.rig.simulator.getPatch (6, 1), patch);
    EXPECT_EQ (f.rig.simulator.getPatch (7, 1), SimulatedLumo::initialPatch (7, 1));
    auto edit = f.rig.simulator.getEditBuffer();
    EXPECT_EQ (edit[5], 0x01);
    EXPECT_EQ (edit[6], 0x22);

    Bytes multi (128, 0x03);
    f.catalogue.sendMultiDump (4, multi.data());
    f.catalogue.sendEditMultiDump (multi.data());
    // The expected result lands at index 127 of the edit multi.
    f.catalogue.sendMultiParameterChange (7, 15, 0x44);
    f.catalogue.sendGlobalParameterChange (true);
    EXPECT_EQ (f.rig.simulator.getMulti (4), multi);
    EXPECT_EQ (f.rig.simulator.getEditMulti()[127], 0x44);
    EXPECT_EQ (f.rig.simulator.getGlobalParameter (0x16), 1);
    EXPECT_EQ (f.rig.simulator.getMalformedCount(), 0) << f.rig.simulator.getMalformedLog().joinIntoString ("\n");
}

TEST (SimulatedLumo, AnswersMultiAndNameRequests)
{
    SimFixture f;
    f.catalogue.sendMultiRequest (30);
    f.catalogue.sendMultiNameRequest (4, 30);
    f.catalogue.sendMultiNameRequest (40, 0); // no such bank: no answer
    f.rig.settle();

    ASSERT_EQ (f.collector.multis.size(), 1u);
    EXPECT_EQ (f.collector.multis[0].number, 30);
    auto& m = f.collector.multis[0].payload;
    // 30 % 26 is 4.
    EXPECT_EQ (m[4], 30 % 26);
    EXPECT_EQ (m[5], 30);
    EXPECT_EQ (m[128], sysex::checksum (m.data(), 128));

    ASSERT_EQ (f.collector.names.size(), 1u);
    EXPECT_EQ (textOf (f.collector.names[0].payload.data(), 22).trimEnd(), "Sim E030");
}

TEST (SimulatedLumo, ReportsSystemInformationAndSerialNumber)
{
    SimFixture f;
    f.rig.simulator.setSoftwareVersion (1, 5);
    f.catalogue.sendSystemInfoRequest();
    f.catalogue.sendSerialNumberRequest();
    f.rig.settle();

    ASSERT_EQ (f.collector.sysinfo.size(), 22u);
    // Version 1.5 comes back as 0x0105, the major number in the high byte.
    EXPECT_EQ (decode16 (f.collector.sysinfo, 14), 0x0105);
    EXPECT_EQ (f.collector.sysinfo[17], 2);
    EXPECT_EQ (f.collector.serial.size(), 11u);
}

TEST (SimulatedLumo, IgnoresOtherDeviceNumbers)
{
    SimFixture f;
    // Only the context the catalogue sends with changes; the simulator ignores the request without
    // answering and without logging it.
    f.rig.context.deviceNumber = 5;
    f.catalogue.sendSystemInfoRequest();
    f.rig.settle();
    EXPECT_TRUE (f.collector.sysinfo.empty());
    EXPECT_EQ (f.rig.simulator.getMalformedCount(), 0);
}

TEST (SimulatedLumo, AcknowledgesFirmwareAndTakesTheNewVersion)
{
    SimFixture f;
    Bytes start { 0xF0, 0x7D, 0x22, 0x11, 0x15, 0x00, 0, 0, 0, 0, 0, 0, 0x02, 0x07, 0x00, 0xF7 };
    Bytes block { 0xF0, 0x7D, 0x22, 0x11, 0x33, 0x00, 0x01, 0x02, 0xF7 };
    Bytes end { 0xF0, 0x7D, 0x22, 0x11, 0x16, 0x00, 0x00, 0x00, 0xF7 };

    f.sendRaw (start);
    f.sendRaw (block);
    f.sendRaw (end);
    f.rig.settle();

    // Three frames give two zero acknowledgements.
    EXPECT_EQ (f.collector.acks, (std::vector<Byte> { 0, 0 }));
    EXPECT_TRUE (f.rig.simulator.hasCompletedFirmwareUpdate());
    EXPECT_EQ (f.rig.simulator.getSoftwareVersion(), 0x0207);
    EXPECT_EQ (f.rig.simulator.getMalformedCount(), 0);
}

TEST (SimulatedLumo, InjectsAcknowledgementFaults)
{
    SimFixture f;
    SimulatedLumo::Faults faults;
    // Reading the message numbers from 1 matches the expected list: the start is acknowledged
    // twice, the first block's acknowledgement is lost and the second block gets status 3.
    faults.nakAtMessage = 3;
    faults.nakStatus = 0x03;
    faults.doubleAckAtMessage = 1;
    faults.loseAckAtMessage = 2;
    f.rig.simulator.setFaults (faults);

    Bytes start { 0xF0, 0x7D, 0x22, 0x11, 0x15, 0x00, 0, 0, 0, 0, 0, 0, 0x02, 0x07, 0x00, 0xF7 };
    Bytes block { 0xF0, 0x7D, 0x22, 0x11, 0x33, 0x00, 0x01, 0x02, 0xF7 };
    f.sendRaw (start);
    f.sendRaw (block);
    f.sendRaw (block);
    f.rig.settle();
    EXPECT_EQ (f.collector.acks, (std::vector<Byte> { 0, 0, 3 }));
}

TEST (SimulatedLumo, CorruptsChecksumsOnRequest)
{
    SimFixture f;
    SimulatedLumo::Faults faults;
    // One corrupted reply: the first patch's checksum is wrong and the second's is right.
    faults.corruptChecksumReplies = 1;
    f.rig.simulator.setFaults (faults);
    f.catalogue.sendPatchRequest (0, 0);
    f.catalogue.sendPatchRequest (0, 1);
    f.rig.settle();
    ASSERT_EQ (f.collector.patches.size(), 2u);
    EXPECT_NE (f.collector.patches[0].checksum, sysex::checksum (f.collector.patches[0].data.data(), 224));
    EXPECT_EQ (f.collector.patches[1].checksum, sysex::checksum (f.collector.patches[1].data.data(), 224));
}

TEST (SimulatedLumo, LogsMalformedFrames)
{
    SimFixture f;
    struct Case
    {
        const char* what;
        Bytes frame;
    };
    auto dump = sysex::patchDump (17, 0, 0, Bytes (224, 1).data());
    auto badChecksum = dump;
    // Flipping the low bit of byte 232 breaks the checksum and nothing else.
    badChecksum[232] ^= 1;
    auto highByte = dump;
    // 0x80 has its high bit set, which 7-bit SysEx data must not have.
    highByte[100] = 0x80;
    const std::vector<Case> cases {
        { "bad checksum", badChecksum },
        { "8-bit data", highByte },
        { "short dump", Bytes (dump.begin(), dump.begin() + 100) },
        { "no F7", Bytes (dump.begin(), dump.end() - 1) },
        { "request of 10 bytes", { 0xF0, 0x7D, 0x22, 0x11, 0x34, 0x00, 0x00, 0x00, 0x00, 0xF7 } },
        { "edit-buffer dump for part FF", sysex::patchDump (17, 0x7F, 0x7F, Bytes (224, 0).data()) },
        { "unknown command", { 0xF0, 0x7D, 0x22, 0x11, 0x6E, 0x00, 0x00, 0x00, 0xF7 } },
    };
    // Each case must add exactly one log entry, so one frame cannot hide behind another's count.
    int expected = 0;
    for (auto& c : cases)
    {
        f.sendRaw (c.frame);
        EXPECT_EQ (f.rig.simulator.getMalformedCount(), ++expected) << c.what;
    }
    // None of the malformed dumps changed patch 0, 0.
    EXPECT_EQ (f.rig.simulator.getPatch (0, 0), SimulatedLumo::initialPatch (0, 0));
}

TEST (SimulatedLumo, WireModelMakesSendsTakeTheirDinTime)
{
    SimFixture f;
    f.rig.simulator.setDinWireModel (true);
    Bytes patch (224, 0);
    // The high-resolution counter is used because the expected delay of about 75 ms needs
    // sub-millisecond precision.
    auto start = juce::Time::getMillisecondCounterHiRes();
    f.catalogue.sendPatchDump (0, 0, patch.data());
    auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    EXPECT_GE (elapsed, 234.0 * 1000.0 / 3125.0 - 0.5); // 74.9 ms at 3125 bytes per second
}

namespace
{
Bytes firmwareStart (Byte byte5 = 0x00)
{
    // byte5 goes into index 5, so a caller can vary that byte and leave the rest fixed.
    return { 0xF0, 0x7D, 0x22, 0x11, 0x15, byte5, 0x31, 0x0C, 0x55, 0x02, 0x6E, 0x19, 0x02, 0x07, 0x4A, 0xF7 };
}

const Bytes firmwareEnd { 0xF0, 0x7D, 0x22, 0x11, 0x16, 0x00, 0x00, 0x00, 0xF7 };

/** A block as update files carry them: any command, then arbitrary 7-bit bytes. */
Bytes firmwareBlock (juce::Random& random, Byte device = 0x11)
{
    // device goes into index 3, followed by 200 random bytes, each below 128.
    Bytes block { 0xF0, 0x7D, 0x22, device, 0x17 };
    for (int i = 0; i < 200; ++i)
        block.push_back ((Byte) random.nextInt (128));
    block.push_back (0xF7);
    return block;
}
} // namespace

TEST (SimulatedLumo, AcknowledgesFirmwareBlocksWhateverBytesFollowTheirCommand)
{
    SimFixture f;
    // A fixed seed makes the blocks the same on every run.
    juce::Random random (11);
    f.sendRaw (firmwareStart (0x3C));
    int blocks = 0;
    for (Byte byte5 : { Byte (0x00), Byte (0x01), Byte (0x5A), Byte (0x7F) })
    {
        // One block carries device byte 0x05 and is still expected to be acknowledged.
        auto block = firmwareBlock (random, byte5 == 0x01 ? 0x05 : 0x11);
        block[5] = byte5;
        f.sendRaw (block);
        ++blocks;
    }
    f.sendRaw (firmwareEnd);
    f.rig.settle();

    // Six frames give five acknowledgements, one fewer than the frames sent, as at 638.
    EXPECT_EQ (f.collector.acks, std::vector<Byte> ((size_t) blocks + 1, 0x00));
    EXPECT_TRUE (f.rig.simulator.hasCompletedFirmwareUpdate());
    EXPECT_EQ (f.rig.simulator.getSoftwareVersion(), 0x0207);
    EXPECT_EQ (f.rig.simulator.getMalformedCount(), 0) << f.rig.simulator.getMalformedLog().joinIntoString ("\n");
}

TEST (SimulatedLumo, ReadsEveryFrameOnlyWithinItsLength)
{
    // Each frame is its own allocation of exactly its size, so the sanitizers catch any read
    // past the end; in every build a frame too short for its command is logged and ignored.
    SimFixture f;
    // Twelve commands at three sizes each give 36 frames, and each must add one malformed entry.
    const Byte commands[] = { 0x00, 0x01, 0x10, 0x11, 0x12, 0x16, 0x20, 0x21, 0x22, 0x34, 0x38, 0x6E };
    int expected = 0;
    for (auto command : commands)
        for (std::size_t size : { 6u, 7u, 8u })
        {
            Bytes frame { 0xF0, 0x7D, 0x22, 0x11, command, 0x00, 0x00, 0x00 };
            // Resizing to size - 1 and then appending F7 makes the frame exactly size bytes; for 6
            // that is F0 7D 22 11, the command and F7.
            frame.resize (size - 1);
            frame.push_back (0xF7);
            f.sendRaw (frame);
            EXPECT_EQ (f.rig.simulator.getMalformedCount(), ++expected) << "command " << (int) command << ", size " << size;
        }
    f.rig.settle();
    EXPECT_TRUE (f.collector.sysinfo.empty());
    EXPECT_TRUE (f.collector.patches.empty());
    EXPECT_TRUE (f.collector.multis.empty());
}

TEST (SimulatedLumo, LeavesAnAbandonedUpdateAndAnswersRequestsAgain)
{
    SimulatedLumo::Options options;
    // A pause of 100 ms is what the 250 ms sleep below outlasts.
    options.firmwarePauseMs = 100.0;
    SimulatorRig rig (options);
    Collector collector;
    rig.manager.setSoundStore (&collector);
    rig.manager.setFirmwarePage (&collector);
    MessageCatalogue catalogue (rig.manager, rig.context);
    auto send = [&] (const Bytes& b) { rig.manager.sendMessage (juce::MidiMessage (b.data(), (int) b.size())); };
    juce::Random random (3);

    // A request in the stream of an update is one more block to the synthesizer.
    send (firmwareStart());
    send (firmwareBlock (random));
    catalogue.sendSystemInfoRequest();
    rig.settle();
    // Three acknowledgements: the start, the block and the system-information request taken as a
    // block.
    EXPECT_EQ (collector.acks.size(), 3u);
    EXPECT_TRUE (collector.sysinfo.empty());
    EXPECT_TRUE (rig.simulator.isInFirmwareUpdate());

    // The program gave up (or the user cancelled): after a pause the synthesizer answers again.
    juce::Thread::sleep (250);
    catalogue.sendSystemInfoRequest();
    rig.settle();
    EXPECT_EQ (collector.sysinfo.size(), 22u);
    // The request answered after the pause adds no acknowledgement.
    EXPECT_EQ (collector.acks.size(), 3u);
    EXPECT_FALSE (rig.simulator.isInFirmwareUpdate());

    // A new FirmwareStart starts over at once, and that update completes.
    send (firmwareStart());
    send (firmwareBlock (random));
    // The second start begins again, so the count at 820 covers the three frames from it onwards.
    send (firmwareStart());
    send (firmwareBlock (random));
    send (firmwareEnd);
    rig.settle();
    EXPECT_TRUE (rig.simulator.hasCompletedFirmwareUpdate());
    EXPECT_EQ (rig.simulator.getFirmwareMessageCount(), 3);
}

TEST (SimulatedLumo, KeepsABoundedRecordOfWhatItSaw)
{
    // What the running program's simulator keeps does not grow with the updates flashed to it.
    SimulatedLumo simulator;
    juce::Random random (5);
    auto receive = [&] (const Bytes& b) { simulator.receive (juce::MidiMessage (b.data(), (int) b.size())); };
    SimulatedLumo::Faults quiet;
    // With no replies and no rig, only what the simulator records is tested.
    quiet.noReplies = true;
    simulator.setFaults (quiet);

    receive (firmwareStart());
    for (int i = 0; i < 1000; ++i)
        receive (firmwareBlock (random));
    receive (firmwareEnd);
    const Bytes unknown { 0xF0, 0x7D, 0x22, 0x11, 0x6E, 0x00, 0x00, 0x00, 0xF7 };
    for (int i = 0; i < 500; ++i)
        receive (unknown);

    // The counts cover every frame even though the kept frames are bounded.
    EXPECT_EQ (simulator.countReceived (0x17), 1000);
    EXPECT_EQ (simulator.countReceived (0x6E), 500);
    EXPECT_EQ (simulator.getMalformedCount(), 500);
    EXPECT_LE (simulator.getReceivedFrames().size(), SimulatedLumo::Options().keptFrames);
    EXPECT_LE ((std::size_t) simulator.getMalformedLog().size(), SimulatedLumo::Options().keptProblems);
    EXPECT_EQ (simulator.getReceivedFrames().back(), unknown);

    // A test that needs more raises the capacity; the most recent frames are the ones kept.
    simulator.setReceivedCapacity (3);
    // The capacity bounds the kept frames, and the last ones stay; the check at 846 showed the
    // newest frame is kept.
    EXPECT_EQ (simulator.getReceivedFrames().size(), 3u);
    simulator.clearReceived();
    EXPECT_TRUE (simulator.getReceivedFrames().empty());
    // clearReceived also resets the per-command counts.
    EXPECT_EQ (simulator.countReceived (0x6E), 0);
}
