#pragma once

#include "library/Sqlite.h"

#include <juce_core/juce_core.h>

namespace lumo::library
{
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
OpenedLibraryFile openLibraryFile (const juce::File& file);

/** A second connection to a library that openLibraryFile has already opened (for a thread that
    only reads): read-only, no repairs, no migrations. */
OpenedLibraryFile openLibraryForReading (const LibraryOpening& primary);

/** The pragmas every connection runs with: write-ahead log, foreign keys, a busy timeout. */
void configureConnection (sqlite::Database& db, bool writable);
} // namespace lumo::library
