#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace lumo
{
namespace alsa
{
    class AlsaPortAnnouncements;
}

/** Tells the message thread when the system's MIDI ports may have changed. On Linux it follows
    the ALSA sequencer's announcements of clients and ports starting and ending, on a thread of
    its own that only posts; where there are none, it compares the port lists every second on
    the message thread (JUCE's enumeration of the system's ports must stay there, and asks the
    system without waiting for any device). */
class PortListWatch final : private juce::AsyncUpdater, private juce::Timer
{
public:
    static constexpr int pollIntervalMs = 1000;

    /** `listPorts` gives every port's name (inputs and outputs), for the comparison. */
    PortListWatch (std::function<void()> onChange, std::function<juce::StringArray()> listPorts);
    ~PortListWatch() override;

    /** Whether the system's announcements are followed (rather than the lists compared). */
    bool followsAnnouncements() const noexcept { return announcements != nullptr; }

private:
    void handleAsyncUpdate() override { onChange(); }
    void timerCallback() override;

    const std::function<void()> onChange;
    const std::function<juce::StringArray()> listPorts;
    juce::StringArray lastList;
    std::unique_ptr<alsa::AlsaPortAnnouncements> announcements;
};
} // namespace lumo
