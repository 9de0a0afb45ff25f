#include "common/SafeFileWriter.h"

#include <sys/stat.h>

namespace lumo
{
namespace
{
    bool isSpecialFile (const juce::File& f)
    {
        struct stat info;
        if (::stat (f.getFullPathName().toRawUTF8(), &info) != 0)
            return false;
        return ! S_ISREG (info.st_mode) && ! S_ISDIR (info.st_mode);
    }

    juce::Result writeAndFlush (juce::FileOutputStream& out, const void* data, size_t size)
    {
        if (out.failedToOpen())
            return out.getStatus().failed() ? out.getStatus() : juce::Result::fail ("cannot open");
        if (size > 0 && ! out.write (data, size))
            return out.getStatus().failed() ? out.getStatus() : juce::Result::fail ("write failed");
        out.flush(); // pushes the buffer out and syncs it to the disk
        return out.getStatus();
    }
} // namespace

juce::Result writeFileSafely (const juce::File& target, const void* data, size_t size)
{
    if (target.isDirectory())
        return juce::Result::fail ("the target is a folder");

    if (isSpecialFile (target))
    {
        juce::FileOutputStream out (target);
        return writeAndFlush (out, data, size);
    }

    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temp.getFile());
        auto result = writeAndFlush (out, data, size);
        if (result.failed())
            return result; // the temporary file is deleted with `temp`
    }

    // The stream does not notice a short write of its buffered bytes (write() returning less
    // than asked without an error, as on a disk that fills up), so check what arrived.
    if (temp.getFile().getSize() != (juce::int64) size)
        return juce::Result::fail ("the file could not be written completely");

    if (! temp.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot replace " + target.getFullPathName());
    return juce::Result::ok();
}
} // namespace lumo
