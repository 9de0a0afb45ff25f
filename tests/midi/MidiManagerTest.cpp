/*
 * Tests MidiManager's port choice, sending and threading: which input reaches the receivers, what
 * opening and closing an output does, that messages sent from another thread arrive on the message
 * thread in order, and that concurrent sends and transfers are serialized. FakePortsFixture
 * registers an IgnoringPatchReceiver as sound store, since the manager routes nothing without one,
 * and an AckCounter as firmware page, so each acknowledgement's status byte lands in
 * acks.statuses. Some tests replace the fake ports with VirtualMidiPorts driven by a ScriptedPeer,
 * or with a single output that puts bytes on a shared wire one at a time.
 */
#include "midi/MidiManager.h"
#include "midi/VirtualMidiPorts.h"
#include "support/Fakes.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace lumo;
using namespace lumo::test;

namespace
{
/** Records what reaches the dispatcher's receivers, by way of a firmware receiver (whose
    acknowledgement carries one byte we can count with). */
struct AckCounter final : public FirmwareReceiver
{
    void showSystemInformation (const Byte*, std::size_t) override {}
    void showSerialNumber (const Byte*, std::size_t) override {}
    // Statuses are kept in arrival order, so tests can check both which acknowledgements came and
    // their order.
    void signalFirmwareAck (Byte status) override { statuses.push_back (status); }
    std::vector<Byte> statuses;
};

juce::MidiMessage ack (Byte status, Byte device = 17)
{
    // A 10-byte acknowledgement with the device number at byte 3 and the status at byte 8; 17 is
    // the device number the manager accepts unless changed.
    const Byte frame[] = { 0xF0, 0x7D, 0x22, device, 0x55, 0x00, 0x00, 0x00, status, 0xF7 };
    return juce::MidiMessage (frame, (int) sizeof (frame));
}

struct FakePortsFixture
{
    explicit FakePortsFixture (juce::StringArray inputs = { "Port A", "Port B" }, juce::StringArray outputs = { "Out A" })
    {
        auto fake = std::make_unique<FakeMidiPorts> (inputs, outputs);
        ports = fake.get();
        manager = std::make_unique<MidiManager> (std::move (fake));
        manager->setSoundStore (&patches);
        manager->setFirmwarePage (&acks);
    }

    FakeMidiPorts* ports;
    std::unique_ptr<MidiManager> manager;
    FakeDeviceContext context;
    // context is declared before patches, so it is constructed first and patches can take a
    // reference to it.
    IgnoringPatchReceiver patches { context };
    AckCounter acks;
};
} // namespace

TEST (MidiManager, OnlyTheChosenMainInputIsDispatched)
{
    FakePortsFixture f;

    // Port index 0 is Port A; with no main input chosen nothing reaches the receivers.
    f.ports->inject (0, ack (1)); // nothing chosen yet: not even attached
    f.manager->selectMainInput (1); // Port A
    f.ports->inject (0, ack (2));
    // Deliveries are posted to the message thread, so the queue must be drained before checking.
    drainMessageQueue();
    EXPECT_EQ (f.acks.statuses, (std::vector<Byte> { 2 }));

    // Switching to B: A stays open but no longer reaches the manager.
    f.manager->selectMainInput (2);
    f.ports->inject (0, ack (3));
    f.ports->inject (1, ack (4));
    drainMessageQueue();
    EXPECT_EQ (f.acks.statuses, (std::vector<Byte> { 2, 4 }));
    // Both ports stay open after a switch; only the chosen one's messages are dispatched.
    EXPECT_TRUE (f.ports->shared->opened.contains ("Port A"));
    EXPECT_TRUE (f.ports->shared->opened.contains ("Port B"));

    // "No Device".
    f.manager->selectMainInput (0);
    f.ports->inject (1, ack (5));
    drainMessageQueue();
    EXPECT_EQ (f.acks.statuses, (std::vector<Byte> { 2, 4 }));
}

TEST (MidiManager, APositionThatNoLongerExistsChoosesNothing)
{
    FakePortsFixture f;
    // There are only two inputs, so position 7 chooses nothing and opens no port.
    f.manager->selectMainInput (7);
    EXPECT_EQ (f.manager->getMainInputName(), "");
    EXPECT_TRUE (f.ports->shared->opened.isEmpty());

    // There is one output, so position 3 fails and leaves the manager without an output.
    EXPECT_TRUE (f.manager->openOutput (3).failed());
    EXPECT_FALSE (f.manager->hasOutput());
}

TEST (MidiManager, SendingWithoutAnOutputDoesNothing)
{
    FakePortsFixture f;
    f.manager->sendFrame ({ 0xF0, 0x7D, 0x22, 0x11, 0x34, 0x00, 0x00, 0x00, 0xF7 });
    EXPECT_TRUE (f.ports->shared->sent.empty());

    f.manager->openOutput (0);
    f.manager->sendFrame ({ 0xF0, 0x7D, 0x22, 0x11, 0x34, 0x00, 0x00, 0x00, 0xF7 });
    EXPECT_EQ (f.ports->shared->sent.size(), 1u);

    f.manager->openOutput (-1); // "No Device" only closes
    EXPECT_FALSE (f.manager->hasOutput());
    f.manager->sendFrame ({ 0xF0, 0x7D, 0x22, 0x11, 0x34, 0x00, 0x00, 0x00, 0xF7 });
    EXPECT_EQ (f.ports->shared->sent.size(), 1u);
}

