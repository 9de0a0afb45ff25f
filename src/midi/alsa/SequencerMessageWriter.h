#pragma once

#include "common/Bytes.h"

#include <alsa/asoundlib.h>

#include <cstddef>

namespace lumo::alsa
{
/** Where sequencer events go: the sequencer itself, or a test's record. */
class SequencerEventSink
{
public:
    virtual ~SequencerEventSink() = default;

    /** Delivers one event at once; returns 0, or a negative error number (-EAGAIN or -ENOMEM
        when the receiver has no room for it now). */
    virtual int deliver (snd_seq_event_t& event) = 0;
};

/** Turns MIDI messages into sequencer events, cutting SysEx into events of at most
    maxEventBytes bytes, as ALSA's own virtual raw MIDI does: a receiver that passes events on
    to a device then never meets an event larger than the device's buffer. An event the
    receiver has no room for is offered again until `stallTimeoutMs` passes without room. */
class SequencerMessageWriter
{
public:
    static constexpr std::size_t maxEventBytes = 256;

    SequencerMessageWriter (SequencerEventSink& sink, int stallTimeoutMs);
    ~SequencerMessageWriter();

    /** True when every event of the message was delivered. */
    bool send (const Byte* data, std::size_t size);

private:
    bool deliverPatiently (snd_seq_event_t& event);

    SequencerEventSink& sink;
    const int stallTimeoutMs;
    snd_midi_event_t* encoder = nullptr;
};
} // namespace lumo::alsa
