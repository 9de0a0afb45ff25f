/*
 * Reads regular files on Windows, either whole into memory under a size cap or as a seekable
 * stream, and turns away folders, pipes, devices and reserved device names before any byte is
 * read. Both entry points go through openChecked. It opens the handle, checks what was opened and
 * reports the size the file system gives. readRegularFile then grows a buffer until end of file or
 * one byte past the cap, while openRegularFile hands the open handle to HandleInputStream. A
 * failure comes back as a status and, for something that is not a file, a short description of it.
 */
#include "common/RegularFileReader.h"

#include "common/WindowsApi.h"
#include "common/WindowsPaths.h"

#include <sys/stat.h>

namespace lumo
{
juce::String describeNonFile (mode_t mode)
{
    // Only the type bits under S_IFMT are compared, so permission bits never change the answer.
    if ((mode & S_IFMT) == S_IFDIR)
        return "a folder";
    if ((mode & S_IFMT) == S_IFIFO)
        return "a named pipe";
    if ((mode & S_IFMT) == S_IFCHR)
        return "a device";
    return "something that is not a file";
}

namespace
{
    using windows::Handle;

    FileContent::Status unreachable (DWORD error)
    {
        // Only these three errors mean nothing stands under the name; any other error, such as a
        // denied access, is reported as unreadable.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME
                   ? FileContent::Status::missing
                   : FileContent::Status::unreadable;
    }

    struct CheckedOpen
    {
        // Defaults to unreadable, so a result built without a status reports a failure.
        FileContent::Status status = FileContent::Status::unreadable;
        juce::String whatItIs;
    };

