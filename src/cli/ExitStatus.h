#pragma once

namespace lumo::cli
{
/** How a command ends, as its callers (scripts) see it. A command cut short by Ctrl+C or
    SIGTERM ends by that signal instead (see Interruption). */
enum class ExitStatus
{
    done = 0,
    /** The message says what went wrong. */
    failed = 1,
    wrongUsage = 2,
    /** No such MIDI port, or no answer from the synthesizer. */
    notReached = 3
};
} // namespace lumo::cli
