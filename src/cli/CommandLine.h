#pragma once

namespace lumo::cli
{
/** Whether the program was started with arguments, and so runs a command instead of opening
    its window. */
bool wantsCommandLine (int argc, char* argv[]);

/** Runs the command the arguments name, without a window or a display: only JUCE's message
    loop, on which the command works until it ends. Returns the exit status (or ends the
    process by the signal that interrupted the command). */
int runCommandLine (int argc, char* argv[]);
} // namespace lumo::cli
