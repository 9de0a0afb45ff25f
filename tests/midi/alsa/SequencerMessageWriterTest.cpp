/*
 * Drives SequencerMessageWriter against a recording sink that takes the place of the ALSA
 * sequencer. The writer turns each MIDI message into sequencer events and hands them to the sink's
 * deliver. The sink can answer with scripted error codes, so the tests check three things: how
 * SysEx is split into pieces of at most maxEventBytes, how short messages map to one event each,
 * and when a refused delivery is retried or ends the send.
 */
#include "midi/alsa/SequencerMessageWriter.h"

#include "firmware/UpdateFiles.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cerrno>
#include <deque>

using namespace lumo;
using namespace lumo::alsa;
using namespace lumo::test;

namespace
{
/** Records every event delivered (a SysEx piece's bytes are copied, since they live in the
    encoder), answering with scripted results first. */
struct RecordingSink final : public SequencerEventSink
{
    struct Event
    {
        int type;
        Bytes bytes; // SysEx pieces
    };

    // Each call counts an attempt and takes the next scripted result. A negative result is
    // returned without recording anything, and once the script is empty, a non-zero refuseForEver
    // refuses every event.
    int deliver (snd_seq_event_t& event) override
    {
        ++attempts;
        if (! script.empty())
        {
            const int result = script.front();
            script.pop_front();
            if (result < 0)
                return result;
        }
        else if (refuseForEver != 0)
        {
            return refuseForEver;
        }

        Event e { event.type, {} };
        if (event.type == SND_SEQ_EVENT_SYSEX)
        {
            const auto* data = static_cast<const Byte*> (event.data.ext.ptr);
            e.bytes.assign (data, data + event.data.ext.len);
        }
        events.push_back (e);
        return 0;
    }

    Bytes sysexBytes() const
    {
        Bytes all;
        for (auto& e : events)
            all.insert (all.end(), e.bytes.begin(), e.bytes.end());
        return all;
    }

    std::deque<int> script;
    int refuseForEver = 0;
    int attempts = 0;
    std::vector<Event> events;
};

/** A firmware block of `size` bytes, F0 to F7. */
Bytes firmwareSized (std::size_t size) { return firmwareBlock ((int) size, size - 2); }
} // namespace

TEST (SequencerMessageWriter, SysexGoesInEventsOfAtMost256Bytes)
{
    // Sizes around the 256-byte piece boundary and its multiples: 255 and 256 fit one event, 257
    // needs two, and 4097 needs 17.
    for (std::size_t size : { 9u, 234u, 255u, 256u, 257u, 4096u, 4097u, 8192u })
    {
        SCOPED_TRACE (size);
        RecordingSink sink;
        SequencerMessageWriter writer (sink, 100);
        const auto message = firmwareSized (size);

        ASSERT_TRUE (writer.send (message.data(), message.size()));
        // Ceiling division: (4097 + 255) / 256 = 17.
        EXPECT_EQ (sink.events.size(), (size + 255) / 256);
        for (auto& e : sink.events)
        {
            EXPECT_EQ (e.type, SND_SEQ_EVENT_SYSEX);
            EXPECT_LE (e.bytes.size(), SequencerMessageWriter::maxEventBytes);
        }
        EXPECT_EQ (sink.sysexBytes(), message);
    }
}

TEST (SequencerMessageWriter, ShortMessagesAreOneEventEach)
{
    RecordingSink sink;
    SequencerMessageWriter writer (sink, 100);
    const Byte noteOn[] = { 0x90, 0x3C, 0x64 };
    const Byte programChange[] = { 0xC1, 0x05 };
    ASSERT_TRUE (writer.send (noteOn, sizeof (noteOn)));
    ASSERT_TRUE (writer.send (programChange, sizeof (programChange)));
    const auto dump = firmwareSized (234);
    ASSERT_TRUE (writer.send (dump.data(), dump.size()));

    ASSERT_EQ (sink.events.size(), 3u);
    EXPECT_EQ (sink.events[0].type, SND_SEQ_EVENT_NOTEON);
    EXPECT_EQ (sink.events[1].type, SND_SEQ_EVENT_PGMCHANGE);
    EXPECT_EQ (sink.events[2].bytes, dump);
}

TEST (SequencerMessageWriter, AReceiverWithoutRoomIsWaitedForThenGivenUpOn)
{
    const auto message = firmwareSized (1000);

    // Full for a moment: every piece still arrives, once and in order.
    {
        RecordingSink sink;
        // 1000 bytes make four pieces: two EAGAIN refusals, then piece 1, an ENOMEM, then pieces 2
        // and 3. Piece 4 meets an empty script and goes through.
        sink.script = { -EAGAIN, -EAGAIN, 0, -ENOMEM, 0, 0 };
        SequencerMessageWriter writer (sink, 1000);
        ASSERT_TRUE (writer.send (message.data(), message.size()));
        EXPECT_EQ (sink.sysexBytes(), message);
    }

    // Full for longer than the stall timeout: the message fails.
    {
        RecordingSink sink;
        sink.refuseForEver = -EAGAIN;
        // With the second constructor argument at 20 rather than 1000, the endless refusals
        // outlast the wait.
        SequencerMessageWriter writer (sink, 20);
        EXPECT_FALSE (writer.send (message.data(), message.size()));
        EXPECT_TRUE (sink.events.empty());
    }

    // Any other error fails at once, and the next message starts afresh.
    {
        RecordingSink sink;
        sink.script = { 0, -EPIPE };
        SequencerMessageWriter writer (sink, 1000);
        EXPECT_FALSE (writer.send (message.data(), message.size()));
        // Piece 1 went through and piece 2 met EPIPE: two attempts in all, so EPIPE is not
        // retried.
        EXPECT_EQ (sink.attempts, 2);

        // The script is used up, so every piece of the repeated send succeeds; clearing first
        // leaves only its pieces to compare.
        sink.events.clear();
        ASSERT_TRUE (writer.send (message.data(), message.size()));
        EXPECT_EQ (sink.sysexBytes(), message);
    }
}
