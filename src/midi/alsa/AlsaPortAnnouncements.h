#pragma once

#include "midi/ClientAnnouncementFilter.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <optional>

typedef struct _snd_seq snd_seq_t;

namespace lumo::alsa
{
/** What a sequencer event of this type about `client` announces, when it says that a client or
    a port came, went or changed (what the system's announce port tells its subscribers); none
    for other events. */
std::optional<ClientAnnouncement> announcementOf (int eventType, int client) noexcept;

/** Listens to the ALSA sequencer's System Announce port (client 0, port 1) on a thread of its
    own, through a sequencer client of its own, and calls `onAnnouncement` on that thread
    whenever a client or port of another process starts, exits or changes (the program's own
    clients are passed over: see ClientAnnouncementFilter). The callback must only pass the news
    on (post to the message thread); it is not called once the destructor has returned. */
class AlsaPortAnnouncements final : private juce::Thread
{
public:
    /** Null when there is no sequencer (no /dev/snd/seq) or its announcements cannot be had.
        Clients of the process `ownProcess` (this one unless told) are not followed. */
    static std::unique_ptr<AlsaPortAnnouncements> start (std::function<void()> onAnnouncement, std::optional<int> ownProcess = std::nullopt);

    ~AlsaPortAnnouncements() override;

private:
    AlsaPortAnnouncements (snd_seq_t* handle, std::function<void()> onAnnouncement, int ownProcess);
    /** The process that owns the client now; none when it has gone. */
    std::optional<int> ownerOf (int client) const;
    void rememberEveryClient();
    void run() override;
    /** Reads every event waiting; true when one of them announced a change. */
    bool readEvents();

    snd_seq_t* const handle;
    const std::function<void()> onAnnouncement;
    /** Read and written on the thread only (once started). */
    ClientAnnouncementFilter filter;

    JUCE_DECLARE_NON_COPYABLE (AlsaPortAnnouncements)
};
} // namespace lumo::alsa
