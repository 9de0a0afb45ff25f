#include "common/SafeFileWriter.h"

#include "common/WindowsApi.h"
#include "common/WindowsPaths.h"

#include <vector>

namespace lumo
{
namespace
{
    using windows::Handle;

    constexpr DWORD shareEverything = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

    bool writeAll (HANDLE handle, const void* data, size_t size)
    {
        auto* bytes = static_cast<const char*> (data);
        while (size > 0)
        {
            DWORD written = 0;
            const auto chunk = (DWORD) juce::jmin (size, (size_t) (1u << 30));
            if (! WriteFile (handle, bytes, chunk, &written, nullptr) || written == 0)
                return false;
            bytes += written;
            size -= written;
        }
        return true;
    }

    bool readAll (HANDLE handle, std::vector<char>& content)
    {
        size_t done = 0;
        while (done < content.size())
        {
            DWORD got = 0;
            const auto chunk = (DWORD) juce::jmin (content.size() - done, (size_t) (1u << 30));
            if (! ReadFile (handle, content.data() + done, chunk, &got, nullptr) || got == 0)
                return false;
            done += got;
        }
        return true;
    }

    bool rewind (HANDLE handle)
    {
        LARGE_INTEGER start {};
        return SetFilePointerEx (handle, start, nullptr, FILE_BEGIN) != 0;
    }

    /** Replaces the whole content of the open file, and makes it durable. */
    bool overwrite (HANDLE handle, const void* data, size_t size)
    {
        return rewind (handle) && writeAll (handle, data, size) && SetEndOfFile (handle) && FlushFileBuffers (handle);
    }

    /** Creates a new file with a short random name beside the target. */
    Handle createTemporary (const juce::File& folder, juce::File& created)
    {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        juce::Random random;
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            juce::String name (".lumo-");
            for (int i = 0; i < 8; ++i)
                name << letters[random.nextInt ((int) sizeof (letters) - 1)];
            created = folder.getChildFile (name);
            Handle file (CreateFileW (windows::widePath (created).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
            if (file.isOpen() || GetLastError() != ERROR_FILE_EXISTS)
                return file;
        }
        return Handle();
    }

    /** For folders that let no new file be made: the new content goes over the old in the
        file itself; the old content, kept in memory, is put back if that fails. */
    SaveOutcome writeInPlace (HANDLE file, const void* data, size_t size)
    {
        LARGE_INTEGER oldSize {};
        if (! GetFileSizeEx (file, &oldSize))
            return SaveOutcome::notWritten;
        std::vector<char> old ((size_t) oldSize.QuadPart);
        const bool canRestore = rewind (file) && readAll (file, old);
        if (overwrite (file, data, size))
            return SaveOutcome::saved;
        if (canRestore && overwrite (file, old.data(), old.size()))
            return SaveOutcome::notWritten;
        return SaveOutcome::damaged;
    }
} // namespace

// Windows' counterpart of the rename over the old file is MoveFileExW with
// MOVEFILE_REPLACE_EXISTING, which replaces the file whole or not at all; MOVEFILE_WRITE_THROUGH
// returns only once the move is on the disk. Names that stand for devices in every folder
// (CON, NUL, COM1...) are refused before anything is opened, as Linux refuses device files.
// A reparse point under the name (a symbolic link, a junction) is never written through: with
// LinkAtName::replace the new file takes its place; otherwise the save is refused.
SaveOutcome writeFileSafely (const juce::File& target, const void* data, size_t size, LinkAtName link)
{
    if (windows::isReservedDeviceName (target.getFileName()))
        return SaveOutcome::notAFile;

    const auto path = windows::widePath (target);
    const auto folder = target.getParentDirectory();

    const auto attributes = GetFileAttributesW (path.c_str());
    bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (! exists)
    {
        // Which error a free name gives differs (Wine's is not always Windows'): what counts
        // is whether the folder is there.
        const auto folderAttributes = GetFileAttributesW (windows::widePath (folder).c_str());
        if (folderAttributes == INVALID_FILE_ATTRIBUTES || (folderAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            return SaveOutcome::couldNotOpen; // a folder on the way is missing or unreadable
    }
    if (exists && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
    {
        if (link == LinkAtName::follow)
            return SaveOutcome::couldNotOpen;
        exists = false; // the new file takes the link's place, as it would a free name's
    }
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return SaveOutcome::notAFile;

    // The file's own read-only flag decides whether it may be written, not the folder's. It is
    // looked at here, not left to the open: Wine lets its administrator open such a file.
    Handle current;
    if (exists)
    {
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
            return SaveOutcome::couldNotOpen;
        current.handle = CreateFileW (path.c_str(), GENERIC_READ | GENERIC_WRITE, shareEverything, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (! current.isOpen())
            return SaveOutcome::couldNotOpen;
        if (GetFileType (current.handle) != FILE_TYPE_DISK)
            return SaveOutcome::notAFile;
    }

    juce::File temporaryFile;
    Handle temporary = createTemporary (folder, temporaryFile);
    if (! temporary.isOpen())
    {
        const auto error = GetLastError();
        if (exists && error == ERROR_ACCESS_DENIED)
            return writeInPlace (current.handle, data, size);
        return exists ? SaveOutcome::notWritten : SaveOutcome::couldNotOpen;
    }
    const auto temporaryPath = windows::widePath (temporaryFile);

    auto discard = [&] (SaveOutcome outcome) {
        temporary.close();
        DeleteFileW (temporaryPath.c_str());
        return outcome;
    };

    if (! writeAll (temporary.handle, data, size) || ! FlushFileBuffers (temporary.handle))
        return discard (SaveOutcome::notWritten);
    if (! temporary.close())
        return discard (SaveOutcome::notWritten);

    if (exists)
    {
        // The replaced file's hidden and system flags carry over, as its mode does on Linux.
        const auto kept = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
        if (kept != 0)
            SetFileAttributesW (temporaryPath.c_str(), kept);
    }

    if (! MoveFileExW (temporaryPath.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    {
        const auto error = GetLastError();
        DeleteFileW (temporaryPath.c_str());
        if (exists && error == ERROR_ACCESS_DENIED)
            return writeInPlace (current.handle, data, size);
        return SaveOutcome::notWritten;
    }
    return SaveOutcome::saved;
}
} // namespace lumo
