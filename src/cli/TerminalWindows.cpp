/*
 * Windows versions of the terminal queries: whether standard input or standard error is a console,
 * how wide the console window is, and a read of standard input that returns at once when nothing
 * is waiting. A console counts as waiting only once Enter is queued, and a pipe only once it holds
 * bytes, so a caller polling between turns of the message loop is never blocked; any other input,
 * such as a redirected file, is read straight away.
 */
#include "cli/Terminal.h"

#include "common/WindowsApi.h"

#include <juce_core/juce_core.h>

#include <vector>

#include <io.h>

namespace lumo::cli::terminal
{
namespace
{
    // GetConsoleMode fails on a redirected file or a pipe, so only a real console passes; invalid
    // and null handles are turned away before the call.
    bool isConsole (HANDLE handle)
    {
        DWORD mode = 0;
        return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode (handle, &mode) != 0;
    }
} // namespace

bool standardInputIsTerminal() { return isConsole (GetStdHandle (STD_INPUT_HANDLE)); }
bool standardErrorIsTerminal() { return isConsole (GetStdHandle (STD_ERROR_HANDLE)); }

int columns (std::FILE* stream)
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    // The C stream is mapped to its system handle; when the stream is not a console, the query
    // fails and the width falls back to 80.
    const auto handle = reinterpret_cast<HANDLE> (_get_osfhandle (_fileno (stream)));
    if (GetConsoleScreenBufferInfo (handle, &info))
    {
        // The visible window sets the width, not the buffer: Left 0 and Right 119 give 120
        // columns.
        const int width = info.srWindow.Right - info.srWindow.Left + 1;
        if (width > 0)
            return width;
    }
    return 80;
}

InputRead readAvailableInput (char* buffer, std::size_t size, std::size_t& got)
{
    got = 0;
    const auto input = GetStdHandle (STD_INPUT_HANDLE);
    if (input == INVALID_HANDLE_VALUE || input == nullptr)
        return InputRead::ended;

    if (isConsole (input))
    {
        // A console in line mode hands out a line only once Enter was pressed, and reading
        // waits until then: read only when an Enter is among the waiting key presses.
        DWORD waiting = 0;
        if (! GetNumberOfConsoleInputEvents (input, &waiting) || waiting == 0)
            return InputRead::nothingYet;
        std::vector<INPUT_RECORD> events (waiting);
        DWORD peeked = 0;
        // Peeking leaves the key events in the queue, so the ReadFile below still receives the
        // whole line.
        if (! PeekConsoleInputW (input, events.data(), waiting, &peeked))
            return InputRead::ended;
        bool enterPressed = false;
        for (DWORD i = 0; i < peeked; ++i)
            enterPressed = enterPressed
                           || (events[i].EventType == KEY_EVENT && events[i].Event.KeyEvent.bKeyDown
                               && events[i].Event.KeyEvent.wVirtualKeyCode == VK_RETURN);
        if (! enterPressed)
            return InputRead::nothingYet;
    }
    else if (GetFileType (input) == FILE_TYPE_PIPE)
    {
        DWORD available = 0;
        if (! PeekNamedPipe (input, nullptr, 0, nullptr, &available, nullptr))
            return InputRead::ended; // the writer went away
        if (available == 0)
            return InputRead::nothingYet;
    }

    DWORD read = 0;
    // Each call reads at most 64 KiB, so the size fits the DWORD that ReadFile takes; a failed
    // read or a read of zero bytes counts as the end of the input.
    if (! ReadFile (input, buffer, (DWORD) juce::jmin (size, (std::size_t) 65536), &read, nullptr) || read == 0)
        return InputRead::ended;
    got = read;
    return InputRead::read;
}
} // namespace lumo::cli::terminal
