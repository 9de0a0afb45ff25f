/*
 * POSIX versions of the terminal queries. isatty tells terminals apart, the TIOCGWINSZ ioctl gives
 * the width, with 80 as the fallback, and a zero-timeout poll keeps reading from ever blocking.
 */
#include "cli/Terminal.h"

#include <cerrno>

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace lumo::cli::terminal
{
bool standardInputIsTerminal() { return ::isatty (STDIN_FILENO) == 1; }
bool standardErrorIsTerminal() { return ::isatty (STDERR_FILENO) == 1; }

int columns (std::FILE* stream)
{
    winsize size {};
    if (::ioctl (::fileno (stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

InputRead readAvailableInput (char* buffer, std::size_t size, std::size_t& got)
{
    got = 0;
    pollfd input { STDIN_FILENO, POLLIN, 0 };
    // A zero timeout returns at once; a poll error is also treated as nothing yet.
    if (::poll (&input, 1, 0) <= 0)
        return InputRead::nothingYet;

    const auto n = ::read (STDIN_FILENO, buffer, size);
    // An interrupted or would-block read is tried again at the caller's next look. A read of zero
    // bytes means the input ended.
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return InputRead::nothingYet;
    if (n <= 0)
        return InputRead::ended;
    got = (std::size_t) n;
    return InputRead::read;
}
} // namespace lumo::cli::terminal
