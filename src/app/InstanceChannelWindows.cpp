#include "app/InstanceChannel.h"
#include "common/ProgramNames.h"

#include "common/WindowsApi.h"
#include "common/WindowsPaths.h"

#include <io.h>
#include <share.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

// Windows' counterpart of the lock file and the local socket: the lock is the instance file
// opened with no sharing at all (a second open fails while the first process lives, and the
// system closes it when the process ends, however it ends); the front request goes through a
// named pipe whose name is derived from the folder, so that every folder is a channel of its
// own as on Linux.
namespace lumo
{
namespace
{
    constexpr const char* folderName = programnames::folder;
    constexpr DWORD requestWaitMs = 500;
    constexpr DWORD requestLimit = 32;

    std::wstring pipeNameFor (const juce::File& folder)
    {
        const auto key = folder.getFullPathName().toLowerCase();
        return (L"\\\\.\\pipe\\lumo-manager-" + juce::String::toHexString (key.hashCode64())).toWideCharPointer();
    }
} // namespace

/** Waits for connections on the pipe and passes each front request to the message thread;
    the stop event ends it. */
class InstanceChannel::Listener final : private juce::Thread
{
public:
    Listener (std::wstring name, std::shared_ptr<std::function<void()>> callback)
        : juce::Thread ("Instance channel"), pipeName (std::move (name)), onRequest (std::move (callback))
    {
    }

    ~Listener() override
    {
        SetEvent (stop.handle);
        stopThread (-1);
    }

    bool begin()
    {
        stop.handle = CreateEventW (nullptr, TRUE, FALSE, nullptr);
        return stop.isOpen() && startThread();
    }

private:
    void run() override
    {
        windows::Handle connected (CreateEventW (nullptr, TRUE, FALSE, nullptr));
        while (! threadShouldExit() && connected.isOpen())
        {
            windows::Handle pipe (CreateNamedPipeW (pipeName.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED,
                                                    PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                                    PIPE_UNLIMITED_INSTANCES, 0, requestLimit, 0, nullptr));
            if (! pipe.isOpen())
                return;

            OVERLAPPED overlapped {};
            overlapped.hEvent = connected.handle;
            ResetEvent (connected.handle);
            bool clientThere = ConnectNamedPipe (pipe.handle, &overlapped) != 0 || GetLastError() == ERROR_PIPE_CONNECTED;
            if (! clientThere && GetLastError() == ERROR_IO_PENDING)
            {
                HANDLE events[] = { stop.handle, connected.handle };
                if (WaitForMultipleObjects (2, events, FALSE, INFINITE) != WAIT_OBJECT_0 + 1)
                {
                    CancelIo (pipe.handle);
                    return;
                }
                DWORD ignored = 0;
                clientThere = GetOverlappedResult (pipe.handle, &overlapped, &ignored, FALSE) != 0;
            }
            if (clientThere)
                serveOne (pipe.handle);
            DisconnectNamedPipe (pipe.handle);
        }
    }

    void serveOne (HANDLE pipe)
    {
        // Whoever connected may say nothing, or anything: it gets a short while and a few bytes.
        std::string request;
        windows::Handle readDone (CreateEventW (nullptr, TRUE, FALSE, nullptr));
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) requestWaitMs;
        while (readDone.isOpen() && request.size() < requestLimit && request.find ('\n') == std::string::npos)
        {
            const auto now = juce::Time::getMillisecondCounter();
            if (now >= deadline)
                break;
            char buffer[requestLimit];
            OVERLAPPED overlapped {};
            overlapped.hEvent = readDone.handle;
            ResetEvent (readDone.handle);
            DWORD received = 0;
            if (! ReadFile (pipe, buffer, requestLimit - (DWORD) request.size(), &received, &overlapped))
            {
                if (GetLastError() != ERROR_IO_PENDING || WaitForSingleObject (readDone.handle, deadline - now) != WAIT_OBJECT_0)
                {
                    CancelIo (pipe);
                    break;
                }
                if (! GetOverlappedResult (pipe, &overlapped, &received, FALSE))
                    break;
            }
            if (received == 0)
                break;
            request.append (buffer, received);
        }

        if (request == frontRequest)
        {
            juce::MessageManager::callAsync ([callback = onRequest] {
                if (*callback)
                    (*callback)();
            });
        }
    }

    const std::wstring pipeName;
    windows::Handle stop;
    std::shared_ptr<std::function<void()>> onRequest;
};

juce::File InstanceChannel::defaultFolder()
{
    // The temporary folder is the user's own on Windows (in the user's profile).
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (folderName);
}

InstanceChannel::InstanceChannel (juce::File f, std::function<void()> callback)
    : folder (std::move (f)), onAskedToFront (std::make_shared<std::function<void()>> (std::move (callback)))
{
}

InstanceChannel::~InstanceChannel()
{
    *onAskedToFront = nullptr;
    listener.reset();
    if (lockFile >= 0)
        _close (lockFile);
}

InstanceChannel::Start InstanceChannel::start()
{
    jassert (lockFile < 0);
    if (! folder.createDirectory() || ! folder.isDirectory() || folder.isSymbolicLink())
        return Start::noChannel;

    const auto lockPath = windows::widePath (folder.getChildFile ("instance.lock"));
    const int error = _wsopen_s (&lockFile, lockPath.c_str(), _O_RDWR | _O_CREAT | _O_NOINHERIT | _O_BINARY, _SH_DENYRW,
                                 _S_IREAD | _S_IWRITE);
    if (error != 0 || lockFile < 0)
    {
        lockFile = -1;
        return error == EACCES ? askRunningInstance() : Start::noChannel;
    }

    listen();
    return Start::firstInstance;
}

void InstanceChannel::listen()
{
    auto started = std::make_unique<Listener> (pipeNameFor (folder), onAskedToFront);
    if (started->begin())
        listener = std::move (started);
}

InstanceChannel::Start InstanceChannel::askRunningInstance() const
{
    // Never waits: a running instance that is still starting, or busy with another start's
    // request, is only not asked.
    windows::Handle pipe (CreateFileW (pipeNameFor (folder).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (! pipe.isOpen())
        return Start::runningInstanceUnreachable;
    const auto length = (DWORD) std::strlen (frontRequest);
    DWORD written = 0;
    return WriteFile (pipe.handle, frontRequest, length, &written, nullptr) && written == length
               ? Start::askedRunningInstance
               : Start::runningInstanceUnreachable;
}

} // namespace lumo
