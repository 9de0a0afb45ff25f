#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

typedef struct _snd_seq snd_seq_t;

namespace lumo::alsa
{
/** Whether a sequencer event of this type says that a client or a port came, went or changed
    (what the system's announce port tells its subscribers). */
bool announcesPortChange (int eventType) noexcept;

/** Listens to the ALSA sequencer's System Announce port (client 0, port 1) on a thread of its
    own, through a sequencer client of its own, and calls `onAnnouncement` on that thread
    whenever a client or port starts, exits or changes. The callback must only pass the news
    on (post to the message thread); it is not called once the destructor has returned. */
class AlsaPortAnnouncements final : private juce::Thread
{
public:
    /** Null when there is no sequencer (no /dev/snd/seq) or its announcements cannot be had. */
    static std::unique_ptr<AlsaPortAnnouncements> start (std::function<void()> onAnnouncement);

    ~AlsaPortAnnouncements() override;

private:
    AlsaPortAnnouncements (snd_seq_t* handle, std::function<void()> onAnnouncement);
    void run() override;
    /** Reads every event waiting; true when one of them announced a change. */
    bool readEvents();

    snd_seq_t* const handle;
    const std::function<void()> onAnnouncement;

    JUCE_DECLARE_NON_COPYABLE (AlsaPortAnnouncements)
};
} // namespace lumo::alsa
