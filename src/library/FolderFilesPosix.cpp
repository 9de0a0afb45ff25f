/*
 * Walks a folder tree with POSIX calls to gather .syx entries, and reads one file whole under a
 * size limit. The walk keeps a stack of folder paths and a set of (device, inode) pairs, so a
 * folder reached by two paths or through a link is listed once, and the results are sorted only at
 * the end. The reader opens without blocking, checks the opened descriptor with fstat, and grows
 * its buffer as the read goes, so the size finally accepted is the size actually read.
 */
#include "library/FolderFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumo::library
{
namespace
{
    bool hasSyxExtension (const char* name)
    {
        const auto length = std::strlen (name);
        // Only the last four bytes are compared, case ignored, so a name of exactly ".syx" also
        // counts.
        return length >= 4 && strncasecmp (name + length - 4, ".syx", 4) == 0;
    }

    juce::String systemError (int error) { return juce::String (std::strerror (error)); }
} // namespace

std::vector<juce::File> findSyxFiles (const juce::File& folder, const std::function<bool()>& shouldStop)
{
    std::vector<juce::File> found;
    std::set<std::pair<dev_t, ino_t>> visited;
    // Used as a stack, so the walk goes depth first; the order found does not matter because the
    // list is sorted at the end.
    std::vector<std::string> pending { folder.getFullPathName().toStdString() };

    while (! pending.empty() && ! (shouldStop && shouldStop()))
    {
        const auto path = std::move (pending.back());
        pending.pop_back();

        struct stat info;
        // stat follows links, so a link to a folder yields the target's identity and fails the
        // insert once that folder was listed; a starting path that is not a folder yields nothing.
        if (::stat (path.c_str(), &info) != 0 || ! S_ISDIR (info.st_mode) || ! visited.insert ({ info.st_dev, info.st_ino }).second)
            continue;

        DIR* dir = ::opendir (path.c_str());
        if (dir == nullptr)
            continue;
        while (auto* entry = ::readdir (dir))
        {
            const char* name = entry->d_name;
            if (std::strcmp (name, ".") == 0 || std::strcmp (name, "..") == 0)
                continue;
            const auto child = path + "/" + name;
            struct stat childInfo;
            // A child that stat cannot resolve, such as a link to nothing, falls through to the
            // name test and may still be returned.
            if (::stat (child.c_str(), &childInfo) == 0 && S_ISDIR (childInfo.st_mode))
                pending.push_back (child);
            else if (hasSyxExtension (name))
                found.emplace_back (juce::String::fromUTF8 (child.c_str()));
        }
        ::closedir (dir);
    }

    std::sort (found.begin(), found.end(), [] (const juce::File& a, const juce::File& b) {
        return a.getFullPathName() < b.getFullPathName();
    });
    return found;
}

FileContent readWholeFile (const juce::File& file, std::int64_t maximumSize)
{
    FileContent content;
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        // The status stays at its default, unreadable, with the system's reason attached.
        content.problem = systemError (errno);
        return content;
    }

    struct stat info;
    if (::fstat (fd, &info) != 0)
        content.problem = systemError (errno);
    else if (! S_ISREG (info.st_mode))
        content.status = FileContent::Status::notRegularFile;
    else if (info.st_size > maximumSize)
        content.status = FileContent::Status::tooLarge;
    else
    {
        // Read no more than the limit allows, even if the file grows while we read.
        content.bytes.resize ((size_t) info.st_size + 1);
        size_t total = 0;
        for (;;)
        {
            // The buffer starts one byte larger than fstat's size, so a file that grew fills it
            // and reaches the limit check, while an unchanged file ends with a zero-byte read.
            const auto n = ::read (fd, content.bytes.data() + total, content.bytes.size() - total);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
            {
                content.problem = systemError (errno);
                break;
            }
            if (n == 0)
            {
                content.bytes.resize (total);
                content.status = FileContent::Status::read;
                break;
            }
            total += (size_t) n;
            // With maximumSize 1000 and st_size 100, the buffer is 101; if 101 bytes arrive, 101
            // is not over 1000, so the buffer grows to min(202, 1001) = 202. A full buffer of 1001
            // bytes means tooLarge.
            if (total == content.bytes.size())
            {
                if ((std::int64_t) total > maximumSize)
                {
                    content.status = FileContent::Status::tooLarge;
                    break;
                }
                content.bytes.resize (std::min<size_t> (total * 2, (size_t) maximumSize + 1));
            }
        }
        // A read error or the size limit drops the partial bytes; after an error the status is
        // still unreadable.
        if (content.status != FileContent::Status::read)
            content.bytes.clear();
    }
    ::close (fd);
    return content;
}
} // namespace lumo::library
