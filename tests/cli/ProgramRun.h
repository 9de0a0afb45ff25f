#pragma once

#include <string>
#include <vector>

namespace lumo::test
{
/** How a child process ended, and what it wrote. */
struct ProgramOutcome
{
    /** False when it had to be killed because it did not end in time (or never started). */
    bool ended = false;
    /** Its exit status, when it exited. */
    int exitStatus = -1;
    /** The signal that ended it, or 0. */
    int signal = 0;
    std::string out, err;
};

/** The built program (or any executable), started as a user's shell would start it, but
    without a display: DISPLAY and WAYLAND_DISPLAY are left out of its environment. Standard
    input is empty, or a terminal the test types on; standard output and error are read
    separately. `environment` entries ("NAME=value") replace or add to the test's own. */
class ProgramRun
{
public:
    enum class Input
    {
        empty,
        terminal
    };

    ProgramRun (const std::string& executable, const std::vector<std::string>& arguments, const std::string& folder, Input input = Input::empty,
                const std::vector<std::string>& environment = {});
    ~ProgramRun();

    bool started() const noexcept { return pid > 0; }

    /** Types on the terminal that is the program's standard input (Input::terminal). */
    void type (const std::string& text);

    /** Reads until standard error holds the text (true) or the program ends or the time
        runs out (false). */
    bool waitForError (const std::string& text, int timeoutMs);

    /** The same for standard output. Reads nothing after it returns: a program that writes
        more than a pipe holds then waits, mid-way, for the next read. */
    bool waitForOutput (const std::string& text, int timeoutMs);

    void sendSignal (int signalNumber);

    /** Reads to the end and waits for the program; kills it when it has not ended in time. */
    ProgramOutcome finish (int timeoutMs);

    ProgramRun (const ProgramRun&) = delete;
    ProgramRun& operator= (const ProgramRun&) = delete;

private:
    /** Reads what is there, waiting at most `timeoutMs`; false once both streams are closed. */
    bool readSome (int timeoutMs);
    bool waitFor (const std::string& text, const std::string& stream, int timeoutMs);

    int pid = -1;
    int outFd = -1, errFd = -1;
    /** The test's side of the terminal, for Input::terminal. */
    int terminalFd = -1;
    ProgramOutcome outcome;
};
} // namespace lumo::test
