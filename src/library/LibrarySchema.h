#pragma once

#include "library/Sqlite.h"

/** The library file's tables, by version. A new file is made with version 1's tables and
    brought forward by the same migrations as an old file, so every migration runs on every
    library the program ever makes. */
namespace lumo::library::schema
{
constexpr int currentVersion = 4;

/** Version 1: sounds (identity, body, category, first seen), their names and their sources. */
extern const char* const version1Tables;

/** Brings the database from its version (PRAGMA user_version; 0 for an empty file) to
    currentVersion in one transaction, which takes the write lock: call it only when the
    version is not current (it reads the version again once it holds the lock, so a file that
    another program brought forward meanwhile is left alone). Throws on failure, leaving the
    file as it was. */
void bringUpToDate (sqlite::Database& db);

/** As bringUpToDate, but only as far as `version`: for a test that needs a file as an older
    version of the program left it. */
void bringUpTo (sqlite::Database& db, int version);
} // namespace lumo::library::schema
