/*
 * Runs a test body in a forked child, dropping root rights there first when the process runs as
 * root, and collects the body's report through a pipe. The parent reads until end of file, then
 * reaps the child. It then turns the marker byte or the exit status into the outcome.
 */
#include "support/UnprivilegedChild.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lumo::test
{
namespace
{
    // A leading marker byte tells the parent that the child could not drop its rights, not that
    // the body failed.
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

    // Groups are cleared before the group id and the group id is set before the user id, since
    // after setuid the process may no longer change them. The geteuid check confirms that the
    // change took hold.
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
} // namespace

ChildOutcome runWithoutRootRights (const std::function<std::string()>& body)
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
        if (::geteuid() == 0 && ! dropRootRights())
            writeAllTo (channel[1], std::string (1, cannotDropMarker) + "cannot become an unprivileged user");
        else
            writeAllTo (channel[1], body());
        ::close (channel[1]);
        ::_exit (0); // no destructors or atexit handlers of the parent's objects in the child
    }

    ::close (channel[1]);
    std::string report;
    char buffer[512];
    for (;;)
    {
        const auto n = ::read (channel[0], buffer, sizeof (buffer));
        if (n <= 0)
            break;
        report.append (buffer, (size_t) n);
    }
    ::close (channel[0]);

    int status = 0;
    ::waitpid (child, &status, 0);
    // The marker is checked before the exit status, so a failed drop reports ran as false.
    if (! report.empty() && report[0] == cannotDropMarker)
        return { false, report.substr (1) };
    if (! WIFEXITED (status) || WEXITSTATUS (status) != 0)
        return { true, report + " (the child ended abnormally)" };
    return { true, report };
}
} // namespace lumo::test
