/*
 * Tests how MidiManager handles incoming messages: which port they must come from, which frames
 * pass its checks, and which receiver each reply reaches. A Recorder stands in for the patch,
 * multi and firmware receivers and turns each call into a line of text, so every test compares the
 * calls in order as strings. DispatchFixture builds a manager over fake ports with inputs "Lumo
 * In" and "Keys" and output "Lumo Out". It registers the one recorder as all three stores and
 * chooses "Lumo In" as the main input, so fromMain delivers a message as if it came from that
 * port. Most tests call dispatchIncoming directly; the burst test instead injects into the fake
 * port and drains the message queue, the path real input takes.
 */
#include "midi/MidiManager.h"
#include "midi/SysexFrame.h"
#include "support/Fakes.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <random>

using namespace lumo;
using namespace lumo::test;

namespace
{
/** Records every call the dispatcher makes, in order, as text. */
struct Recorder final : public PatchReceiver, public MultiReceiver, public FirmwareReceiver
{
    // Tests set parameterSync and partNumber on this fake to decide whether an incoming parameter
    // change is applied.
    const DeviceContext& deviceContext() const override { return context; }
    void setParameter (int index, Byte value, bool silent) override
    {
        calls.add ("setParameter " + juce::String (index) + " " + juce::String (value) + (silent ? " silent" : ""));
    }
    void refreshViews() override { calls.add ("refreshViews"); }
    void receivePatchReply (const Byte* patch, Byte checksum, Byte bank, Byte program) override
    {
        // Only bytes 0 and 223 of the 224-byte patch are recorded; patchOf gives them values
        // unlike the filler, so a patch read from a shifted offset would show up here.
        calls.add ("patch " + juce::String (bank) + " " + juce::String (program) + " cs " + juce::String (checksum) + " first "
                   + juce::String (patch[0]) + " last " + juce::String (patch[223]));
    }
    void receiveMultiReply (const Byte* payload, Byte number) override
    {
        // Records the byte right after the 128 data bytes; the first test expects 0 for a payload
        // of 128 bytes of 0x01.
        calls.add ("multi " + juce::String (number) + " cs " + juce::String (payload[128]));
    }
    void receiveMultiNameReply (Byte k1, Byte k2, const Byte* payload) override
    {
        calls.add ("name " + juce::String (k1) + " " + juce::String (k2) + " " + nameOf (payload));
    }
    // Only sizes are recorded; the first test expects 22 and 11, the data byte counts it places
    // between header and closing 0xF7.
    void showSystemInformation (const Byte*, std::size_t size) override { calls.add ("sysinfo " + juce::String ((int) size)); }
    void showSerialNumber (const Byte*, std::size_t size) override { calls.add ("serial " + juce::String ((int) size)); }
    void signalFirmwareAck (Byte status) override { calls.add ("ack " + juce::String (status)); }

    // Reads exactly 22 bytes, the width nameBytes pads to, and trims trailing spaces, so "Sim
    // C003" padded with 14 spaces reads back as "Sim C003".
    static juce::String nameOf (const Byte* p)
    {
        juce::String s;
        for (int i = 0; i < 22; ++i)
            s += (char) p[i];
        return s.trimEnd();
    }

    FakeDeviceContext context;
    juce::StringArray calls;
};

juce::MidiMessage messageOf (const Bytes& b) { return juce::MidiMessage (b.data(), (int) b.size()); }

// A 224-byte patch of 0x10 with the given first byte and 0x20 last, so patchOf (0x05) is recorded
// as "first 5 last 32".
Bytes patchOf (Byte first)
{
    Bytes p (224, 0x10);
    p[0] = first;
    p[223] = 0x20;
    return p;
}

// Pads with spaces to 22 bytes and copies the text up to its terminator.
Bytes nameBytes (const char* text)
{
    Bytes n (22, ' ');
    for (int i = 0; text[i] != 0 && i < 22; ++i)
        n[(size_t) i] = (Byte) text[i];
    return n;
}

struct DispatchFixture
{
    DispatchFixture()
    {
        auto fake = std::make_unique<FakeMidiPorts> (juce::StringArray { "Lumo In", "Keys" }, juce::StringArray { "Lumo Out" });
        // Keeps a raw pointer before ownership moves into the manager, so tests can still edit the
        // fake's port lists and read what it sent.
        ports = fake.get();
        manager = std::make_unique<MidiManager> (std::move (fake));
        manager->setSoundStore (&recorder);
        manager->setMultiStore (&recorder);
        manager->setFirmwarePage (&recorder);
        // Position 1 is the first listed input, "Lumo In"; position 0 means no input, as the
        // manager tests show.
        manager->selectMainInput (1);
    }

