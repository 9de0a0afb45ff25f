#pragma once

// Windows only: the Windows headers without their min and max macros, and an owned handle.
#ifndef NOMINMAX
 #define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
 #define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <utility>

namespace lumo::windows
{
/** A handle closed when this goes. */
struct Handle
{
    explicit Handle (HANDLE h = INVALID_HANDLE_VALUE) : handle (h) {}
    ~Handle() { close(); }
    Handle (const Handle&) = delete;
    Handle& operator= (const Handle&) = delete;
    Handle (Handle&& other) noexcept : handle (other.release()) {}

    bool isOpen() const noexcept { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }
    HANDLE release() noexcept { return std::exchange (handle, INVALID_HANDLE_VALUE); }

    /** Closes now and says whether the close went well. */
    bool close()
    {
        const bool ok = ! isOpen() || CloseHandle (handle) != 0;
        handle = INVALID_HANDLE_VALUE;
        return ok;
    }

    HANDLE handle;
};
} // namespace lumo::windows
