#include "firmware/UpdateFiles.h"
#include "midi/MidiManager.h"
#include "midi/RawMidiOutput.h"
#include "support/Fakes.h"
#include "support/SimulatedDinDevice.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
/** A SysEx message of `size` bytes (F0 .. F7) with irregular 7-bit data: a firmware block. */
Bytes sysexOfSize (std::size_t size, int seed = 1) { return firmwareBlock (seed, size - 2); }

struct DinDevice
{
    explicit DinDevice (SimulatedDinDevice::Options options = {}) : device (clock, options) {}

    RawMidiOutput::Outcome write (const Bytes& message) { return output.write (message.data(), message.size()); }

    SimulatedClock clock;
    SimulatedDinDevice device;
    RawMidiOutput output { std::make_unique<RawMidiDeviceRef> (device) };
};
} // namespace

TEST (RawMidiOutput, MessagesOfAnyLengthArriveWholeAndKeepTheWireBusy)
{
    SimulatedDinDevice::Options pieces;
    pieces.maxBytesPerWrite = 100; // a driver that takes data in small pieces
    SimulatedDinDevice::Options eager;
    eager.wakeUpRoom = 1; // wakes for every byte the wire frees

    struct Case
    {
        const char* what;
        SimulatedDinDevice::Options options;
        std::size_t size;
    };
    const std::vector<Case> cases {
        { "short SysEx", {}, 9 },
        { "patch dump", {}, 234 },
        { "one byte less than the buffer", {}, 4095 },
        { "exactly the buffer", {}, 4096 },
        { "one byte more than the buffer", {}, 4097 },
        { "8 KB firmware block", {}, 8192 },
        { "64 KiB", {}, 65536 },
        { "8 KB in pieces of 100 bytes", pieces, 8192 },
        { "8 KB waking for every byte", eager, 8192 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        DinDevice d (c.options);
        const auto message = sysexOfSize (c.size, (int) c.size);

        ASSERT_EQ (d.write (message), RawMidiOutput::Outcome::written);
        EXPECT_EQ (d.device.bytesTaken(), message.size());
        ASSERT_TRUE (d.device.runUntilEmpty());
        EXPECT_EQ (d.device.wire(), message);

        // The kernel is never handed more than its buffer holds...
        EXPECT_LE (d.device.highestFill(), 4096u);
        if (c.size > 4096)
        {
            EXPECT_GT (d.device.partialWriteCount(), 0);
            EXPECT_GT (d.device.wouldBlockCount(), 0);
        }
        // ...and the writer refills it before it runs dry: the wire never waits for it.
        EXPECT_NEAR (d.clock.nowSeconds(), d.device.wireSeconds (c.size), 1e-9);
    }
}

TEST (RawMidiOutput, MessagesBackToBackArriveInOrder)
{
    DinDevice d;
    Bytes expected;
    for (unsigned i = 0; i < 40; ++i)
    {
        const auto message = sysexOfSize (i % 2 == 0 ? 234 : 1500 + i, (int) i);
        ASSERT_EQ (d.write (message), RawMidiOutput::Outcome::written) << i;
        expected.insert (expected.end(), message.begin(), message.end());
    }
    ASSERT_TRUE (d.device.runUntilEmpty());
    EXPECT_EQ (d.device.wire(), expected);
}

TEST (RawMidiOutput, ADeviceThatFailsOrStallsEndsTheMessageWithAnError)
{
    struct Case
    {
        const char* what;
        SimulatedDinDevice::Faults faults;
        RawMidiOutput::Outcome outcome;
    };
    SimulatedDinDevice::Faults atOnce, midway, stalls, waitFails;
    atOnce.failWritesAfterBytes = 0;
    midway.failWritesAfterBytes = 6000;
    stalls.stallWireAfterBytes = 3000;
    waitFails.waitFails = true;

    const std::vector<Case> cases {
        { "write error at the first byte", atOnce, RawMidiOutput::Outcome::deviceFailed },
        { "write error in the middle", midway, RawMidiOutput::Outcome::deviceFailed },
        { "wire stops in the middle", stalls, RawMidiOutput::Outcome::stalled },
        { "waiting for room fails", waitFails, RawMidiOutput::Outcome::deviceFailed },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        DinDevice d;
        d.device.setFaults (c.faults);
        const auto message = sysexOfSize (8192);

        EXPECT_EQ (d.write (message), c.outcome);
        const auto takenOfMessage = d.device.bytesTaken();
        EXPECT_LT (takenOfMessage, message.size());

        // The device works again: what it took of the failed message goes out (cut short, so
        // the receiver drops it when the next message begins), then the next message whole.
        d.device.setFaults ({});
        const auto next = sysexOfSize (300, 7);
        ASSERT_EQ (d.write (next), RawMidiOutput::Outcome::written);
        ASSERT_TRUE (d.device.runUntilEmpty());
        auto expected = Bytes (message.begin(), message.begin() + (long) takenOfMessage);
        expected.insert (expected.end(), next.begin(), next.end());
        EXPECT_EQ (d.device.wire(), expected);
    }
}

TEST (RawMidiOutput, ClosingAfterAFailureDoesNotWaitForAStoppedWire)
{
    SimulatedClock clock;
    SimulatedDinDevice device (clock);
    const auto message = sysexOfSize (3000);

    // A healthy close leaves the tail of the last message for the device to send.
    {
        RawMidiOutput output (std::make_unique<RawMidiDeviceRef> (device));
        ASSERT_EQ (output.write (message.data(), message.size()), RawMidiOutput::Outcome::written);
    }
    EXPECT_EQ (device.pending(), 3000u);

    // After a stall, closing throws away what the stopped wire still holds.
    SimulatedDinDevice::Faults stops;
    stops.stallWireAfterBytes = 0;
    device.setFaults (stops);
    {
        RawMidiOutput output (std::make_unique<RawMidiDeviceRef> (device));
        ASSERT_EQ (output.write (message.data(), message.size()), RawMidiOutput::Outcome::stalled);
    }
    EXPECT_EQ (device.pending(), 0u);
}

TEST (RawMidiOutput, AStallIsNoRoomForTheWholeTimeoutNotASlowWire)
{
    // A wire twenty times slower than DIN still makes room within the timeout: not a stall.
    SimulatedDinDevice::Options slow;
    slow.bytesPerSecond = 3125.0 / 20.0;
    SimulatedClock clock;
    SimulatedDinDevice device (clock, slow);
    RawMidiOutput output (std::make_unique<RawMidiDeviceRef> (device), 2000);

    const auto message = sysexOfSize (6000);
    EXPECT_EQ (output.write (message.data(), message.size()), RawMidiOutput::Outcome::written);

    // A wire that stops: the writer gives up after one timeout without room, not before.
    SimulatedDinDevice::Faults stops;
    stops.stallWireAfterBytes = (long) device.wire().size();
    device.setFaults (stops);
    const auto before = clock.nowSeconds();
    EXPECT_EQ (output.write (message.data(), message.size()), RawMidiOutput::Outcome::stalled);
    EXPECT_NEAR (clock.nowSeconds() - before, 2.0, 1e-6);
}

TEST (RawMidiOutput, TheManagerReportsAFailedSend)
{
    SimulatedClock clock;
    SimulatedDinDevice device (clock);
    MidiManager manager (std::make_unique<OneOutputPorts> ("DIN", [&device] { return std::make_unique<RawMidiOutput> (std::make_unique<RawMidiDeviceRef> (device)); }));
    const auto frame = sysexOfSize (234);

    EXPECT_EQ (manager.sendFrame (frame), MidiManager::SendResult::skipped); // no output yet
    manager.openOutput (0);
    EXPECT_EQ (manager.sendFrame (frame), MidiManager::SendResult::sent);

    SimulatedDinDevice::Faults broken;
    broken.failWritesAfterBytes = (long) device.bytesTaken() + 100;
    device.setFaults (broken);
    EXPECT_EQ (manager.sendFrame (frame), MidiManager::SendResult::failed);
    EXPECT_EQ (manager.sendTransferMessage (juce::MidiMessage (frame.data(), (int) frame.size())), MidiManager::SendResult::failed);

    // While a transfer holds the line, other sends are dropped, not failed.
    manager.beginTransfer();
    EXPECT_EQ (manager.sendFrame (frame), MidiManager::SendResult::skipped);
    manager.endTransfer();
}