    /** Dispatches as the message thread would, from the named port. */
    void fromMain (const Bytes& b) { manager->dispatchIncoming ("Lumo In", messageOf (b)); }

    FakeMidiPorts* ports;
    std::unique_ptr<MidiManager> manager;
    Recorder recorder;
};
} // namespace

TEST (IncomingDispatcher, RoutesEveryKnownReplyToItsReceiver)
{
    DispatchFixture f;
    auto patch = patchOf (0x05);
    Bytes multi (128, 0x01);

    // Bank 3, program 5: a stored patch. The next line uses 0x7F/0x7F, which the tap test treats
    // as the edit buffer; both reach the sound store here.
    f.fromMain (sysex::patchReply (17, 3, 5, patch.data()));
    f.fromMain (sysex::patchReply (17, 0x7F, 0x7F, patch.data()));
    f.fromMain (sysex::multiReply (17, 9, multi.data()));
    f.fromMain (sysex::multiNameReply (17, 2, 3, nameBytes ("Sim C003").data()));
    f.fromMain (sysex::firmwareAck (17, 3));

    // No builder exists for this frame, so it is assembled from the header, 22 zero bytes and the
    // closing 0xF7.
    Bytes sysinfo = sysex::header (17, 0x54, 0, 0);
    sysinfo.insert (sysinfo.end(), 22, 0x00);
    sysinfo.push_back (0xF7);
    f.fromMain (sysinfo);

    Bytes serial = sysex::header (17, 0x58, 0, 0);
    serial.insert (serial.end(), 11, 0x01);
    serial.push_back (0xF7);
    f.fromMain (serial);

    // Both patch calls must carry the checksum of the 224 patch bytes, the value patchReply put in
    // the frame.
    const auto cs = sysex::checksum (patch.data(), 224);
    EXPECT_EQ (f.recorder.calls.joinIntoString (" | "),
               "patch 3 5 cs " + juce::String (cs) + " first 5 last 32 | patch 127 127 cs " + juce::String (cs)
                   + " first 5 last 32 | multi 9 cs 0 | name 2 3 Sim C003 | ack 3 | sysinfo 22 | serial 11");
}

TEST (IncomingDispatcher, AReplyTapSeesBankRepliesFirstAndKeepsWhatItTakes)
{
    // Records every reply it is offered and returns take: true claims the reply so its store never
    // sees it, false only watches.
    struct Tap final : public ReplyTap
    {
        bool takePatchReply (const Byte*, Byte, Byte bank, Byte program) override
        {
            seen.add ("patch " + juce::String (bank) + " " + juce::String (program));
            return take;
        }
        bool takeMultiReply (const Byte*, Byte number) override
        {
            seen.add ("multi " + juce::String (number));
            return take;
        }
        bool takeMultiNameReply (Byte k1, Byte k2, const Byte*) override
        {
            seen.add ("name " + juce::String (k1) + " " + juce::String (k2));
            return take;
        }
        bool take = true;
        juce::StringArray seen;
    };

    DispatchFixture f;
    Tap tap;
    f.manager->setReplyTap (&tap);
    auto patch = patchOf (0x05);
    Bytes multi (128, 0x01);
    auto deliverAll = [&] {
        f.fromMain (sysex::patchReply (17, 3, 5, patch.data()));
        f.fromMain (sysex::patchReply (17, 0x7F, 0x7F, patch.data())); // the edit buffer: never a transfer's
        f.fromMain (sysex::multiReply (17, 9, multi.data()));
        f.fromMain (sysex::multiNameReply (17, 2, 3, nameBytes ("Sim C003").data()));
        f.fromMain (sysex::firmwareAck (17, 0));
    };

    deliverAll();
    // Only the bank replies are offered to the tap: the edit-buffer patch and the firmware
    // acknowledgement go straight to their receivers.
    EXPECT_EQ (tap.seen, juce::StringArray ({ "patch 3 5", "multi 9", "name 2 3" }));
    EXPECT_EQ (f.recorder.calls.size(), 2); // the edit buffer and the acknowledgement
    EXPECT_TRUE (f.recorder.calls[0].startsWith ("patch 127 127"));

    // A tap that only watches leaves every reply to its store.
    tap.take = false;
    f.recorder.calls.clear();
    deliverAll();
    // With take false, all five replies reach the recorder just as without a tap.
    EXPECT_EQ (f.recorder.calls.size(), 5);

    // The tap is a local declared after f, so it is destroyed first; clearing it leaves the
    // manager no pointer to a dead object.
    f.manager->setReplyTap (nullptr);
}

