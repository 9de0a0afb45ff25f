#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <string>

namespace lumo::cli
{
/** A yes-or-no question to the user at the terminal, before a command overwrites something
    the window would have asked about too. The question goes to standard error (standard output
    keeps the result alone); the answer is a line on standard input, looked for between turns
    of the message loop, so that Ctrl+C cancels while the question is open. Only "y" or "yes"
    (any case) goes ahead; anything else, and the end of the input, is a no. Message thread
    only. */
class TerminalQuestion final : private juce::Timer
{
public:
    TerminalQuestion() = default;
    ~TerminalQuestion() override;

    /** Whether someone can answer: standard input is a terminal. */
    static bool canAsk();

    /** Asks; `answered` runs once, with true for a yes. */
    void ask (const juce::String& question, std::function<void (bool)> answered);

    /** Stops waiting for the answer; `answered` does not run. */
    void stop();

    bool isAsking() const noexcept { return isTimerRunning(); }

private:
    void timerCallback() override;
    void finish (bool yes);

    std::function<void (bool)> onAnswer;
    /** The start of the line typed so far: enough to tell a yes, never more. */
    std::string typed;
};
} // namespace lumo::cli
