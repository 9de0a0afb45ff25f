/*
 * Sends to another program's sequencer port through a client of its own: open creates a readable
 * port and connects it to the destination, and deliver stamps each event with that port and sends
 * it straight out. Closing the handle in the destructor drops the client and its connection.
 */
#include "midi/alsa/AlsaSequencerOutput.h"

namespace lumo::alsa
{
std::unique_ptr<AlsaSequencerOutput> AlsaSequencerOutput::open (SequencerAddress destination, const juce::String& portName)
{
    // Without blocking, so that a receiver with a full queue cannot hold the sender for ever.
    snd_seq_t* handle = nullptr;
    if (snd_seq_open (&handle, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK) < 0 || handle == nullptr)
        return nullptr;

    snd_seq_set_client_name (handle, "Lumo Manager");
    const int ownPort = snd_seq_create_simple_port (handle, portName.toRawUTF8(), SND_SEQ_PORT_CAP_READ,
                                                    SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    // A failed port or connection closes the client so open leaves nothing behind.
    if (ownPort < 0 || snd_seq_connect_to (handle, ownPort, destination.client, destination.port) < 0)
    {
        snd_seq_close (handle);
        return nullptr;
    }
    return std::unique_ptr<AlsaSequencerOutput> (new AlsaSequencerOutput (handle, ownPort, destination));
}

AlsaSequencerOutput::AlsaSequencerOutput (snd_seq_t* h, int port, SequencerAddress d) : handle (h), ownPort (port), destination (d) {}

bool AlsaSequencerOutput::hasGone()
{
    snd_seq_port_info_t* info = nullptr;
    snd_seq_port_info_alloca (&info);
    // The destination counts as gone once the sequencer can no longer report its port.
    return snd_seq_get_any_port_info (handle, destination.client, destination.port, info) < 0;
}

AlsaSequencerOutput::~AlsaSequencerOutput() { snd_seq_close (handle); }

bool AlsaSequencerOutput::sendMessageNow (const juce::MidiMessage& message)
{
    return writer.send (message.getRawData(), (std::size_t) message.getRawDataSize());
}

int AlsaSequencerOutput::deliver (snd_seq_event_t& event)
{
    snd_seq_ev_set_source (&event, (unsigned char) ownPort);
    // Addressed to the subscribers of the own port, that is the destination connected in open.
    snd_seq_ev_set_subs (&event);
    snd_seq_ev_set_direct (&event);
    const int result = snd_seq_event_output_direct (handle, &event);
    // Negative errors pass through; any non-negative result becomes 0, meaning sent.
    return result < 0 ? result : 0;
}
} // namespace lumo::alsa
