#pragma once

#include "common/Bytes.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/** Finding and reading the files of a folder tree that the user points the library at. */
namespace lumo::library
{
/** Every entry named "*.syx" in any letter case, in the folder and every folder below it,
    sorted by path. Links to folders are followed, but no folder is entered twice, so a link
    that leads back up the tree ends nothing and repeats nothing. Entries of any type are
    returned (reading decides what to do with a pipe); folders that cannot be listed are
    passed over. Stops early, with what it has, when `shouldStop` says so. */
std::vector<juce::File> findSyxFiles (const juce::File& folder, const std::function<bool()>& shouldStop);

struct FileContent
{
    enum class Status
    {
        read,
        notRegularFile,
        tooLarge,
        unreadable
    };

    Status status = Status::unreadable;
    Bytes bytes;
    /** For unreadable: the system's reason. */
    juce::String problem;
};

/** Reads a regular file of at most `maximumSize` bytes. Never waits on a pipe or a device:
    the file is opened without blocking and refused unless it is a regular file. */
FileContent readWholeFile (const juce::File& file, std::int64_t maximumSize);
} // namespace lumo::library