TEST (MidiManager, SentMessagesCarryATimeStampInSeconds)
{
    FakePortsFixture f;
    f.manager->openOutput (0);
    // Time stamps are in seconds, so the hi-res millisecond counter is scaled by 0.001 before and
    // after to bound the stamp.
    auto before = juce::Time::getMillisecondCounterHiRes() * 0.001;
    f.manager->sendFrame ({ 0xF0, 0x7D, 0x22, 0x11, 0x34, 0x00, 0x00, 0x00, 0xF7 });
    auto after = juce::Time::getMillisecondCounterHiRes() * 0.001;
    ASSERT_EQ (f.ports->shared->sent.size(), 1u);
    EXPECT_GE (f.ports->shared->sent[0].getTimeStamp(), before);
    EXPECT_LE (f.ports->shared->sent[0].getTimeStamp(), after);
}

TEST (MidiManager, MessagesFromThePeersThreadArriveOnTheMessageThreadInOrder)
{
    ScriptedPeer peer;
    // The peer posts from its own thread, so each message must cross to the message thread before
    // it reaches a receiver.
    MidiManager manager (std::make_unique<VirtualMidiPorts> (peer));
    AckCounter acks;
    FakeDeviceContext context;
    IgnoringPatchReceiver patches { context };
    manager.setSoundStore (&patches);
    manager.setFirmwarePage (&acks);
    manager.selectMainInput (1);

    std::vector<Byte> expected;
    for (int i = 0; i < 200; ++i)
    {
        // i % 128 keeps each status within 0..127, so all 200 frames are valid and their order is
        // checkable.
        peer.post (ack ((Byte) (i % 128)));
        expected.push_back ((Byte) (i % 128));
    }

    // Runs the message loop for at most 10000 ms until all 200 have arrived.
    ASSERT_TRUE (pumpUntil ([&] { return acks.statuses.size() >= 200; }, 10000));
    EXPECT_EQ (acks.statuses, expected);
    EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
}

TEST (MidiManager, ReceiversRunOnTheMessageThread)
{
    // Records whether the acknowledgement was delivered on the message thread.
    struct ThreadCheckingAcks final : public FirmwareReceiver
    {
        void showSystemInformation (const Byte*, std::size_t) override {}
        void showSerialNumber (const Byte*, std::size_t) override {}
        void signalFirmwareAck (Byte) override
        {
            onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            ++count;
        }
        bool onMessageThread = false;
        int count = 0;
    } acks;

    ScriptedPeer peer;
    MidiManager manager (std::make_unique<VirtualMidiPorts> (peer));
    FakeDeviceContext context;
    IgnoringPatchReceiver patches { context };
    manager.setSoundStore (&patches);
    manager.setFirmwarePage (&acks);
    manager.selectMainInput (1);
    peer.post (ack (0));
    ASSERT_TRUE (pumpUntil ([&] { return acks.count == 1; }));
    EXPECT_TRUE (acks.onMessageThread);
}

TEST (MidiManager, MessagesQueuedWhenTheManagerGoesAreNotDispatched)
{
    // The receivers live outside the block, so they outlive the manager and only the manager can
    // keep the queued message from reaching them.
    AckCounter acks;
    FakeDeviceContext context;
    IgnoringPatchReceiver patches { context };
    {
        auto fake = std::make_unique<FakeMidiPorts> (juce::StringArray { "A" }, juce::StringArray {});
        auto* ports = fake.get();
        MidiManager manager (std::move (fake));
        manager.setSoundStore (&patches);
        manager.setFirmwarePage (&acks);
        manager.selectMainInput (1);
        ports->inject (0, ack (9)); // posted, not yet handled
    }
    // The message posted before the manager was destroyed is run now and must reach nothing.
    drainMessageQueue();
    EXPECT_TRUE (acks.statuses.empty());
}

namespace
{
/** An output that, like a driver with one shared encoder, puts a message on the wire one byte
    at a time: two senders inside it at once would interleave their bytes. */
class ByteWireOutput final : public MidiOutputPort
{
public:
    explicit ByteWireOutput (std::shared_ptr<Bytes> w, std::shared_ptr<juce::CriticalSection> l) : wire (std::move (w)), lock (std::move (l)) {}

    // Holds the lock only per byte, so two callers not serialized elsewhere would interleave; a
    // yield every 16 bytes makes that likely.
    bool sendMessageNow (const juce::MidiMessage& m) override
    {
        for (int i = 0; i < m.getRawDataSize(); ++i)
        {
            {
                const juce::ScopedLock sl (*lock);
                wire->push_back (m.getRawData()[i]);
            }
            if (i % 16 == 0)
                std::this_thread::yield();
        }
        return true;
    }

private:
    std::shared_ptr<Bytes> wire;
    std::shared_ptr<juce::CriticalSection> lock;
};

} // namespace

