/*
 * Starts the program under test with posix_spawn, with its standard output and standard error on
 * pipes and its standard input on /dev/null or on a pseudo-terminal that the test can type into.
 * readSome polls whichever pipes are still open and appends what arrives to outcome.out and
 * outcome.err, closing a pipe once it reaches end of file. waitForError and waitForOutput call
 * readSome until their text appears or their time runs out. finish reads until both pipes close,
 * then reaps the child and records its exit status or the signal that ended it; if time runs out
 * first, it kills the child. The destructor finishes any run the test left going and closes every
 * descriptor still open.
 */
#include "ProgramRun.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The parent's own environment, copied into the child's below.
extern char** environ;

namespace lumo::test
{
namespace
{
    // 8 and 16 are the lengths of the two prefixes including "=", so a name such as DISPLAYX does
    // not match. Matching entries are left out of the child's environment.
    bool isDisplayVariable (const char* entry)
    {
        return std::strncmp (entry, "DISPLAY=", 8) == 0 || std::strncmp (entry, "WAYLAND_DISPLAY=", 16) == 0;
    }

    /** Whether the entry sets a variable that one of `replacements` sets too. */
    bool isReplaced (const char* entry, const std::vector<std::string>& replacements)
    {
        for (const auto& r : replacements)
        {
            // Comparing through the "=" means "HOME=/x" replaces HOME but not HOMEDIR; a
            // replacement without "=" replaces nothing.
            const auto nameLength = r.find ('=');
            if (nameLength != std::string::npos && std::strncmp (entry, r.c_str(), nameLength + 1) == 0)
                return true;
        }
        return false;
    }

    long long nowMs()
    {
        // A steady clock, so the deadlines are not moved by changes to the wall clock.
        return std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now().time_since_epoch()).count();
    }
} // namespace

