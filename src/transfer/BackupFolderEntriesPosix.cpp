/*
 * Implements the backup folder's disk operations with POSIX calls. lstat examines links themselves
 * instead of following them, so a dangling link is still seen. moveInto renames files and absolute
 * links directly, but remakes relative links one level deeper. makeFolderForEarlierFiles lets
 * mkdir's EEXIST failure steer it to the next free numbered name.
 */
#include "transfer/BackupFolderEntries.h"

#include "common/RegularFileReader.h"
#include "transfer/BackupFolder.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace lumo::backupfolder
{
juce::String whatStandsAt (const juce::File& file)
{
    struct stat info;
    if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return "something that is not a file";
    return describeNonFile (info.st_mode);
}

bool isFileOrLink (const juce::File& file)
{
    struct stat info;
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && (S_ISREG (info.st_mode) || S_ISLNK (info.st_mode));
}

bool moveInto (const juce::File& subfolder, const juce::File& item)
{
    const auto from = item.getFullPathName();
    const auto to = subfolder.getChildFile (item.getFileName()).getFullPathName();
    const auto target = linkTarget (item);
    // Plain files and links with absolute targets keep their meaning when renamed. A relative
    // target would resolve from the subfolder instead.
    if (target.isEmpty() || target.startsWithChar ('/'))
        return ::rename (from.toRawUTF8(), to.toRawUTF8()) == 0;

    // A relative target is rewritten from one folder deeper, e.g. "patches/A.syx" becomes
    // "../patches/A.syx". The new link is made before the old one is removed.
    if (::symlink (("../" + target).toRawUTF8(), to.toRawUTF8()) != 0)
        return false;
    if (::unlink (from.toRawUTF8()) == 0)
        return true;
    ::unlink (to.toRawUTF8());
    return false;
}

std::optional<juce::File> makeFolderForEarlierFiles (const juce::File& folder)
{
    for (int number = 1; number < 1000; ++number)
    {
        const auto candidate = folder.getChildFile (number == 1 ? juce::String ("Earlier backup") : "Earlier backup " + juce::String (number));
        // mkdir fails with EEXIST when anything stands under the name, a dangling link included,
        // so the loop moves on to the next number. Any other error ends the search.
        if (::mkdir (candidate.getFullPathName().toRawUTF8(), 0777) == 0)
            return candidate;
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

bool somethingStandsAt (const juce::File& file)
{
    struct stat info;
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
}

// rmdir only succeeds on an empty folder, so a folder that still holds files is left in place.
void removeEmptyFolder (const juce::File& folder) { ::rmdir (folder.getFullPathName().toRawUTF8()); }
} // namespace lumo::backupfolder
