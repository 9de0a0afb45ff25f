/*
 * Opens an output for a JUCE sequencer identifier by first asking the sequencer what the addressed
 * port is, then preferring the card's raw MIDI device and falling back to a sequencer connection.
 * queryPort answers through a short-lived client of its own, rawMidiDeviceName decides whether a
 * raw device stands behind the port, and the error from opening that device decides between
 * failing with a reason and falling back.
 */
#include "midi/alsa/AlsaOutputs.h"

#include "midi/RawMidiOutput.h"
#include "midi/alsa/AlsaPortMapping.h"
#include "midi/alsa/AlsaRawMidiDevice.h"
#include "midi/alsa/AlsaSequencerOutput.h"

#include <alsa/asoundlib.h>

#include <cerrno>

namespace lumo::alsa
{
namespace
{
    // Opens a throwaway non-blocking client only to read the port's card and type, then closes it;
    // none when the sequencer cannot be opened or the client or port is not there.
    std::optional<SequencerPortFacts> queryPort (SequencerAddress address)
    {
        snd_seq_t* handle = nullptr;
        if (snd_seq_open (&handle, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK) < 0 || handle == nullptr)
            return std::nullopt;

        std::optional<SequencerPortFacts> facts;
        snd_seq_client_info_t* client = nullptr;
        snd_seq_port_info_t* port = nullptr;
        snd_seq_client_info_alloca (&client);
        snd_seq_port_info_alloca (&port);
        if (snd_seq_get_any_client_info (handle, address.client, client) == 0
            && snd_seq_get_any_port_info (handle, address.client, address.port, port) == 0)
        {
            facts = SequencerPortFacts { snd_seq_client_info_get_card (client), address.port,
                                         (snd_seq_port_info_get_type (port) & SND_SEQ_PORT_TYPE_HARDWARE) != 0 };
        }
        snd_seq_close (handle);
        return facts;
    }

    // Errors that mean no raw device exists under the computed name, the only raw-device failures
    // that may fall back to the sequencer.
    bool noSuchDevice (int error) { return error == -ENOENT || error == -ENODEV || error == -ENXIO; }
} // namespace

OutputOpening openOutput (const juce::String& identifier, const juce::String& portName)
{
    const auto address = parseSequencerAddress (identifier);
    // An identifier not of the form "client-port" gives an empty opening with no reason to tell.
    if (! address)
        return {};

    const auto facts = queryPort (*address);
    if (! facts)
        return { nullptr, "it is no longer there" };

    if (const auto deviceName = rawMidiDeviceName (*facts))
    {
        int error = 0;
        if (auto device = AlsaRawMidiDevice::open (*deviceName, error))
            return { std::make_unique<RawMidiOutput> (std::move (device)), {} };

        // A hardware port without a raw MIDI device behind it (a card's synthesizer port) is
        // still reachable through the sequencer; a device that exists but cannot be opened is
        // held by someone else, and sending through the sequencer instead would lose data.
        if (error == -EBUSY)
            return { nullptr, "another program is using it" };
        // Any other refusal ends here with ALSA's own message, instead of risking a lossy
        // sequencer path.
        if (! noSuchDevice (error))
            return { nullptr, juce::String ("the system refused to open it (") + snd_strerror (error) + ")" };
    }

    // Reached for program ports, hardware ports with no raw device number, and raw devices that do
    // not exist.
    if (auto output = AlsaSequencerOutput::open (*address, portName))
        return { std::move (output), {} };
    return { nullptr, "the system's MIDI service could not connect to it" };
}
} // namespace lumo::alsa