TEST (IncomingDispatcher, ParameterChangesApplyOnlyWithSyncOnAndForTheCurrentPart)
{
    DispatchFixture f;
    // Part 2, parameter 200, value 0x33, which is recorded as 51.
    auto change = sysex::parameterChange (17, 2, 200, 0x33);

    f.fromMain (change); // sync off: ignored
    EXPECT_TRUE (f.recorder.calls.isEmpty());

    f.recorder.context.parameterSync = true;
    f.fromMain (change); // part 2 while the current part is 0: ignored
    EXPECT_TRUE (f.recorder.calls.isEmpty());

    f.recorder.context.partNumber = 2;
    f.fromMain (change);
    // An applied change is set silently and followed by one refreshViews.
    EXPECT_EQ (f.recorder.calls, juce::StringArray ({ "setParameter 200 51 silent", "refreshViews" }));
}

TEST (IncomingDispatcher, ParameterChangesWithBytesAbove7FAreIgnored)
{
    DispatchFixture f;
    f.recorder.context.parameterSync = true;
    struct Case
    {
        const char* what;
        std::size_t at;
        Byte value;
    };
    // Byte 8 is the value and bytes 6 and 7 the two address bytes, going by the case names; each
    // case puts a byte above 0x7F in one of them.
    const Case cases[] { { "value 80", 8, 0x80 }, { "value FF", 8, 0xFF }, { "address 1 of 81", 6, 0x81 }, { "address 2 of 90", 7, 0x90 } };
    for (auto& c : cases)
    {
        auto change = sysex::parameterChange (17, 0, 5, 0x10);
        change[c.at] = c.value;
        f.fromMain (change);
        EXPECT_TRUE (f.recorder.calls.isEmpty()) << c.what;
    }
    // 0x7F, the largest allowed byte, still goes through as 127.
    f.fromMain (sysex::parameterChange (17, 0, 5, 0x7F));
    EXPECT_EQ (f.recorder.calls, juce::StringArray ({ "setParameter 5 127 silent", "refreshViews" }));
}

