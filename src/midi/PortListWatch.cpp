/*
 * Reports changes to the system's port list on the message thread: ALSA announcements post an
 * async update each, or, without them, a timer compares a fresh listing with the last and calls
 * onChange only when they differ.
 */
#include "midi/PortListWatch.h"

#if LUMO_ALSA_OUTPUT
 #include "midi/alsa/AlsaPortAnnouncements.h"
#endif

namespace lumo
{
#if ! LUMO_ALSA_OUTPUT
namespace alsa
{
    class AlsaPortAnnouncements
    {
    };
} // namespace alsa
#endif

PortListWatch::PortListWatch (std::function<void()> callback, std::function<juce::StringArray()> lister)
    : onChange (std::move (callback)), listPorts (std::move (lister))
{
#if LUMO_ALSA_OUTPUT
    announcements = alsa::AlsaPortAnnouncements::start ([this] { triggerAsyncUpdate(); });
#endif
    if (announcements == nullptr)
    {
        // The baseline is taken now, so the first tick reports only a later change.
        lastList = listPorts();
        startTimer (pollIntervalMs);
    }
}

PortListWatch::~PortListWatch()
{
    // The announcements' thread ends first: it may be posting.
    announcements.reset();
    stopTimer();
    cancelPendingUpdate();
}

void PortListWatch::timerCallback()
{
    auto list = listPorts();
    if (list == lastList)
        return;
    lastList = std::move (list);
    onChange();
}
} // namespace lumo