ProgramRun::ProgramRun (const std::string& executable, const std::vector<std::string>& arguments, const std::string& folder, Input input,
                        const std::vector<std::string>& environment)
{
    // By default the child reads from /dev/null, so it has no terminal to ask on.
    std::string terminalName = "/dev/null";
    if (input == Input::terminal)
    {
        terminalFd = ::posix_openpt (O_RDWR | O_NOCTTY | O_CLOEXEC);
        // On any failure the constructor returns with no child started and no pipes, so the later
        // calls do nothing and finish returns the empty outcome.
        if (terminalFd < 0 || ::grantpt (terminalFd) != 0 || ::unlockpt (terminalFd) != 0 || ::ptsname (terminalFd) == nullptr)
            return;
        terminalName = ::ptsname (terminalFd);
    }

    int outPipe[2], errPipe[2];
    // Close-on-exec keeps the pipe ends out of the child; only the copies that dup2 puts on 1 and
    // 2 lose that flag and survive the exec.
    if (::pipe2 (outPipe, O_CLOEXEC) != 0)
        return;
    if (::pipe2 (errPipe, O_CLOEXEC) != 0)
    {
        ::close (outPipe[0]);
        ::close (outPipe[1]);
        return;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // The child opens the terminal's secondary side as descriptor 0, read-write, so the program
    // finds its input is a terminal.
    posix_spawn_file_actions_addopen (&actions, 0, terminalName.c_str(), input == Input::terminal ? O_RDWR | O_NOCTTY : O_RDONLY, 0);
    posix_spawn_file_actions_adddup2 (&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2 (&actions, errPipe[1], 2);
    if (! folder.empty())
        posix_spawn_file_actions_addchdir_np (&actions, folder.c_str());

    std::vector<std::string> words { executable };
    words.insert (words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back (w.data());
    // argv must end with a null pointer; its pointers point into words, which outlives the spawn.
    argv.push_back (nullptr);

    // A copy whose strings can hand out writable pointers for env.
    std::vector<std::string> ownEntries (environment);
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (! isDisplayVariable (*e) && ! isReplaced (*e, ownEntries))
            env.push_back (*e);
    // The replacements come after the kept entries of the parent's environment.
    for (auto& entry : ownEntries)
        env.push_back (entry.data());
    env.push_back (nullptr);

    pid_t child = -1;
    // If the spawn fails, pid stays unset while the pipes are still handed over; with both write
    // ends closed below, reading them gives end of file at once.
    if (::posix_spawn (&child, executable.c_str(), &actions, nullptr, argv.data(), env.data()) == 0)
        pid = child;
    posix_spawn_file_actions_destroy (&actions);

    ::close (outPipe[1]);
    ::close (errPipe[1]);
    outFd = outPipe[0];
    errFd = errPipe[0];
}

ProgramRun::~ProgramRun()
{
    if (pid > 0)
        finish (0);
    for (int fd : { outFd, errFd, terminalFd })
        if (fd >= 0)
            ::close (fd);
}

void ProgramRun::type (const std::string& text)
{
    if (terminalFd >= 0)
        (void) ::write (terminalFd, text.data(), text.size());
}

// Returns false once both streams are closed, and true otherwise, including when the wait timed
// out with nothing read.
bool ProgramRun::readSome (int timeoutMs)
{
    pollfd fds[2] {};
    int count = 0;
    int* owners[2] {};
    std::string* sinks[2] {};
    for (auto [fd, sink] : { std::pair { &outFd, &outcome.out }, std::pair { &errFd, &outcome.err } })
        if (*fd >= 0)
        {
            fds[count] = { *fd, POLLIN, 0 };
            owners[count] = fd;
            sinks[count] = sink;
            ++count;
        }
    if (count == 0)
        return false;

    if (::poll (fds, (nfds_t) count, timeoutMs) <= 0)
        return true;

    for (int i = 0; i < count; ++i)
    {
        if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            continue;
        char buffer[4096];
        const auto n = ::read (*owners[i], buffer, sizeof (buffer));
        if (n > 0)
            sinks[i]->append (buffer, (size_t) n);
        else if (n == 0 || errno != EINTR)
        {
            ::close (*owners[i]);
            *owners[i] = -1;
        }
    }
    return outFd >= 0 || errFd >= 0;
}

bool ProgramRun::waitForError (const std::string& text, int timeoutMs) { return waitFor (text, outcome.err, timeoutMs); }

bool ProgramRun::waitForOutput (const std::string& text, int timeoutMs) { return waitFor (text, outcome.out, timeoutMs); }

bool ProgramRun::waitFor (const std::string& text, const std::string& stream, int timeoutMs)
{
    const auto deadline = nowMs() + timeoutMs;
    while (stream.find (text) == std::string::npos)
    {
        const auto left = deadline - nowMs();
        // readSome returns false only when both pipes are closed; the text can no longer arrive,
        // so one last search decides.
        if (left <= 0 || ! readSome ((int) left))
            return stream.find (text) != std::string::npos;
    }
    return true;
}

void ProgramRun::sendSignal (int signalNumber)
{
    if (pid > 0)
        ::kill (pid, signalNumber);
}

ProgramOutcome ProgramRun::finish (int timeoutMs)
{
    if (pid <= 0)
        return outcome;

    const auto deadline = nowMs() + timeoutMs;
    bool open = true;
    // Reads until both pipes close or the deadline passes.
    while (open && nowMs() < deadline)
        open = readSome ((int) (deadline - nowMs()));

    int status = 0;
    if (open)
    {
        // Still running after its time: the test fails on `ended`, and nothing is left behind.
        ::kill (pid, SIGKILL);
        ::waitpid (pid, &status, 0);
        pid = -1;
        return outcome;
    }

    // Both streams are closed: the program is ending.
    ::waitpid (pid, &status, 0);
    pid = -1;
    outcome.ended = true;
    // Only one of the two is set: the exit status when the child exited, or the signal number when
    // a signal ended it.
    if (WIFEXITED (status))
        outcome.exitStatus = WEXITSTATUS (status);
    if (WIFSIGNALED (status))
        outcome.signal = WTERMSIG (status);
    return outcome;
}
} // namespace lumo::test
