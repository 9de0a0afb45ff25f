#include "midi/alsa/SequencerMessageWriter.h"

#include <juce_core/juce_core.h>

#include <cerrno>

namespace lumo::alsa
{
SequencerMessageWriter::SequencerMessageWriter (SequencerEventSink& s, int timeoutMs) : sink (s), stallTimeoutMs (timeoutMs)
{
    if (snd_midi_event_new (maxEventBytes, &encoder) < 0)
        encoder = nullptr;
}

SequencerMessageWriter::~SequencerMessageWriter()
{
    if (encoder != nullptr)
        snd_midi_event_free (encoder);
}

bool SequencerMessageWriter::send (const Byte* data, std::size_t size)
{
    if (encoder == nullptr)
        return false;

    // Each message starts afresh: a message that failed half way leaves nothing behind.
    snd_midi_event_reset_encode (encoder);
    auto left = (long) size;
    while (left > 0)
    {
        snd_seq_event_t event;
        snd_seq_ev_clear (&event);

        // Consumes bytes until one event is complete (a full 256-byte piece of a SysEx, its
        // last piece, or a short message), or until the bytes run out.
        const auto used = snd_midi_event_encode (encoder, data, left, &event);
        if (used <= 0)
            return false;
        data += used;
        left -= used;

        // A SysEx piece points into the encoder's buffer, so it goes before the next is cut.
        if (event.type != SND_SEQ_EVENT_NONE && ! deliverPatiently (event))
            return false;
    }
    return true;
}

bool SequencerMessageWriter::deliverPatiently (snd_seq_event_t& event)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + stallTimeoutMs;
    for (;;)
    {
        const int result = sink.deliver (event);
        if (result >= 0)
            return true;
        if (result != -EAGAIN && result != -ENOMEM)
            return false;
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;
        juce::Thread::sleep (1);
    }
}
} // namespace lumo::alsa
