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

    /** Why a name could not be reached, by the error that said so. */
    FileContent::Status unreachable (int error)
    {
        return error == ENOENT || error == ENOTDIR ? FileContent::Status::missing : FileContent::Status::unreadable;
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

namespace
{
    /** What opening a name for reading found: `read` when the file is open. */
    struct CheckedOpen
    {
        FileContent::Status status = FileContent::Status::unreadable;
        juce::String whatItIs;
    };

    /** Opens the name into `in` when a regular file stands there; `info` is then the open
        file's. */
    CheckedOpen openChecked (const juce::File& file, FileDescriptor& in, struct stat& info)
    {
        const auto* path = file.getFullPathName().toRawUTF8();

        // Looking first keeps devices from being opened at all (opening some has effects of
        // their own); looking again at what was opened covers a swap in between.
        if (::stat (path, &info) != 0)
            return { unreachable (errno), {} };
        if (! S_ISREG (info.st_mode))
            return { FileContent::Status::notAFile, describeNonFile (info.st_mode) };

        in.fd = ::open (path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (! in.isOpen())
            return { unreachable (errno), {} };
        if (::fstat (in.fd, &info) != 0)
            return { FileContent::Status::unreadable, {} };
        if (! S_ISREG (info.st_mode))
            return { FileContent::Status::notAFile, describeNonFile (info.st_mode) };
        return { FileContent::Status::read, {} };
    }

    /** Reads an open regular file from where it stands; its length is the one it had when it
        was opened. */
    class DescriptorInputStream final : public juce::InputStream
    {
    public:
        DescriptorInputStream (int descriptor, std::int64_t size) : file (descriptor), length (size) {}

        juce::int64 getTotalLength() override { return length; }
        bool isExhausted() override { return position >= length; }
        juce::int64 getPosition() override { return position; }

        int read (void* destination, int maxBytes) override
        {
            if (maxBytes <= 0)
                return 0;
            for (;;)
            {
                const auto got = ::read (file.fd, destination, (size_t) maxBytes);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    return 0;
                position += got;
                return (int) got;
            }
        }

        bool setPosition (juce::int64 newPosition) override
        {
            if (newPosition < 0 || ::lseek (file.fd, (off_t) newPosition, SEEK_SET) < 0)
                return false;
            position = newPosition;
            return true;
        }

    private:
        FileDescriptor file;
        const std::int64_t length;
        std::int64_t position = 0;
    };
} // namespace

RegularFileStream openRegularFile (const juce::File& file)
{
    RegularFileStream result;
    FileDescriptor in;
    struct stat info;
    const auto opening = openChecked (file, in, info);
    switch (opening.status)
    {
        case FileContent::Status::read:
            break;
        case FileContent::Status::missing:
            result.status = RegularFileStream::Status::missing;
            return result;
        case FileContent::Status::notAFile:
            result.status = RegularFileStream::Status::notAFile;
            result.whatItIs = opening.whatItIs;
            return result;
        case FileContent::Status::tooLong:
        case FileContent::Status::unreadable:
            result.status = RegularFileStream::Status::unreadable;
            return result;
    }

    result.status = RegularFileStream::Status::opened;
    result.stream = std::make_unique<DescriptorInputStream> (in.fd, (std::int64_t) juce::jmax ((off_t) 0, info.st_size));
    in.fd = -1; // the stream closes it
    return result;
}

FileContent readRegularFile (const juce::File& file, std::size_t maximumSize)
{
    FileDescriptor in;
    struct stat info;
    const auto opening = openChecked (file, in, info);
    if (opening.status != FileContent::Status::read)
        return failed (opening.status, opening.whatItIs);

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
