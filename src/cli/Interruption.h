#pragma once

namespace lumo::cli
{
/** Ctrl+C (SIGINT) and SIGTERM while a command runs. The handler only notes the signal; the
    message loop looks at it (see CommandLine) and cancels the command as the window's Cancel
    button would. A second signal, when the first has not ended the command yet, ends the
    program at once, as the signal would have without this.

    One at a time: the handlers are the process's. */
class Interruption
{
public:
    Interruption();
    ~Interruption();

    /** The signal that came, or 0. */
    static int caughtSignal() noexcept;

    /** After everything is torn down: ends the process by the signal that came, as if it had
        not been caught, so that a calling shell sees it (and stops a script, as Ctrl+C should).
        Returns only when no signal came, or ending by it failed. */
    static void endBySignal();

    Interruption (const Interruption&) = delete;
    Interruption& operator= (const Interruption&) = delete;
};
} // namespace lumo::cli
