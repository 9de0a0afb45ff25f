#include "cli/TerminalQuestion.h"

#include "cli/Output.h"
#include "cli/Terminal.h"

namespace lumo::cli
{
namespace
{
    constexpr int lookIntervalMs = 50;
    /** Longer than any yes; the rest of a long line is read and dropped. */
    constexpr std::size_t keptCharacters = 16;
    constexpr std::size_t readSize = 256;
} // namespace

TerminalQuestion::~TerminalQuestion() { stopTimer(); }

bool TerminalQuestion::canAsk() { return terminal::standardInputIsTerminal(); }

void TerminalQuestion::ask (const juce::String& question, std::function<void (bool)> answered)
{
    onAnswer = std::move (answered);
    typed.clear();
    writeText (stderr, question.trimEnd() + " [y/N] ");
    startTimer (lookIntervalMs);
}

void TerminalQuestion::stop()
{
    stopTimer();
    onAnswer = nullptr;
}

void TerminalQuestion::timerCallback()
{
    // Only what is there is read: the message loop never waits for the user.
    for (;;)
    {
        char buffer[readSize];
        std::size_t got = 0;
        const auto outcome = terminal::readAvailableInput (buffer, sizeof (buffer), got);
        if (outcome == terminal::InputRead::nothingYet)
            return;
        if (outcome == terminal::InputRead::ended)
            return finish (false); // the input ended (or failed) without an answer

        for (std::size_t i = 0; i < got; ++i)
        {
            if (buffer[i] == '\n')
            {
                const auto answer = juce::String (typed).trim();
                return finish (answer.equalsIgnoreCase ("y") || answer.equalsIgnoreCase ("yes"));
            }
            if (typed.size() < keptCharacters)
                typed += buffer[i];
        }
    }
}

void TerminalQuestion::finish (bool yes)
{
    stopTimer();
    auto answered = std::move (onAnswer);
    onAnswer = nullptr;
    if (answered)
        answered (yes);
}
} // namespace lumo::cli
