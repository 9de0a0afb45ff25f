/*
 * Windows counterparts of the folder walk and the whole-file read. The walk keeps a stack of
 * folders and a set of (volume serial, file index) pairs taken from an opened handle, so a folder
 * reached by two paths is listed once, and the found files are sorted by path at the end. Reading
 * is handed to readRegularFile, whose statuses are mapped onto this library's FileContent; the two
 * it has no counterpart for leave the status unreadable and set only a short reason.
 */
#include "library/FolderFiles.h"

#include "common/RegularFileReader.h"
#include "common/WindowsApi.h"
#include "common/WindowsPaths.h"

#include <algorithm>
#include <set>
#include <utility>

namespace lumo::library
{
namespace
{
    bool hasSyxExtension (const juce::String& name) { return name.endsWithIgnoreCase (".syx"); }

    /** The folder's identity (volume and file index), which two paths to one folder share. */
    bool folderIdentity (const juce::File& folder, std::pair<DWORD, std::uint64_t>& identity)
    {
        // Access 0 asks only for metadata, and FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW
        // open a folder; without FILE_FLAG_OPEN_REPARSE_POINT a link is followed, so it gets its
        // target's identity.
        windows::Handle handle (CreateFileW (windows::widePath (folder).c_str(), 0,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                             FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        BY_HANDLE_FILE_INFORMATION info;
        if (! handle.isOpen() || ! GetFileInformationByHandle (handle.handle, &info)
            || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            return false;
        // The 64-bit file index is rebuilt from its two halves; together with the volume serial it
        // tells one folder from another.
        identity = { info.dwVolumeSerialNumber, ((std::uint64_t) info.nFileIndexHigh << 32) | info.nFileIndexLow };
        return true;
    }
} // namespace

std::vector<juce::File> findSyxFiles (const juce::File& folder, const std::function<bool()>& shouldStop)
{
    std::vector<juce::File> found;
    std::set<std::pair<DWORD, std::uint64_t>> visited;
    std::vector<juce::File> pending { folder };

    while (! pending.empty() && ! (shouldStop && shouldStop()))
    {
        const auto current = std::move (pending.back());
        pending.pop_back();

        std::pair<DWORD, std::uint64_t> identity;
        // A path that cannot be opened, is not a folder, or was already visited is skipped before
        // it is listed.
        if (! folderIdentity (current, identity) || ! visited.insert (identity).second)
            continue;

        WIN32_FIND_DATAW entry;
        const auto pattern = windows::widePath (current) + L"\\*";
        // FindExInfoBasic leaves out the short 8.3 names, which this walk never uses.
        HANDLE search = FindFirstFileExW (pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
        if (search == INVALID_HANDLE_VALUE)
            continue;
        do
        {
            const juce::String name (entry.cFileName);
            if (name == "." || name == "..")
                continue;
            const auto child = current.getChildFile (name);
            // Any entry with the directory attribute, including a link to a folder, is pushed;
            // folderIdentity decides on the next pass whether it is entered.
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                pending.push_back (child);
            else if (hasSyxExtension (name))
                found.push_back (child);
        } while (FindNextFileW (search, &entry));
        FindClose (search);
    }

    std::sort (found.begin(), found.end(), [] (const juce::File& a, const juce::File& b) {
        return a.getFullPathName() < b.getFullPathName();
    });
    return found;
}

FileContent readWholeFile (const juce::File& file, std::int64_t maximumSize)
{
    // The shared reader keeps the same rules: no pipe or device is waited on, no more than
    // the limit is read.
    auto read = readRegularFile (file, (std::size_t) juce::jmax ((std::int64_t) 0, maximumSize));
    FileContent content;
    switch (read.status)
    {
        case lumo::FileContent::Status::read:
            content.status = FileContent::Status::read;
            content.bytes = std::move (read.bytes);
            break;
        case lumo::FileContent::Status::notAFile:
            content.status = FileContent::Status::notRegularFile;
            break;
        case lumo::FileContent::Status::tooLong:
            content.status = FileContent::Status::tooLarge;
            break;
        // Missing and unreadable keep the default status, unreadable, and set only the reason.
        case lumo::FileContent::Status::missing:
            content.problem = "No such file or directory";
            break;
        case lumo::FileContent::Status::unreadable:
            content.problem = "it could not be read";
            break;
    }
    return content;
}
} // namespace lumo::library
