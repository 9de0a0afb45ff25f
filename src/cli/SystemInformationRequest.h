#pragma once

#include "cli/Link.h"
#include "firmware/SystemInformation.h"
#include "midi/MessageReceivers.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <optional>

namespace lumo::cli
{
/** Asks the synthesizer for its system information and serial number, as the firmware page's
    "Get System Information" does, and waits for both replies for as long as the slowest link
    needs. While it exists it is the manager's firmware receiver. Message thread only. */
class SystemInformationRequest final : private FirmwareReceiver, private juce::Timer
{
public:
    struct Answer
    {
        /** Nothing: no reply came. */
        std::optional<SystemInformation> information;
        std::optional<juce::String> serialNumber;
        /** The output did not take the requests: nothing was asked. */
        bool sendFailed = false;
    };

    explicit SystemInformationRequest (Link& link);
    ~SystemInformationRequest() override;

    /** Sends the requests; `answered` runs once: when both replies are in, at the end of the
        wait with what came, or at once when the requests could not be sent. */
    void send (std::function<void (const Answer&)> answered);

    /** Stops waiting; `answered` does not run. */
    void stop();

private:
    void showSystemInformation (const Byte* payload, std::size_t size) override;
    void showSerialNumber (const Byte* payload, std::size_t size) override;
    void signalFirmwareAck (Byte) override {}
    void timerCallback() override;
    void finish();

    Link& link;
    Answer answer;
    std::function<void (const Answer&)> onAnswer;
};
} // namespace lumo::cli