TEST (MidiManager, ConcurrentSendersNeverInterleaveTheirMessages)
{
    auto wire = std::make_shared<Bytes>();
    auto lock = std::make_shared<juce::CriticalSection>();
    // The factory hands the wire and lock to each output it creates, so the test reads exactly
    // what was sent.
    MidiManager manager (std::make_unique<OneOutputPorts> ("Wire", [=] { return std::make_unique<ByteWireOutput> (wire, lock); }));
    manager.openOutput (0);

    auto longSysex = [] (Byte fill) {
        // Each frame is 6 header bytes, 4000 fill bytes and 0xF7: 4007 bytes.
        Bytes frame { 0xF0, 0x7D, 0x22, 0x11, 0x15, 0x00 };
        frame.insert (frame.end(), 4000, fill);
        frame.push_back (0xF7);
        return frame;
    };

    const int messagesPerThread = 40;
    auto sender = [&] (Byte fill) {
        for (int i = 0; i < messagesPerThread; ++i)
            manager.sendFrame (longSysex (fill));
    };
    std::thread a (sender, (Byte) 0x11), b (sender, (Byte) 0x22);
    a.join();
    b.join();

    // Cut the wire into messages: each must be whole and of one sender only.
    int messages = 0;
    size_t pos = 0;
    while (pos < wire->size())
    {
        ASSERT_EQ ((*wire)[pos], 0xF0) << "at " << pos;
        // The fill bytes 0x11 and 0x22 are never 0xF7, so the first 0xF7 after a start ends that
        // message.
        auto end = std::find (wire->begin() + (long) pos, wire->end(), 0xF7);
        ASSERT_NE (end, wire->end());
        Bytes message (wire->begin() + (long) pos, end + 1);
        ASSERT_EQ (message.size(), 4007u);
        EXPECT_TRUE (message == longSysex (0x11) || message == longSysex (0x22));
        pos += message.size();
        ++messages;
    }
    EXPECT_EQ (messages, 2 * messagesPerThread);
}

TEST (MidiManager, ATransferHoldsTheLineForItsOwnMessages)
{
    FakePortsFixture f;
    f.manager->openOutput (0);
    f.manager->beginTransfer();
    // Sent during a transfer, this frame is not sent then or after it: only the transfer block and
    // the later frame reach the port.
    f.manager->sendFrame ({ 0xF0, 0x7D, 0x22, 0x11, 0x34, 0x00, 0x00, 0x00, 0xF7 });
    const Byte block[] = { 0xF0, 0x7D, 0x22, 0x11, 0x15, 0x00, 0x01, 0xF7 };
    f.manager->sendTransferMessage (juce::MidiMessage (block, (int) sizeof (block)));
    f.manager->endTransfer();
    f.manager->sendFrame ({ 0xF0, 0x7D, 0x22, 0x11, 0x38, 0x00, 0x00, 0x00, 0xF7 });

    ASSERT_EQ (f.ports->shared->sent.size(), 2u);
    // Byte 4 tells the frames apart: 0x15 is the transfer block and 0x38 the frame sent after
    // endTransfer.
    EXPECT_EQ (f.ports->shared->sent[0].getRawData()[4], 0x15);
    EXPECT_EQ (f.ports->shared->sent[1].getRawData()[4], 0x38);
}

TEST (MidiManager, NoSendSlipsBetweenTheMessagesOfATransfer)
{
    // Another thread sends all the while; each transfer claims the line, sends a pair of
    // messages and releases it. Nothing of the other thread may land inside a pair.
    FakePortsFixture f;
    f.manager->openOutput (0);
    std::atomic<bool> stop { false };
    std::thread other ([&] {
        while (! stop.load())
            f.manager->sendMessage (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    });

    const Byte first[] = { 0xF0, 0x7D, 0x22, 0x11, 0x15, 0x00, 0x01, 0xF7 };
    const Byte second[] = { 0xF0, 0x7D, 0x22, 0x11, 0x17, 0x00, 0x02, 0xF7 };
    for (int round = 0; round < 20000; ++round)
    {
        f.manager->beginTransfer();
        f.manager->sendTransferMessage (juce::MidiMessage (first, (int) sizeof (first)));
        f.manager->sendTransferMessage (juce::MidiMessage (second, (int) sizeof (second)));
        f.manager->endTransfer();
    }
    stop = true;
    other.join();

    // Reads the fake's sent list under its own lock.
    const juce::ScopedLock sl (f.ports->shared->lock);
    const auto& sent = f.ports->shared->sent;
    int pairs = 0;
    // Each 0x15 block must be directly followed by its 0x17 block; 20000 intact pairs means no
    // note slipped in.
    for (std::size_t i = 0; i < sent.size(); ++i)
        if (sent[i].isSysEx() && sent[i].getRawData()[4] == 0x15)
        {
            ASSERT_LT (i + 1, sent.size());
            ASSERT_TRUE (sent[i + 1].isSysEx() && sent[i + 1].getRawData()[4] == 0x17) << "a note inside transfer " << pairs;
            ++pairs;
        }
    EXPECT_EQ (pairs, 20000);
}
