#pragma once

#include "library/Sqlite.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

namespace lumo::library
{
/** How long the library waits for another program that holds its lock (an import in the
    command line beside the window, say), and how often it tries again before it gives up. */
struct LockWaits
{
    /** One try: how long a connection waits for a lock before SQLite gives up. */
    int busyTimeoutMs = sqlite::Database::defaultBusyTimeoutMs;
    /** Tries of a write before it is reported as failed. */
    int writeAttempts = 3;
    /** Tries of an opening: a second program waits out a first one's migration. */
    int openingAttempts = 12;
    /** How long recorded patches that could not be written wait before the next try. */
    int recordRetryMs = 2000;
    /** Asked while waiting for a lock: true ends the wait (and the tries) at once, as failed.
        The command line gives up when the user presses Ctrl+C. */
    std::function<bool()> giveUp;
};

/** How a library file was opened, and what the user must be told about it (once). */
struct LibraryOpening
{
    enum class State
    {
        /** Open for reading and writing. */
        writable,
        /** Open for reading only: `readOnlyReason` says why; every write fails with it. */
        readOnly,
        /** No library could be opened or made: an empty one in memory stands in, read-only. */
        unavailable
    };

    State state = State::unavailable;
    juce::File file;
    /** For the user, shown once; empty when there is nothing to say. */
    juce::String message;
    /** Why nothing can be written, as the end of a sentence ("it was written by ..."). */
    juce::String readOnlyReason;
    /** Where a damaged file was moved; empty when none was. */
    juce::File movedAside;
    /** Whether every page was checked while opening: done when the file was not closed
        cleanly; otherwise checkLibraryFile does it in the background. */
    bool pagesChecked = false;
    LockWaits waits;

    bool isWritable() const noexcept { return state == State::writable; }
};

/** `library.sqlite` in $XDG_DATA_HOME/lumo-manager, or in ~/.local/share/lumo-manager when
    XDG_DATA_HOME is unset or not an absolute path; on Windows in %APPDATA%\Lumo Manager. */
juce::File defaultLibraryFile();

/** An open connection and how it came to be. */
struct OpenedLibraryFile
{
    sqlite::Database db;
    LibraryOpening opening;
};

/** Opens the library for the program: creates the file and its folder on first use; brings an
    older file forward; opens a newer one, or one on a read-only location, read-only; moves a
    damaged file (or one that is not a database) aside with the time in its name, with its
    journal files, and starts a new one. Never throws. */
OpenedLibraryFile openLibraryFile (const juce::File& file, const LockWaits& waits = {});

/** A second connection to a library that openLibraryFile has already opened (for a thread that
    only reads): read-only, no repairs, no migrations. */
OpenedLibraryFile openLibraryForReading (const LibraryOpening& primary);

/** The pragmas every connection runs with: write-ahead log, foreign keys. (The busy timeout
    is set as the connection opens.) */
void configureConnection (sqlite::Database& db, bool writable);

/** Checks every page of a library that was opened without that check, on a connection of its
    own that never waits for a writer. Returns what to tell the user, empty when the file is
    whole (or was checked while opening, or could not be read for another reason). A damaged
    file is marked so that the next opening checks it again and moves it aside. Returns early,
    with nothing to say, once `stop` is set. */
juce::String checkLibraryFile (const LibraryOpening& opening, const std::atomic<bool>& stop);
} // namespace lumo::library
