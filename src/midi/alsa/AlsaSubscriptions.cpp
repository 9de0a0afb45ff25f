/*
 * Opens a sequencer handle of its own, walks the read subscribers of the port the identifier
 * names, and compares each subscriber's client process with this one; any doubt answers true.
 */
#include "midi/alsa/AlsaSubscriptions.h"

#include "midi/alsa/AlsaPortMapping.h"

#include <alsa/asoundlib.h>

#include <unistd.h>

namespace lumo::alsa
{
bool isReadByThisProcess (const juce::String& identifier)
{
    const auto address = parseSequencerAddress (identifier);
    // An identifier that does not parse as client and port cannot be checked.
    if (! address)
        return true;

    snd_seq_t* handle = nullptr;
    if (snd_seq_open (&handle, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK) < 0 || handle == nullptr)
        return true;

    snd_seq_query_subscribe_t* query = nullptr;
    snd_seq_client_info_t* client = nullptr;
    snd_seq_query_subscribe_alloca (&query);
    snd_seq_client_info_alloca (&client);
    snd_seq_addr_t root { (unsigned char) address->client, (unsigned char) address->port };
    snd_seq_query_subscribe_set_root (query, &root);
    snd_seq_query_subscribe_set_type (query, SND_SEQ_QUERY_SUBS_READ);
    snd_seq_query_subscribe_set_index (query, 0);

    const int ownProcess = (int) getpid();
    bool read = false;
    // Subscribers are asked for by index; the query fails past the last one, which ends the loop,
    // and so does the first match.
    while (! read && snd_seq_query_port_subscribers (handle, query) >= 0)
    {
        const auto* reader = snd_seq_query_subscribe_get_addr (query);
        // A reader whose client cannot be looked up is passed over.
        if (reader != nullptr && snd_seq_get_any_client_info (handle, reader->client, client) >= 0)
        {
            const int process = snd_seq_client_info_get_pid (client);
            // A kernel too old to tell a client's process says 0: nothing can be told.
            read = process == ownProcess || process == 0;
        }
        snd_seq_query_subscribe_set_index (query, snd_seq_query_subscribe_get_index (query) + 1);
    }
    // Closed on every path once it was opened.
    snd_seq_close (handle);
    return read;
}
} // namespace lumo::alsa
