#include "common/SafeFileWriter.h"

#include "common/FileDescriptor.h"

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumo
{
namespace
{
    // As many hops as the system itself follows before it calls a chain of links a loop.
    constexpr int maximumLinkHops = 40;

    std::string folderOf (const std::string& path)
    {
        const auto slash = path.find_last_of ('/');
        if (slash == std::string::npos)
            return ".";
        return slash == 0 ? "/" : path.substr (0, slash);
    }

    /** The path of the file that `path` names once every symbolic link in its last component
        has been followed; the path itself when it is no link (or does not exist). Nothing when
        the links go round in a loop, or on further than the system would follow them. */
    std::optional<std::string> followLinks (std::string path)
    {
        for (int hop = 0; hop < maximumLinkHops; ++hop)
        {
            struct stat info;
            if (::lstat (path.c_str(), &info) != 0 || ! S_ISLNK (info.st_mode))
                return path;

            std::vector<char> buffer ((size_t) juce::jmax ((off_t) 255, info.st_size) + 1);
            ssize_t length;
            while ((length = ::readlink (path.c_str(), buffer.data(), buffer.size())) == (ssize_t) buffer.size())
                buffer.resize (buffer.size() * 2); // the link grew since lstat: never cut it short
            if (length < 0)
                return path;

            std::string link (buffer.data(), (size_t) length);
            path = (! link.empty() && link[0] == '/') ? link : folderOf (path) + "/" + link;
        }
        return std::nullopt;
    }

    bool writeAll (int fd, const void* data, size_t size, off_t offset)
    {
        auto* bytes = static_cast<const char*> (data);
        while (size > 0)
        {
            const auto written = ::pwrite (fd, bytes, size, offset);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            bytes += written;
            offset += written;
            size -= (size_t) written;
        }
        return true;
    }

    bool readAll (int fd, std::vector<char>& content)
    {
        size_t done = 0;
        while (done < content.size())
        {
            const auto got = ::pread (fd, content.data() + done, content.size() - done, (off_t) done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            done += (size_t) got;
        }
        return true;
    }

    /** Names short enough for any folder that holds the target, whatever the target's length. */
    std::string temporaryNameIn (const std::string& folder)
    {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        juce::Random random;
        std::string name = folder + "/.lumo-";
        for (int i = 0; i < 8; ++i)
            name += letters[random.nextInt ((int) sizeof (letters) - 1)];
        return name;
    }

    /** Creates a new file beside the target; errno tells why when it fails. */
    int createTemporary (const std::string& folder, std::string& name)
    {
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            name = temporaryNameIn (folder);
            // 0666 less the user's umask: a new file gets the mode any new file would get.
            const int fd = ::open (name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0 || errno != EEXIST)
                return fd;
        }
        return -1;
    }

    bool folderForbidsNewFiles (int error) { return error == EACCES || error == EPERM || error == EROFS; }

    /** Writes the new content over the old in the file itself, for folders that let no new
        file be made. The space is reserved first where the file system can, so a full disk
        stops the save before anything is changed; a failure later puts the old content back. */
    SaveOutcome writeInPlace (int fd, const std::string& path, const void* data, size_t size)
    {
        struct stat info;
        if (::fstat (fd, &info) != 0)
            return SaveOutcome::notWritten;
        const auto oldSize = (size_t) info.st_size;

        // The old content is read from the same file (never from whatever took its name since),
        // exactly as long as it is.
        std::vector<char> old (oldSize);
        FileDescriptor reader (::open (path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        struct stat readerInfo;
        const bool canRestore = reader.isOpen() && ::fstat (reader.fd, &readerInfo) == 0 && readerInfo.st_ino == info.st_ino
                                && readerInfo.st_dev == info.st_dev && readAll (reader.fd, old);

#if defined(__linux__)
        if (size > oldSize && ::fallocate (fd, FALLOC_FL_KEEP_SIZE, 0, (off_t) size) != 0
            && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
            return SaveOutcome::notWritten;
#endif

        if (writeAll (fd, data, size, 0) && ::ftruncate (fd, (off_t) size) == 0 && ::fsync (fd) == 0)
            return SaveOutcome::saved;

        if (canRestore && writeAll (fd, old.data(), old.size(), 0) && ::ftruncate (fd, (off_t) oldSize) == 0 && ::fsync (fd) == 0)
            return SaveOutcome::notWritten;
        return SaveOutcome::damaged;
    }
} // namespace

SaveOutcome writeFileSafely (const juce::File& target, const void* data, size_t size, LinkAtName link)
{
    auto path = target.getFullPathName().toStdString();
    if (link == LinkAtName::follow)
    {
        const auto followed = followLinks (path);
        if (! followed.has_value())
            return SaveOutcome::couldNotOpen;
        path = *followed;
    }
    const auto folder = folderOf (path);

    struct stat existing;
    bool exists = ::lstat (path.c_str(), &existing) == 0;
    if (! exists && errno != ENOENT)
        return SaveOutcome::couldNotOpen; // a folder on the way is missing, unreadable or a loop
    if (exists && S_ISLNK (existing.st_mode))
    {
        if (link == LinkAtName::follow)
            return SaveOutcome::couldNotOpen; // it became a link after it was followed
        exists = false; // the new file takes the link's place, as it would a free name's
    }
    if (exists && ! S_ISREG (existing.st_mode))
        return SaveOutcome::notAFile;

    // The file's own mode decides whether it may be written, not the folder's. Opened without
    // waiting and without following, so that a pipe or link put there meanwhile is seen for
    // what it is.
    FileDescriptor current;
    if (exists)
    {
        current.fd = ::open (path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
        if (! current.isOpen())
            return errno == ENXIO ? SaveOutcome::notAFile : SaveOutcome::couldNotOpen;
        if (::fstat (current.fd, &existing) != 0)
            return SaveOutcome::couldNotOpen;
        if (! S_ISREG (existing.st_mode))
            return SaveOutcome::notAFile;
        ::fcntl (current.fd, F_SETFL, ::fcntl (current.fd, F_GETFL) & ~O_NONBLOCK);
    }

    std::string temporaryName;
    FileDescriptor temporary (createTemporary (folder, temporaryName));
    if (! temporary.isOpen())
    {
        const int error = errno;
        if (exists && folderForbidsNewFiles (error))
            return writeInPlace (current.fd, path, data, size);
        return exists ? SaveOutcome::notWritten : SaveOutcome::couldNotOpen;
    }

    auto discard = [&] (SaveOutcome outcome) {
        temporary.close();
        ::unlink (temporaryName.c_str());
        return outcome;
    };

    if (! writeAll (temporary.fd, data, size, 0) || ::fsync (temporary.fd) != 0)
        return discard (SaveOutcome::notWritten);

    if (exists)
    {
        // Owner and group first: changing them may clear set-id bits that the mode restores.
        // Only root (or a member of the group) may hand the file on; otherwise it stays ours.
        if ((existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())
            && ::fchown (temporary.fd, existing.st_uid, existing.st_gid) != 0)
        {
        }
        ::fchmod (temporary.fd, existing.st_mode & 07777);
    }

    if (! temporary.close())
        return discard (SaveOutcome::notWritten);

    if (::rename (temporaryName.c_str(), path.c_str()) != 0)
    {
        const int error = errno;
        ::unlink (temporaryName.c_str());
        // A sticky folder may let us write the file but not replace it.
        if (exists && (error == EACCES || error == EPERM))
            return writeInPlace (current.fd, path, data, size);
        return SaveOutcome::notWritten;
    }

    // Make the rename itself durable.
    FileDescriptor folderDescriptor (::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderDescriptor.isOpen())
        ::fsync (folderDescriptor.fd);
    return SaveOutcome::saved;
}
} // namespace lumo
