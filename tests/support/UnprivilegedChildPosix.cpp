/*
 * Runs a test body in a forked child and reports through a pipe what the body returned. Depending
 * on the options, the child runs as an unprivileged user, or under a deadline with its address
 * space capped. runInChild holds the shared path. The child caps memory, drops rights, runs the
 * body with its exceptions caught, writes the report and exits. The parent reads the report, using
 * poll when there is a deadline, kills the child once time runs out, reaps it and classifies the
 * outcome. The two public functions only choose which of these steps apply.
 */
#include "support/UnprivilegedChild.h"

#include <cerrno>
#include <chrono>
#include <exception>
#include <fstream>
#include <optional>

#include <csignal>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Covers the sanitizer macros GCC defines as well as Clang's __has_feature checks.
    #define LUMO_TEST_SANITIZED 1
#elif defined(__has_feature)
    #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
        #define LUMO_TEST_SANITIZED 1
    #endif
#endif

namespace lumo::test
{
namespace
{
    constexpr char cannotDropMarker = '!';

    void writeAllTo (int fd, const std::string& text)
    {
        const char* p = text.data();
        auto left = text.size();
        while (left > 0)
        {
            const auto n = ::write (fd, p, left);
            if (n <= 0)
                return;
            p += n;
            left -= (size_t) n;
        }
    }

    bool dropRootRights()
    {
        uid_t uid = 65534;
        gid_t gid = 65534;
        if (auto* nobody = ::getpwnam ("nobody"))
        {
            uid = nobody->pw_uid;
            gid = nobody->pw_gid;
        }
        return ::setgroups (0, nullptr) == 0 && ::setgid (gid) == 0 && ::setuid (uid) == 0 && ::geteuid() == uid;
    }

    // The cap is the pages already mapped times the page size, plus the extra bytes. Example:
    // 10000 pages of 4096 bytes plus 512 MiB allow about 40 MB + 512 MiB. When statm cannot be
    // read, pages stays 0 and no cap is set.
    void capMemory ([[maybe_unused]] std::size_t extraBytes)
    {
#if ! defined(LUMO_TEST_SANITIZED)
        // The child starts with all of the parent's mappings; the cap counts from there.
        std::size_t pages = 0;
        std::ifstream ("/proc/self/statm") >> pages;
        if (pages == 0)
            return;
        const auto limit = (rlim_t) (pages * (std::size_t) ::sysconf (_SC_PAGESIZE) + extraBytes);
        const rlimit cap { limit, limit };
        ::setrlimit (RLIMIT_AS, &cap);
#endif
    }

    // An exception derived from std::exception becomes the report, so a throwing body still
    // reports through the pipe.
    std::string runBody (const std::function<std::string()>& body)
    {
        try
        {
            return body();
        }
        catch (const std::exception& e)
        {
            return std::string ("the body threw: ") + e.what();
        }
    }

    /** Reads the child's report until it ends, or until the deadline (if any) has passed. */
    bool readReport (int fd, std::string& report, std::optional<std::chrono::steady_clock::time_point> deadline)
    {
        char buffer[512];
        for (;;)
        {
            if (deadline.has_value())
            {
                // The time left is recomputed on each pass, so a poll cut short by EINTR retries
                // with the remaining time. Running out of time or a poll timeout returns false.
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (*deadline - std::chrono::steady_clock::now()).count();
                if (left <= 0)
                    return false;
                pollfd waiting { fd, POLLIN, 0 };
                const int ready = ::poll (&waiting, 1, (int) left);
                if (ready < 0 && errno == EINTR)
                    continue;
                if (ready == 0)
                    return false;
            }
            // read returns 0 once the child has closed its end; that, or a read error other than
            // EINTR, ends with true.
            const auto n = ::read (fd, buffer, sizeof (buffer));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return true;
            report.append (buffer, (size_t) n);
        }
    }

    ChildOutcome runInChild (const std::function<std::string()>& body, bool withoutRootRights, std::optional<ChildLimits> limits)
    {
        int channel[2];
        if (::pipe (channel) != 0)
            return { false, "no pipe for the child" };

        const auto child = ::fork();
        if (child < 0)
        {
            ::close (channel[0]);
            ::close (channel[1]);
            return { false, "cannot start a child process" };
        }

        if (child == 0)
        {
            ::close (channel[0]);
            // The cap is set before the body runs, so the body's allocations count against it.
            if (limits.has_value())
                capMemory (limits->extraMemoryBytes);
            // Rights are dropped only when asked to and only when the effective user is root.
            if (withoutRootRights && ::geteuid() == 0 && ! dropRootRights())
                writeAllTo (channel[1], std::string (1, cannotDropMarker) + "cannot become an unprivileged user");
            else
                writeAllTo (channel[1], runBody (body));
            ::close (channel[1]);
            ::_exit (0); // no destructors or atexit handlers of the parent's objects in the child
        }

        ::close (channel[1]);
        // A deadline exists only when limits were given.
        std::optional<std::chrono::steady_clock::time_point> deadline;
        if (limits.has_value())
            deadline = std::chrono::steady_clock::now() + std::chrono::seconds (limits->deadlineSeconds);

        std::string report;
        const bool ended = readReport (channel[0], report, deadline);
        // Killing the child before waitpid keeps the parent from blocking on a child that hangs.
        if (! ended)
            ::kill (child, SIGKILL);
        ::close (channel[0]);

        int status = 0;
        ::waitpid (child, &status, 0);
        // A timeout still counts as ran, and keeps whatever part of the report arrived.
        if (! ended)
            return { true, report + " (still busy after " + std::to_string (limits->deadlineSeconds) + " s: it blocked or read without end, and was stopped)" };
        // The marker from a failed rights drop reports ran as false, with the marker stripped.
        if (! report.empty() && report[0] == cannotDropMarker)
            return { false, report.substr (1) };
        if (! WIFEXITED (status) || WEXITSTATUS (status) != 0)
            return { true, report + " (the child ended abnormally)" };
        return { true, report };
    }
} // namespace

// Drops rights, with no deadline and no memory cap.
ChildOutcome runWithoutRootRights (const std::function<std::string()>& body) { return runInChild (body, true, std::nullopt); }

// Applies the deadline and memory cap and keeps the current user.
ChildOutcome runWithLimits (const std::function<std::string()>& body, ChildLimits limits) { return runInChild (body, false, limits); }
} // namespace lumo::test
