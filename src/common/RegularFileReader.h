#pragma once

#include "common/Bytes.h"

#include <juce_core/juce_core.h>

#include <memory>

#include <sys/types.h>

namespace lumo
{
/** A file read whole, or why it was not. */
struct FileContent
{
    enum class Status
    {
        read,
        missing,
        /** Something else stands under the name: a folder, a named pipe, a device. */
        notAFile,
        /** Longer than the reader was allowed to take. */
        tooLong,
        unreadable
    };

    Status status = Status::unreadable;
    /** The whole file, when it was read. */
    Bytes bytes;
    /** For `notAFile`: what stands there, e.g. "a named pipe". */
    juce::String whatItIs;
};

/** Reads a file whose name came from outside (a file the user chose, a file in a folder the
    user chose) whole, when it is a regular file of at most `maximumSize` bytes. What stands
    under the name never blocks the reader and never makes it read without end: a named pipe
    or a device is turned away before a byte is read (and is never opened in a way that waits
    for a writer), and no more than `maximumSize` + 1 bytes are read whatever size the file
    claims. Symbolic links are followed: a link the user made to a file is as good as the file. */
FileContent readRegularFile (const juce::File& file, std::size_t maximumSize);

/** A file whose name came from outside, opened to be read piece by piece (a file too large
    to hold whole, or read as it is used), or why it was not. */
struct RegularFileStream
{
    enum class Status
    {
        opened,
        missing,
        /** Something else stands under the name: a folder, a named pipe, a device. */
        notAFile,
        unreadable
    };

    Status status = Status::unreadable;
    /** The open file, read from its start; set only when opened. */
    std::unique_ptr<juce::InputStream> stream;
    /** For `notAFile`: what stands there, e.g. "a named pipe". */
    juce::String whatItIs;
};

/** Opens a regular file for reading under the rule readRegularFile keeps: a named pipe or a
    device is turned away before it is opened in a way that could wait for a writer, and what
    was opened is looked at again, so that a swap in between is caught too. The stream reads
    the file's bytes as they are on the disk. */
RegularFileStream openRegularFile (const juce::File& file);

/** "a folder", "a named pipe", "a device", ...: what a file mode that is no regular file's
    stands for, in words the user knows. */
juce::String describeNonFile (mode_t mode);
} // namespace lumo