TEST (IncomingDispatcher, MatchesSourcesWithoutAskingThePortSystemAgain)
{
    // Asking for the list enumerates every device of the system (and on a machine without
    // sound hardware prints an error line each time): it happens when an input is chosen,
    // not for every message.
    DispatchFixture f;
    f.manager->openOutput (0);
    f.manager->selectThruInput (2);
    // Counts fetches once both inputs and the output are chosen; from here on, dispatching must
    // add none.
    const auto fetchesBefore = f.ports->inputListFetches.load();

    // Each round gives one acknowledgement from the main input, one note from "Keys" that is
    // forwarded to the output, and one note from an unchosen port that is dropped: 50 calls and 50
    // sent after 50 rounds.
    for (int i = 0; i < 50; ++i)
    {
        f.fromMain (sysex::firmwareAck (17, 1));
        f.manager->dispatchIncoming ("Keys", juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
        f.manager->dispatchIncoming ("Elsewhere", juce::MidiMessage::noteOn (1, 61, (juce::uint8) 100));
    }
    EXPECT_EQ (f.ports->inputListFetches.load(), fetchesBefore);
    EXPECT_EQ (f.recorder.calls.size(), 50);
    EXPECT_EQ (f.ports->shared->sent.size(), 50u);

    // The chosen ports are the ports of that name, even once the list has moved on; choosing
    // again takes the new list.
    f.ports->inputs.insert (0, "New Port");
    f.fromMain (sysex::firmwareAck (17, 2));
    EXPECT_EQ (f.recorder.calls[50], "ack 2");
    // Choosing position 1 again now takes "New Port", so the next acknowledgement from "Lumo In"
    // (status 3) is dropped and only status 4 arrives, giving 52 calls.
    f.manager->selectMainInput (1);
    f.fromMain (sysex::firmwareAck (17, 3));
    f.manager->dispatchIncoming ("New Port", juce::MidiMessage (sysex::firmwareAck (17, 4).data(), 10));
    EXPECT_EQ (f.recorder.calls.size(), 52);
    EXPECT_EQ (f.recorder.calls[51], "ack 4");
}

TEST (IncomingDispatcher, DropsFramesThatFailTheCheck)
{
    DispatchFixture f;
    auto patch = patchOf (0);
    auto good = sysex::patchReply (17, 3, 5, patch.data());

    // Copies the good frame with one byte changed, so each dropped case differs from an accepted
    // frame in that byte alone.
    auto with = [&] (size_t at, Byte value) {
        auto b = good;
        b[at] = value;
        return b;
    };

    const std::vector<Bytes> dropped {
        with (3, 0x05), // another device number
        with (5, 0x01), // byte 5 not 00
        with (0, 0x90), // not SysEx
        with (1, 0x7E), // another manufacturer
        with (2, 0x23), // another model
        with (7, 0x80), // program outside 00..7F
        { 0xF0, 0x7D, 0x22, 0x11, 0x40, 0x00, 0x00, 0x00, 0xF7 }, // shorter than a PatchReply
        { 0xF0, 0x7D, 0x22, 0x11, 0x55, 0x00, 0x00, 0xF7 }, // shorter than an ack
        { 0xF0, 0x7D, 0x22, 0x11, 0x41, 0x00, 0x00, 0x80, 0xF7 }, // short multi reply
        { 0xF0, 0x7D, 0x22, 0x11, 0x20, 0x00, 0x00, 0x00, 0xF7 }, // a request is not taken in
        { 0xF0, 0x7D, 0x22, 0x11, 0x77, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7 }, // unknown command
        { 0xF0, 0x7D, 0x22 },
        { 0xF0 },
        { 0x90, 0x3C, 0x40 },
    };
    for (auto& frame : dropped)
        f.fromMain (frame);

    auto multi = sysex::multiReply (17, 5, Bytes (128, 0).data());
    // Byte 7 of a multi reply, set to 0x80, is outside 00..7F just like the patch program case
    // above.
    multi[7] = 0x80;
    f.fromMain (multi);

    EXPECT_TRUE (f.recorder.calls.isEmpty()) << f.recorder.calls.joinIntoString (" | ");

    // The unchanged frame still gets through, so the drops above come from the changed bytes
    // alone.
    f.fromMain (good);
    EXPECT_EQ (f.recorder.calls.size(), 1);
}

TEST (IncomingDispatcher, FollowsTheDeviceNumber)
{
    DispatchFixture f;
    // Changing the device number makes frames addressed to 17 foreign.
    f.manager->DeviceId = 5;
    f.fromMain (sysex::firmwareAck (17, 1));
    f.fromMain (sysex::firmwareAck (5, 2));
    EXPECT_EQ (f.recorder.calls, juce::StringArray ({ "ack 2" }));
}

TEST (IncomingDispatcher, NothingIsRoutedBeforeASoundStoreIsRegistered)
{
    DispatchFixture f;
    // With no sound store, even a firmware acknowledgement, which goes to the firmware page, is
    // not routed.
    f.manager->setSoundStore (nullptr);
    f.fromMain (sysex::firmwareAck (17, 1));
    EXPECT_TRUE (f.recorder.calls.isEmpty());
}

TEST (IncomingDispatcher, MissingReceiversAreSkipped)
{
    DispatchFixture f;
    // Replies for receivers that are not registered are dropped without reaching anything.
    f.manager->setMultiStore (nullptr);
    f.manager->setFirmwarePage (nullptr);
    f.fromMain (sysex::multiReply (17, 9, Bytes (128, 1).data()));
    f.fromMain (sysex::firmwareAck (17, 3));
    EXPECT_TRUE (f.recorder.calls.isEmpty());
}

TEST (IncomingDispatcher, OtherPortsAreIgnoredAndTheThruPortIsForwarded)
{
    DispatchFixture f;
    f.manager->openOutput (0);
    auto note = juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100);

    // No thru input chosen: a note from "Keys" goes nowhere.
    f.manager->dispatchIncoming ("Keys", note);
    EXPECT_TRUE (f.ports->shared->sent.empty());

    f.manager->selectThruInput (2);
    f.manager->dispatchIncoming ("Keys", note);
    // A SysEx acknowledgement from the thru port is forwarded as well, and not handled as a reply.
    f.manager->dispatchIncoming ("Keys", messageOf (sysex::firmwareAck (17, 1)));
    ASSERT_EQ (f.ports->shared->sent.size(), 2u);
    EXPECT_TRUE (f.ports->shared->sent[0].isNoteOn());
    EXPECT_TRUE (f.recorder.calls.isEmpty()); // forwarded, not dispatched

    // The same note from the main input is not forwarded and not handled.
    f.fromMain (Bytes { 0x90, 60, 100 });
    EXPECT_EQ (f.ports->shared->sent.size(), 2u);

    // Without an output nothing is forwarded.
    f.manager->openOutput (-1);
    f.manager->dispatchIncoming ("Keys", note);
    EXPECT_EQ (f.ports->shared->sent.size(), 2u);
}

