/*
 * Implements the backup folder's disk operations with Win32 calls on wide paths, using file
 * attributes instead of lstat. A link is recognised by the reparse-point attribute, which also
 * covers directory links. Items are moved as they stand with MoveFileExW. Earlier-backup folders
 * are numbered by retrying CreateDirectoryW until it fails for a reason other than an existing
 * name.
 */
#include "transfer/BackupFolderEntries.h"

#include "common/WindowsApi.h"
#include "common/WindowsPaths.h"

namespace lumo::backupfolder
{
namespace
{
    DWORD attributesOf (const juce::File& file) { return GetFileAttributesW (windows::widePath (file).c_str()); }
} // namespace

juce::String whatStandsAt (const juce::File& file)
{
    // Reserved device names are checked by name first, before any attribute lookup on them.
    if (windows::isReservedDeviceName (file.getFileName()))
        return "a device";
    const auto attributes = attributesOf (file);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return "a folder";
    return "something that is not a file";
}

bool isFileOrLink (const juce::File& file)
{
    const auto attributes = attributesOf (file);
    // A directory carrying the reparse-point attribute counts as a link, so it is moved aside
    // rather than left like a real folder.
    return attributes != INVALID_FILE_ATTRIBUTES
           && ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0);
}

bool somethingStandsAt (const juce::File& file) { return attributesOf (file) != INVALID_FILE_ATTRIBUTES; }

// A link moves as it is: Windows' links name their targets from where they were made, and
// making links needs a right that users seldom have.
bool moveInto (const juce::File& subfolder, const juce::File& item)
{
    // MOVEFILE_WRITE_THROUGH makes the call return only after the move has been flushed to disk.
    return MoveFileExW (windows::widePath (item).c_str(), windows::widePath (subfolder.getChildFile (item.getFileName())).c_str(),
                        MOVEFILE_WRITE_THROUGH)
           != 0;
}

std::optional<juce::File> makeFolderForEarlierFiles (const juce::File& folder)
{
    for (int number = 1; number < 1000; ++number)
    {
        const auto candidate = folder.getChildFile (number == 1 ? juce::String ("Earlier backup") : "Earlier backup " + juce::String (number));
        if (CreateDirectoryW (windows::widePath (candidate).c_str(), nullptr))
            return candidate;
        // Only a name that already exists leads to the next number. Any other failure gives up at
        // once.
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return std::nullopt;
    }
    return std::nullopt;
}

// RemoveDirectoryW fails on a folder that is not empty, which leaves it in place.
void removeEmptyFolder (const juce::File& folder) { RemoveDirectoryW (windows::widePath (folder).c_str()); }
} // namespace lumo::backupfolder
