#include "common/RegularFileReader.h"

#include "common/FileDescriptor.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

namespace lumo
{
namespace
{
    FileContent failed (FileContent::Status status, juce::String whatItIs = {})
    {
        FileContent content;
        content.status = status;
        content.whatItIs = std::move (whatItIs);
        return content;
    }

    FileContent failedToReach (int error)
    {
        return failed (error == ENOENT || error == ENOTDIR ? FileContent::Status::missing : FileContent::Status::unreadable);
    }
} // namespace

juce::String describeNonFile (mode_t mode)
{
    if (S_ISDIR (mode))
        return "a folder";
    if (S_ISFIFO (mode))
        return "a named pipe";
    if (S_ISCHR (mode) || S_ISBLK (mode))
        return "a device";
    if (S_ISSOCK (mode))
        return "a socket";
    return "something that is not a file";
}

FileContent readRegularFile (const juce::File& file, std::size_t maximumSize)
{
    const auto* path = file.getFullPathName().toRawUTF8();

    // Looking first keeps devices from being opened at all (opening some has effects of its
    // own); looking again at what was opened covers a swap in between.
    struct stat info;
    if (::stat (path, &info) != 0)
        return failedToReach (errno);
    if (! S_ISREG (info.st_mode))
        return failed (FileContent::Status::notAFile, describeNonFile (info.st_mode));

    FileDescriptor in (::open (path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (! in.isOpen())
        return failedToReach (errno);
    if (::fstat (in.fd, &info) != 0)
        return failed (FileContent::Status::unreadable);
    if (! S_ISREG (info.st_mode))
        return failed (FileContent::Status::notAFile, describeNonFile (info.st_mode));

    // One byte more than allowed tells a file that is too long; the size the file system
    // reports only sets where to start.
    const auto limit = maximumSize + 1;
    FileContent content;
    content.bytes.resize (juce::jlimit ((std::size_t) 1, limit, (std::size_t) juce::jmax ((off_t) 0, info.st_size) + 1));
    std::size_t done = 0;
    for (;;)
    {
        if (done == content.bytes.size())
        {
            if (done == limit)
                break;
            content.bytes.resize (juce::jmin (limit, done * 2));
        }
        const auto got = ::read (in.fd, content.bytes.data() + done, content.bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failed (FileContent::Status::unreadable);
        if (got == 0)
            break;
        done += (std::size_t) got;
    }

    if (done > maximumSize)
        return failed (FileContent::Status::tooLong);
    content.bytes.resize (done);
    content.status = FileContent::Status::read;
    return content;
}
} // namespace lumo