    /** Opens the name into `in` when a regular file stands there. A device name (CON, NUL,
        COM1...) is turned away by its name before anything is opened: opening one reads from
        the console or a serial port. Pipes and devices that get through by another path are
        told by the type of what was opened, before a byte is read. */
    CheckedOpen openChecked (const juce::File& file, Handle& in, std::int64_t& size)
    {
        if (windows::isReservedDeviceName (file.getFileName()))
            return { FileContent::Status::notAFile, "a device" };

        const auto path = windows::widePath (file);
        const auto attributes = GetFileAttributesW (path.c_str());
        // A folder is recognised from its attributes here, before any open is attempted.
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return { unreachable (GetLastError()), {} };
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return { FileContent::Status::notAFile, "a folder" };

        // Sharing read, write and delete lets other programs keep using the file while it is read,
        // so the size reported below is only a starting point.
        in.handle = CreateFileW (path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (! in.isOpen())
            return { unreachable (GetLastError()), {} };
        // Only disk files go on to be measured; a pipe or console that got past the name check is
        // refused here, before a byte is read.
        switch (GetFileType (in.handle))
        {
            case FILE_TYPE_DISK:
                break;
            case FILE_TYPE_PIPE:
                return { FileContent::Status::notAFile, "a named pipe" };
            case FILE_TYPE_CHAR:
                return { FileContent::Status::notAFile, "a device" };
            default:
                return { FileContent::Status::notAFile, "something that is not a file" };
        }
        BY_HANDLE_FILE_INFORMATION info;
        if (! GetFileInformationByHandle (in.handle, &info))
            return { FileContent::Status::unreadable, {} };
        // Checked again on the handle itself, since the name may have changed between the
        // attribute check and the open.
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return { FileContent::Status::notAFile, "a folder" };
        // Joins the two 32-bit halves: high 1 and low 16 give 4294967312.
        size = (std::int64_t) (((std::uint64_t) info.nFileSizeHigh << 32) | info.nFileSizeLow);
        return { FileContent::Status::read, {} };
    }

    /** Reads at most `size` bytes; the number read, or -1 on a failure. */
    std::int64_t readSome (HANDLE handle, void* destination, std::size_t size)
    {
        DWORD got = 0;
        // ReadFile takes a DWORD count, so a request is capped at 2^30 bytes; a larger one returns
        // a short read that callers loop over.
        const auto asked = (DWORD) juce::jmin (size, (std::size_t) (1u << 30));
        if (! ReadFile (handle, destination, asked, &got, nullptr))
            return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
        return (std::int64_t) got;
    }

    class HandleInputStream final : public juce::InputStream
    {
    public:
        HandleInputStream (HANDLE h, std::int64_t size) : file (h), length (size) {}

        juce::int64 getTotalLength() override { return length; }
        bool isExhausted() override { return position >= length; }
        juce::int64 getPosition() override { return position; }

        int read (void* destination, int maxBytes) override
        {
            if (maxBytes <= 0)
                return 0;
            const auto got = readSome (file.handle, destination, (std::size_t) maxBytes);
            // A failure and the end of the file both return 0 here, as InputStream::read expects
            // at its end.
            if (got <= 0)
                return 0;
            position += got;
            return (int) got;
        }

        bool setPosition (juce::int64 newPosition) override
        {
            LARGE_INTEGER distance;
            distance.QuadPart = newPosition;
            // The negative check runs first, so SetFilePointerEx is never called with a negative
            // position.
            if (newPosition < 0 || ! SetFilePointerEx (file.handle, distance, nullptr, FILE_BEGIN))
                return false;
            position = newPosition;
            return true;
        }

    private:
        Handle file;
        const std::int64_t length;
        std::int64_t position = 0;
    };
} // namespace

RegularFileStream openRegularFile (const juce::File& file)
{
    RegularFileStream result;
    Handle in;
    std::int64_t size = 0;
    const auto opening = openChecked (file, in, size);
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
        // openChecked never returns tooLong; it is grouped with unreadable so every status has a
        // case.
        case FileContent::Status::tooLong:
        case FileContent::Status::unreadable:
            result.status = RegularFileStream::Status::unreadable;
            return result;
    }
    result.status = RegularFileStream::Status::opened;
    // release() moves the handle out of `in` so the stream alone holds it.
    result.stream = std::make_unique<HandleInputStream> (in.release(), size);
    return result;
}

FileContent readRegularFile (const juce::File& file, std::size_t maximumSize)
{
    Handle in;
    std::int64_t size = 0;
    const auto opening = openChecked (file, in, size);
    if (opening.status != FileContent::Status::read)
    {
        FileContent failed;
        failed.status = opening.status;
        failed.whatItIs = opening.whatItIs;
        return failed;
    }

    // As on Linux: one byte more than allowed tells a file that is too long, and the size the
    // file system reports only sets where to start.
    const auto limit = maximumSize + 1;
    FileContent content;
    // Starts one byte past the reported size, kept within 1 to limit: a 100-byte file with a
    // maximum of 1000 gets 101 bytes, so the read that finds the end needs no resize.
    content.bytes.resize (juce::jlimit ((std::size_t) 1, limit, (std::size_t) juce::jmax ((std::int64_t) 0, size) + 1));
    std::size_t done = 0;
    for (;;)
    {
        if (done == content.bytes.size())
        {
            // A buffer full at limit means maximumSize + 1 bytes arrived, which is enough to call
            // the file too long.
            if (done == limit)
                break;
            // Doubles towards limit: a file reported as empty but holding 10 bytes grows the
            // buffer 1, 2, 4, 8, 16.
            content.bytes.resize (juce::jmin (limit, done * 2));
        }
        const auto got = readSome (in.handle, content.bytes.data() + done, content.bytes.size() - done);
        if (got < 0)
        {
            FileContent failed;
            failed.status = FileContent::Status::unreadable;
            return failed;
        }
        if (got == 0)
            break;
        done += (std::size_t) got;
    }

    // done is at most limit, so this holds only when exactly one byte more than allowed was read.
    if (done > maximumSize)
    {
        FileContent failed;
        failed.status = FileContent::Status::tooLong;
        return failed;
    }
    content.bytes.resize (done);
    content.status = FileContent::Status::read;
    return content;
}
} // namespace lumo
