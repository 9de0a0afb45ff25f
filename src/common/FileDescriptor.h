#pragma once

#include <unistd.h>

namespace lumo
{
/** An open file descriptor that is closed when it goes. */
struct FileDescriptor
{
    explicit FileDescriptor (int f = -1) : fd (f) {}
    ~FileDescriptor() { close(); }
    FileDescriptor (const FileDescriptor&) = delete;
    FileDescriptor& operator= (const FileDescriptor&) = delete;

    bool isOpen() const noexcept { return fd >= 0; }

    /** Closes now and says whether the close went well (a late write error shows here). */
    bool close()
    {
        const bool ok = fd < 0 || ::close (fd) == 0;
        fd = -1;
        return ok;
    }

    int fd;
};
} // namespace lumo
