#include "library/LibraryFile.h"

#include "library/LibrarySchema.h"

#include <unistd.h>

namespace lumo::library
{
namespace
{
    const char* const journalSuffixes[] = { "-wal", "-shm" };

    bool mayWrite (const juce::File& f) { return ::access (f.getFullPathName().toRawUTF8(), W_OK) == 0; }

    juce::File withSuffix (const juce::File& f, const char* suffix) { return juce::File (f.getFullPathName() + suffix); }

    LibraryOpening describe (LibraryOpening::State state, const juce::File& file, const juce::String& message,
                             const juce::String& readOnlyReason = {})
    {
        LibraryOpening opening;
        opening.state = state;
        opening.file = file;
        opening.message = message;
        opening.readOnlyReason = readOnlyReason;
        return opening;
    }

    /** An empty library in memory: the tables exist, so every read works and finds nothing. */
    OpenedLibraryFile unavailable (const juce::File& file, const juce::String& why)
    {
        OpenedLibraryFile result;
        result.opening = describe (LibraryOpening::State::unavailable, file,
                                   "The library could not be opened: " + why + "\nSounds are not recorded until this is put right.",
                                   "it could not be opened");
        try
        {
            result.db = sqlite::Database::inMemory();
            schema::bringUpToDate (result.db);
        }
        catch (const sqlite::Error&)
        {
            result.db.close();
        }
        return result;
    }

    /** A read-only connection; where even the write-ahead log's shared memory cannot be made,
        the file is read as unchanging. */
    sqlite::Database openReadOnly (const juce::File& file)
    {
        try
        {
            sqlite::Database db (file, sqlite::Database::Access::readOnly);
            db.queryInteger ("SELECT count(*) FROM sqlite_master");
            return db;
        }
        catch (const sqlite::Error& e)
        {
            if (! e.meansReadOnly())
                throw;
        }
        sqlite::Database db (file, sqlite::Database::Access::readOnlyImmutable);
        db.queryInteger ("SELECT count(*) FROM sqlite_master");
        return db;
    }

    /** Reads enough of the file to know it is a sound database of a version we can read. */
    std::int64_t checkedVersion (sqlite::Database& db)
    {
        const auto version = db.queryInteger ("PRAGMA user_version");
        auto check = db.prepare ("PRAGMA quick_check");
        if (! check.step() || check.text (0) != "ok")
            throw sqlite::Error (11 /* SQLITE_CORRUPT */, "the file is damaged");
        return version;
    }

    juce::File moveAside (const juce::File& file)
    {
        const auto stamp = juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H-%M-%S");
        auto target = file.getSiblingFile (file.getFileNameWithoutExtension() + " damaged " + stamp + file.getFileExtension());
        if (target.exists())
            target = target.getNonexistentSibling (true);

        if (! file.moveFileTo (target))
            return {};
        for (auto* suffix : journalSuffixes)
            if (withSuffix (file, suffix).exists())
                withSuffix (file, suffix).moveFileTo (withSuffix (target, suffix));
        return target;
    }

    OpenedLibraryFile openReadOnlyWithReason (const juce::File& file, const juce::String& message, const juce::String& reason)
    {
        OpenedLibraryFile result;
        result.db = openReadOnly (file);
        configureConnection (result.db, false);
        result.opening = describe (LibraryOpening::State::readOnly, file, message, reason);
        return result;
    }

    /** One attempt; throws sqlite::Error for a damaged file. */
    OpenedLibraryFile openExisting (const juce::File& file)
    {
        const auto folder = file.getParentDirectory();
        if (! mayWrite (folder) || (file.exists() && ! mayWrite (file)))
        {
            auto result = openReadOnlyWithReason (file,
                                                  "The library " + file.getFullPathName()
                                                      + " is on a location that cannot be written. It is shown read-only:"
                                                        " nothing can be added or changed.",
                                                  "its location cannot be written");
            checkedVersion (result.db);
            return result;
        }

        OpenedLibraryFile result;
        result.db = sqlite::Database (file, sqlite::Database::Access::readWriteCreate);
        const auto version = checkedVersion (result.db);

        if (version > schema::currentVersion)
        {
            result.db.close();
            return openReadOnlyWithReason (file,
                                           "The library " + file.getFullPathName()
                                               + " was written by a newer version of Lumo Manager. It is shown read-only:"
                                                 " nothing can be added or changed.",
                                           "it was written by a newer version of Lumo Manager");
        }

        configureConnection (result.db, true);
        schema::bringUpToDate (result.db);
        result.opening = describe (LibraryOpening::State::writable, file, {});
        return result;
    }
} // namespace

void configureConnection (sqlite::Database& db, bool writable)
{
    db.execute ("PRAGMA foreign_keys = ON; PRAGMA busy_timeout = 10000; PRAGMA temp_store = MEMORY;"
                " PRAGMA cache_size = -32000");
    if (writable)
        db.execute ("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = 8000");
}

OpenedLibraryFile openLibraryFile (const juce::File& file)
{
    const auto folder = file.getParentDirectory();
    if (! folder.isDirectory() && ! folder.createDirectory())
        return unavailable (file, folder.getFullPathName() + " cannot be made.");
    if (! file.exists() && ! mayWrite (folder))
        return unavailable (file, folder.getFullPathName() + " cannot be written, so no library can be made there.");

    try
    {
        return openExisting (file);
    }
    catch (const sqlite::Error& e)
    {
        if (! e.meansDamagedFile())
            return unavailable (file, juce::String (e.what()) + " (" + file.getFullPathName() + ")");
    }

    // Damaged, or not a database at all: keep it for the user, and start again.
    const auto movedTo = moveAside (file);
    if (movedTo == juce::File())
        return unavailable (file, file.getFullPathName() + " is damaged, and it could not be moved aside.");

    try
    {
        auto result = openExisting (file);
        result.opening.movedAside = movedTo;
        result.opening.message = "The library could not be opened: " + file.getFullPathName()
                                 + " is damaged or is not a library. It was moved aside as \"" + movedTo.getFileName()
                                 + "\", and a new, empty library was started.";
        return result;
    }
    catch (const sqlite::Error& e)
    {
        return unavailable (file, juce::String (e.what()) + " (" + file.getFullPathName() + ")");
    }
}

OpenedLibraryFile openLibraryForReading (const LibraryOpening& primary)
{
    if (primary.state == LibraryOpening::State::unavailable)
        return unavailable (primary.file, "see the first report");

    try
    {
        OpenedLibraryFile result;
        result.db = openReadOnly (primary.file);
        configureConnection (result.db, false);
        result.opening = primary;
        result.opening.message = {};
        return result;
    }
    catch (const sqlite::Error& e)
    {
        return unavailable (primary.file, e.what());
    }
}
} // namespace lumo::library
