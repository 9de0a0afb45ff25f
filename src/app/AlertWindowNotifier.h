#pragma once

#include "common/UserNotifier.h"

namespace lumo
{
/** Shows each report as an asynchronous alert box with one default button. */
class AlertWindowNotifier final : public UserNotifier
{
public:
    void notify (Kind kind, const juce::String& title, const juce::String& message) override;
};
} // namespace lumo
