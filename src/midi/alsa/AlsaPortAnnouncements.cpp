/*
 * Watches the sequencer's announce port from a dedicated client on a background thread. start
 * opens the client, subscribes a private port to the system announce port, seeds the filter with
 * every client already present, and only then starts the thread. run polls with a timeout so it
 * can notice a stop request, readEvents drains the queue and lets the filter judge each
 * announcement, and onAnnouncement fires at most once per drained batch. ownerOf lets the filter
 * look up a client's process on demand.
 */
#include "midi/alsa/AlsaPortAnnouncements.h"

#include <alsa/asoundlib.h>

#include <cerrno>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace lumo::alsa
{
namespace
{
    /** How long a wait for events lasts before the thread looks whether it should stop. */
    constexpr int pollTimeoutMs = 100;
} // namespace

// For example, a port-exit event about client 20 gives { portExited, 20 }; any other event type
// gives none.
std::optional<ClientAnnouncement> announcementOf (int eventType, int client) noexcept
{
    using Kind = ClientAnnouncement::Kind;
    switch (eventType)
    {
        case SND_SEQ_EVENT_CLIENT_START: return ClientAnnouncement { Kind::clientStarted, client };
        case SND_SEQ_EVENT_CLIENT_EXIT: return ClientAnnouncement { Kind::clientExited, client };
        case SND_SEQ_EVENT_CLIENT_CHANGE: return ClientAnnouncement { Kind::clientChanged, client };
        case SND_SEQ_EVENT_PORT_START: return ClientAnnouncement { Kind::portStarted, client };
        case SND_SEQ_EVENT_PORT_EXIT: return ClientAnnouncement { Kind::portExited, client };
        case SND_SEQ_EVENT_PORT_CHANGE: return ClientAnnouncement { Kind::portChanged, client };
        default: return std::nullopt;
    }
}

std::unique_ptr<AlsaPortAnnouncements> AlsaPortAnnouncements::start (std::function<void()> onAnnouncement, std::optional<int> ownProcess)
{
    snd_seq_t* handle = nullptr;
    if (snd_seq_open (&handle, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0 || handle == nullptr)
        return nullptr;

    snd_seq_set_client_name (handle, "Lumo Manager port watch");
    // Writable by its owner only and not exported: no program lists it as a MIDI output, and
    // the subscription below needs no permission of others.
    const int port = snd_seq_create_simple_port (handle, "announcements", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
                                                 SND_SEQ_PORT_TYPE_APPLICATION);
    // When the port or the subscription fails, the client is closed before reporting null.
    if (port < 0 || snd_seq_connect_from (handle, port, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE) < 0)
    {
        snd_seq_close (handle);
        return nullptr;
    }

    std::unique_ptr<AlsaPortAnnouncements> announcements (
        new AlsaPortAnnouncements (handle, std::move (onAnnouncement), ownProcess.value_or ((int) getpid())));
    // Seeding before the thread starts keeps the filter touched by one thread at a time.
    announcements->rememberEveryClient();
    announcements->startThread();
    return announcements;
}

AlsaPortAnnouncements::AlsaPortAnnouncements (snd_seq_t* h, std::function<void()> callback, int ownProcess)
    : juce::Thread ("ALSA port announcements"),
      handle (h),
      onAnnouncement (std::move (callback)),
      filter (ownProcess, [this] (int client) { return ownerOf (client); })
{
}

std::optional<int> AlsaPortAnnouncements::ownerOf (int client) const
{
    snd_seq_client_info_t* info = nullptr;
    snd_seq_client_info_alloca (&info);
    if (snd_seq_get_any_client_info (handle, client, info) < 0)
        return std::nullopt;
    // The kernel's own clients (sound cards, the system) have no process: -1.
    return snd_seq_client_info_get_pid (info);
}

void AlsaPortAnnouncements::rememberEveryClient()
{
    snd_seq_client_info_t* info = nullptr;
    snd_seq_client_info_alloca (&info);
    // Starting from client -1 makes the query walk every client from the lowest number up.
    snd_seq_client_info_set_client (info, -1);
    while (snd_seq_query_next_client (handle, info) >= 0)
        filter.remember (snd_seq_client_info_get_client (info), snd_seq_client_info_get_pid (info));
}

AlsaPortAnnouncements::~AlsaPortAnnouncements()
{
    signalThreadShouldExit();
    // Allows 1400 ms; the thread looks at its exit flag at least every 100 ms.
    stopThread (4 * pollTimeoutMs + 1000);
    // Closed only after the thread has stopped, because the thread reads through this handle.
    snd_seq_close (handle);
}

bool AlsaPortAnnouncements::readEvents()
{
    bool announced = false;
    for (;;)
    {
        snd_seq_event_t* event = nullptr;
        const int result = snd_seq_event_input (handle, &event);
        if (result == -ENOSPC)
        {
            // The kernel's queue overflowed and events were lost: any of them may have been one,
            // and a client's exit may be among them.
            filter.forgetAll();
            announced = true;
            // Keeps reading: the overflow report is not an event, and more may be waiting.
            continue;
        }
        // An empty non-blocking queue ends the batch with an error result.
        if (result < 0 || event == nullptr)
            return announced;
        if (const auto announcement = announcementOf (event->type, event->data.addr.client))
            announced = filter.counts (*announcement) || announced;
    }
}

void AlsaPortAnnouncements::run()
{
    const int count = snd_seq_poll_descriptors_count (handle, POLLIN);
    // Without descriptors the thread ends at once and no announcement is ever reported.
    if (count <= 0)
        return;
    std::vector<pollfd> descriptors ((std::size_t) count);

    while (! threadShouldExit())
    {
        if (snd_seq_poll_descriptors (handle, descriptors.data(), (unsigned int) count, POLLIN) != count)
            return;
        const int ready = poll (descriptors.data(), (nfds_t) count, pollTimeoutMs);
        // A signal interrupting the poll just starts another round.
        if (ready < 0 && errno != EINTR)
            return;
        // The exit check keeps the callback from firing while the destructor is stopping the
        // thread.
        if (ready > 0 && readEvents() && ! threadShouldExit())
            onAnnouncement();
    }
}
} // namespace lumo::alsa
