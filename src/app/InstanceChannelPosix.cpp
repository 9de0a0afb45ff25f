#include "app/InstanceChannel.h"
#include "common/ProgramNames.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace lumo
{
namespace
{
    constexpr const char* folderName = programnames::folder;

    // A request is one short line; whoever connects gets this long to send it, and no more
    // than this is read.
    constexpr int requestWaitMs = 500;
    constexpr size_t requestLimit = 32;

    /** The folder exists (made now if need be), is a real folder rather than a link to one,
        belongs to this user and lets no one else in. */
    bool isPrivateFolder (const juce::File& folder)
    {
        const auto path = folder.getFullPathName();
        if (::mkdir (path.toRawUTF8(), 0700) != 0 && errno != EEXIST)
            return false;
        struct stat status {};
        return ::lstat (path.toRawUTF8(), &status) == 0 && S_ISDIR (status.st_mode) && status.st_uid == ::geteuid()
               && (status.st_mode & 077) == 0;
    }

    /** A socket address for the file, when its path fits one. */
    bool addressOf (const juce::File& file, sockaddr_un& address)
    {
        const auto path = file.getFullPathName().toStdString();
        address = {};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof (address.sun_path))
            return false;
        std::memcpy (address.sun_path, path.c_str(), path.size() + 1);
        return true;
    }

    /** A file descriptor closed when this goes. */
    struct Descriptor
    {
        explicit Descriptor (int d = -1) : fd (d) {}
        ~Descriptor()
        {
            if (fd >= 0)
                ::close (fd);
        }
        Descriptor (const Descriptor&) = delete;
        Descriptor& operator= (const Descriptor&) = delete;

        int release() { return std::exchange (fd, -1); }

        int fd;
    };
} // namespace

/** Accepts connections on the channel's socket and passes each front request to the message
    thread; a byte on the wake pipe ends it. */
class InstanceChannel::Listener final : private juce::Thread
{
public:
    Listener (int listeningSocket, std::shared_ptr<std::function<void()>> callback)
        : juce::Thread ("Instance channel"), socket (listeningSocket), onRequest (std::move (callback))
    {
    }

    ~Listener() override
    {
        if (wakeWrite >= 0)
        {
            const char byte = 0;
            [[maybe_unused]] const auto written = ::write (wakeWrite, &byte, 1);
        }
        stopThread (-1);
        for (int fd : { socket, wakeRead, wakeWrite })
            if (fd >= 0)
                ::close (fd);
    }

    bool begin()
    {
        int wake[2];
        if (::pipe2 (wake, O_CLOEXEC | O_NONBLOCK) != 0)
            return false;
        wakeRead = wake[0];
        wakeWrite = wake[1];
        return startThread();
    }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            pollfd watched[] = { { socket, POLLIN, 0 }, { wakeRead, POLLIN, 0 } };
            if (::poll (watched, 2, -1) < 0)
            {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (watched[1].revents != 0)
                return;
            if ((watched[0].revents & POLLIN) != 0)
                serveOne();
        }
    }

    void serveOne()
    {
        Descriptor client (::accept4 (socket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (client.fd < 0)
            return;

        // Whoever connected is this user's own process, but may say nothing, or anything.
        std::string request;
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) requestWaitMs;
        while (request.size() < requestLimit && request.find ('\n') == std::string::npos)
        {
            const auto now = juce::Time::getMillisecondCounter();
            if (now >= deadline)
                break;
            pollfd readable { client.fd, POLLIN, 0 };
            if (::poll (&readable, 1, (int) (deadline - now)) <= 0)
                break;
            char buffer[requestLimit];
            const auto received = ::recv (client.fd, buffer, requestLimit - request.size(), 0);
            if (received <= 0)
                break;
            request.append (buffer, (size_t) received);
        }

        if (request == frontRequest)
        {
            juce::MessageManager::callAsync ([callback = onRequest] {
                if (*callback)
                    (*callback)();
            });
        }
    }

    const int socket;
    int wakeRead = -1, wakeWrite = -1;
    std::shared_ptr<std::function<void()>> onRequest;
};

juce::File InstanceChannel::defaultFolder()
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    if (juce::File::isAbsolutePath (runtime))
        return juce::File (runtime).getChildFile (folderName);
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getChildFile (juce::String (folderName) + "-" + juce::String ((juce::int64) ::geteuid()));
}

InstanceChannel::InstanceChannel (juce::File f, std::function<void()> callback)
    : folder (std::move (f)), onAskedToFront (std::make_shared<std::function<void()>> (std::move (callback)))
{
}

InstanceChannel::~InstanceChannel()
{
    // Requests already passed on find no one to call.
    *onAskedToFront = nullptr;
    if (listener != nullptr)
    {
        listener.reset();
        // Gone before the lock is: once it is free, the socket there may be a newer instance's.
        ::unlink (getSocketFile().getFullPathName().toRawUTF8());
    }
    if (lockFile >= 0)
        ::close (lockFile);
}

InstanceChannel::Start InstanceChannel::start()
{
    jassert (lockFile < 0);
    if (! isPrivateFolder (folder))
        return Start::noChannel;

    const auto lockPath = folder.getChildFile ("instance.lock").getFullPathName();
    lockFile = ::open (lockPath.toRawUTF8(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lockFile < 0)
        return Start::noChannel;

    if (::flock (lockFile, LOCK_EX | LOCK_NB) != 0)
    {
        const bool heldElsewhere = errno == EWOULDBLOCK;
        ::close (lockFile);
        lockFile = -1;
        return heldElsewhere ? askRunningInstance() : Start::noChannel;
    }

    // Without a socket to listen on this is still the one instance; later starts only cannot
    // reach it, and say so.
    listen();
    return Start::firstInstance;
}

void InstanceChannel::listen()
{
    sockaddr_un address;
    if (! addressOf (getSocketFile(), address))
        return;
    // The lock is this instance's: a socket left by a run that ended without removing it (it
    // crashed) is nobody's any more.
    ::unlink (address.sun_path);

    Descriptor socket (::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.fd < 0 || ::bind (socket.fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0
        || ::chmod (address.sun_path, 0600) != 0 || ::listen (socket.fd, 8) != 0)
        return;

    auto started = std::make_unique<Listener> (socket.release(), onAskedToFront);
    if (started->begin())
        listener = std::move (started);
}

InstanceChannel::Start InstanceChannel::askRunningInstance() const
{
    sockaddr_un address;
    if (! addressOf (getSocketFile(), address))
        return Start::runningInstanceUnreachable;

    // Never waits: a running instance that is still starting, or too busy to accept, is only
    // not asked.
    Descriptor socket (::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.fd < 0 || ::connect (socket.fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0)
        return Start::runningInstanceUnreachable;

    const auto length = std::strlen (frontRequest);
    const auto sent = ::send (socket.fd, frontRequest, length, MSG_NOSIGNAL | MSG_DONTWAIT);
    return sent == (ssize_t) length ? Start::askedRunningInstance : Start::runningInstanceUnreachable;
}
} // namespace lumo
