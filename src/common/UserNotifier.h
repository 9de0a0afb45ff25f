#pragma once

#include <juce_core/juce_core.h>

namespace lumo
{
/** The model never opens windows itself: whatever the user must be told goes through this
    interface. The application shows each report as an asynchronous alert box; tests record
    them. */
class UserNotifier
{
public:
    enum class Kind
    {
        information,
        warning
    };

    virtual ~UserNotifier() = default;
    virtual void notify (Kind kind, const juce::String& title, const juce::String& message) = 0;

    void warn (const juce::String& title, const juce::String& message) { notify (Kind::warning, title, message); }
    void inform (const juce::String& title, const juce::String& message) { notify (Kind::information, title, message); }
};
} // namespace lumo
