#pragma once

#include <cstddef>
#include <cstdio>

/** What the command line needs to know of the terminal it runs in, done each system's way
    (TerminalPosix.cpp, TerminalWindows.cpp). */
namespace lumo::cli::terminal
{
/** Whether standard input, or standard error, is a terminal (a console on Windows) rather
    than a file or a pipe. */
bool standardInputIsTerminal();
bool standardErrorIsTerminal();

/** The width of the terminal the stream writes to; 80 when it is none or cannot say. */
int columns (std::FILE* stream);

enum class InputRead
{
    /** No whole answer yet: nothing was taken. */
    nothingYet,
    /** `got` bytes were read into the buffer. */
    read,
    /** The input ended or failed. */
    ended
};

/** Reads what standard input holds now, never waiting for more. */
InputRead readAvailableInput (char* buffer, std::size_t size, std::size_t& got);
} // namespace lumo::cli::terminal
