#pragma once

#include <juce_events/juce_events.h>

namespace lumo
{
/** Carries one integer to a MessageListener on the message thread: the firmware transfer's
    result code. */
class BasicMessage final : public juce::Message
{
public:
    explicit BasicMessage (int v) noexcept : value (v) {}

    const int value;
};
} // namespace lumo