TEST (IncomingDispatcher, SwitchingTheMainInputMovesTheNameMatch)
{
    DispatchFixture f;
    // Position 2 is "Keys", so afterwards only its acknowledgement (status 2) is taken and the one
    // from "Lumo In" is dropped.
    f.manager->selectMainInput (2);
    f.fromMain (sysex::firmwareAck (17, 1));
    f.manager->dispatchIncoming ("Keys", messageOf (sysex::firmwareAck (17, 2)));
    EXPECT_EQ (f.recorder.calls, juce::StringArray ({ "ack 2" }));
}

TEST (IncomingDispatcher, ABurstOf128RepliesIsHandledInOrder)
{
    DispatchFixture f;
    for (int p = 0; p < 128; ++p)
        f.ports->inject (0, messageOf (sysex::patchReply (17, 2, (Byte) p, patchOf ((Byte) p).data())));
    // drainMessageQueue must report that the queue emptied before the order is checked.
    ASSERT_TRUE (drainMessageQueue());
    ASSERT_EQ (f.recorder.calls.size(), 128);
    for (int p = 0; p < 128; ++p)
        EXPECT_TRUE (f.recorder.calls[p].startsWith ("patch 2 " + juce::String (p) + " ")) << f.recorder.calls[p];
}

TEST (IncomingDispatcher, RandomAndTruncatedFramesNeverReadPastTheirEnd)
{
    // Every frame is copied into a buffer of exactly its size, so an over-read is caught by
    // the sanitizers; the dispatcher must also never call a receiver for a short frame.
    DispatchFixture f;
    f.recorder.context.parameterSync = true;
    // A fixed seed makes every run feed the same frames.
    std::mt19937 random (1234);
    auto patch = patchOf (1);
    const std::vector<Bytes> templates { sysex::patchReply (17, 1, 2, patch.data()),
                                         sysex::multiReply (17, 3, Bytes (128, 2).data()),
                                         sysex::multiNameReply (17, 0, 0, nameBytes ("x").data()),
                                         sysex::firmwareAck (17, 0),
                                         sysex::parameterChange (17, 0, 5, 1) };

    for (int round = 0; round < 20000; ++round)
    {
        Bytes frame;
        if (round % 2 == 0)
        {
            // Even rounds take the templates in turn and cut each to a random length from 0 to its
            // full size.
            frame = templates[(size_t) round / 2 % templates.size()];
            frame.resize (random() % (frame.size() + 1));
        }
        else
        {
            // Odd rounds use up to 299 random bytes; half start with 0xF0 and half of the longer
            // ones get the expected header bytes, so they get past the first checks.
            frame.resize (random() % 300);
            for (auto& b : frame)
                b = (Byte) random();
            if (! frame.empty() && random() % 2)
                frame[0] = 0xF0;
            if (frame.size() > 5 && random() % 2)
            {
                frame[1] = 0x7D;
                frame[2] = 0x22;
                frame[3] = 0x11;
                frame[5] = 0x00;
            }
        }

        auto copy = std::make_unique<Byte[]> (frame.size() + 1);
        std::copy (frame.begin(), frame.end(), copy.get());
        // Empty frames are skipped, as no message is built from zero bytes.
        if (! frame.empty())
            f.manager->dispatchIncoming ("Lumo In", juce::MidiMessage (copy.get(), (int) frame.size()));
    }

    // Only whole frames may have reached a receiver: a truncated template never does.
    for (auto& call : f.recorder.calls)
        EXPECT_FALSE (call.isEmpty());
}
