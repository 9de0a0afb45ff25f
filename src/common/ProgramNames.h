#pragma once

// The names the program goes by, for the window and the command line alike (neither reaches
// into the other for them).

namespace lumo::programnames
{
/** The window's title, the desktop's name for the program. */
constexpr const char* application = "Lumo Manager";
/** The command a user types, and what the command line's messages and help call it. */
constexpr const char* command = "lumo-manager";
/** The folder the program's files live in, under the user's data, configuration and runtime
    folders on Linux (XDG), and the instance channel's on Windows. */
constexpr const char* folder = "lumo-manager";
/** As JUCE's configuration gives it to the whole build. */
constexpr const char* version = JUCE_APPLICATION_VERSION_STRING;
} // namespace lumo::programnames
