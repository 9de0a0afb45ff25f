#pragma once

#include <juce_core/juce_core.h>

namespace lumo
{
/** How a save ended, so that the user can be told the truth. */
enum class SaveOutcome
{
    saved,
    /** The file could not be opened (or created) for writing: nothing was written. */
    couldNotOpen,
    /** Writing failed part way (a full disk, say): the file is as it was before the save. */
    notWritten,
    /** Writing in place failed, and the old content could not be put back either. */
    damaged,
    /** Something that is no file stands under the name (a folder, a named pipe, a device): it
        was left alone and nothing was written. */
    notAFile
};

/** What becomes of a symbolic link that stands under the target's own name. */
enum class LinkAtName
{
    /** It is followed: the file it names gets the content and the link stays (a user who
        chose a link chose what it points to). */
    follow,
    /** The link itself is replaced by the new file; what it pointed to is left alone (for
        names the program owns in a folder the user chose). */
    replace
};

/** Replaces the content of `target` with `size` bytes so that a failed save never costs the
    user the file they had.

    - The bytes go to a temporary file (short name, same folder), are synced to the disk, and
      only then is it renamed over the file with the system's rename, which either replaces
      the file whole or leaves it untouched. The replaced file's permission bits (and, where
      allowed, its owner and group) carry over.
    - A symbolic link is followed or replaced, as `link` says. A chain of links that never
      reaches a file (a loop) is not saved through: it fails to open and stays as it was.
    - A file that cannot be opened for writing is left alone: the folder may let us replace
      it, but its mode says no.
    - In a folder where no new file may be created, an existing writable file is written in
      place: the space is reserved first where the file system can, the old content is kept
      in memory and put back if writing fails.
    - Only regular files are written. A named pipe or a device under the name is refused
      without being opened for writing (a pipe nobody reads would hold the save for good, and
      a device keeps nothing the user could open again).
    Every failure removes the temporary file. */
SaveOutcome writeFileSafely (const juce::File& target, const void* data, size_t size, LinkAtName link = LinkAtName::follow);
} // namespace lumo
