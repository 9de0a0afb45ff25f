#include "library/LibraryFile.h"

#include "library/LibrarySchema.h"

#include <sqlite3.h>

#include <unistd.h>

namespace lumo::library
{
namespace
{
    const char* const journalSuffixes[] = { "-wal", "-shm" };
    /** Left beside a library in which a check found damage: the next opening checks it again. */
    const char* const checkMarkSuffix = "-check";

    bool mayWrite (const juce::File& f) { return ::access (f.getFullPathName().toRawUTF8(), W_OK) == 0; }

    juce::File withSuffix (const juce::File& f, const char* suffix) { return juce::File (f.getFullPathName() + suffix); }

    /** SQLite removes the write-ahead log when the last connection closes; a log that holds
        something means a program did not close the file (killed, or a power cut), or one has it
        open now. */
    bool logLeftBehind (const juce::File& file) { return withSuffix (file, "-wal").getSize() > 0; }

    bool notClosedCleanly (const juce::File& file)
    {
        return logLeftBehind (file) || withSuffix (file, checkMarkSuffix).existsAsFile();
    }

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

    struct ReadOnlyConnection
    {
        sqlite::Database db;
        /** The write-ahead log held changes that could not be read. */
        bool logUnread = false;
    };

    /** A connection that waits for locks as `waits` says, set before anything is read. */
    sqlite::Database connect (const juce::File& file, sqlite::Database::Access access, const LockWaits& waits)
    {
        sqlite::Database db (file, access, waits.busyTimeoutMs);
        if (waits.giveUp)
            db.waitForLocks (waits.busyTimeoutMs, waits.giveUp);
        return db;
    }

    ReadOnlyConnection tryReadOnly (const juce::File& file, sqlite::Database::Access access, const LockWaits& waits)
    {
        ReadOnlyConnection c { connect (file, access, waits) };
        c.db.queryInteger ("SELECT count(*) FROM sqlite_master");
        return c;
    }

    /** A read-only connection that sees every committed change. Where the write-ahead log's
        shared memory cannot be written (a read-only folder), the log is read into private
        memory; after a crash that is also the only way to read what the log holds. Only where
        no log can be read at all is the file read alone, and then `logUnread` says whether
        that missed anything. */
    ReadOnlyConnection openReadOnly (const juce::File& file, const LockWaits& waits)
    {
        using Access = sqlite::Database::Access;
        for (auto access : { Access::readOnly, Access::readOnlyPrivateLogIndex })
        {
            try
            {
                return tryReadOnly (file, access, waits);
            }
            catch (const sqlite::Error& e)
            {
                if (! e.meansReadOnly())
                    throw;
            }
        }
        auto c = tryReadOnly (file, Access::readOnlyImmutable, waits);
        c.logUnread = logLeftBehind (file);
        return c;
    }

    /** Reads enough of the file to know it is a sound database of a version we can read;
        with `checkPages`, checks every page too. */
    std::int64_t checkedVersion (sqlite::Database& db, bool checkPages)
    {
        const auto version = db.queryInteger ("PRAGMA user_version");
        // The whole schema, which every statement needs: a few pages, read at every opening.
        db.queryInteger ("SELECT count(*) FROM sqlite_master");
        if (checkPages)
        {
            auto check = db.prepare ("PRAGMA quick_check");
            if (! check.step() || check.text (0) != "ok")
                throw sqlite::Error (11 /* SQLITE_CORRUPT */, "the file is damaged");
        }
        return version;
    }

    /** Every statement on the search index reads its settings first: where those are damaged,
        no library can be used, and the file is better moved aside now than later. */
    void checkSearchIndex (sqlite::Database& db) { db.queryInteger ("SELECT count(*) FROM name_words WHERE rowid = 0"); }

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
        withSuffix (file, checkMarkSuffix).deleteFile();
        return target;
    }

    OpenedLibraryFile openReadOnlyWithReason (const juce::File& file, const LockWaits& waits, const juce::String& message,
                                              const juce::String& reason)
    {
        auto connection = openReadOnly (file, waits);
        OpenedLibraryFile result;
        result.db = std::move (connection.db);
        configureConnection (result.db, false);
        result.opening = describe (LibraryOpening::State::readOnly, file, message, reason);
        if (connection.logUnread)
            result.opening.message << "\nIts newest changes could not be read (a program that was writing it did not"
                                      " close it, and its folder cannot be written): some sounds may be missing.";
        result.opening.waits = waits;
        return result;
    }

    /** One attempt; throws sqlite::Error for a damaged file, or a busy one. Takes the write
        lock only when the file must be made or brought forward. */
    OpenedLibraryFile openExisting (const juce::File& file, const LockWaits& waits)
    {
        const bool checkPages = notClosedCleanly (file);
        const auto folder = file.getParentDirectory();
        if (! mayWrite (folder) || (file.exists() && ! mayWrite (file)))
        {
            auto result = openReadOnlyWithReason (file, waits,
                                                  "The library " + file.getFullPathName()
                                                      + " is on a location that cannot be written. It is shown read-only:"
                                                        " nothing can be added or changed.",
                                                  "its location cannot be written");
            if (checkedVersion (result.db, checkPages) == schema::currentVersion)
                checkSearchIndex (result.db);
            result.opening.pagesChecked = checkPages;
            return result;
        }

        OpenedLibraryFile result;
        result.db = connect (file, sqlite::Database::Access::readWriteCreate, waits);
        const auto version = checkedVersion (result.db, checkPages);

        if (version > schema::currentVersion)
        {
            result.db.close();
            auto readOnly = openReadOnlyWithReason (file, waits,
                                                    "The library " + file.getFullPathName()
                                                        + " was written by a newer version of Lumo Manager. It is shown read-only:"
                                                          " nothing can be added or changed.",
                                                    "it was written by a newer version of Lumo Manager");
            readOnly.opening.pagesChecked = checkPages;
            return readOnly;
        }

        configureConnection (result.db, true);
        if (version != schema::currentVersion)
            schema::bringUpToDate (result.db);
        checkSearchIndex (result.db);
        result.opening = describe (LibraryOpening::State::writable, file, {});
        result.opening.pagesChecked = checkPages;
        result.opening.waits = waits;
        if (checkPages)
            withSuffix (file, checkMarkSuffix).deleteFile();
        return result;
    }

    /** openExisting, tried again while another program holds the file's lock. */
    OpenedLibraryFile openExistingWhenFree (const juce::File& file, const LockWaits& waits)
    {
        for (int attempt = 1;; ++attempt)
        {
            try
            {
                return openExisting (file, waits);
            }
            catch (const sqlite::Error& e)
            {
                if (! e.meansBusy() || attempt >= waits.openingAttempts || (waits.giveUp && waits.giveUp()))
                    throw;
            }
        }
    }
} // namespace

void configureConnection (sqlite::Database& db, bool writable)
{
    db.execute ("PRAGMA foreign_keys = ON; PRAGMA temp_store = MEMORY; PRAGMA cache_size = -32000");
    if (writable)
        db.execute ("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = 8000");
}

OpenedLibraryFile openLibraryFile (const juce::File& file, const LockWaits& waits)
{
    const auto folder = file.getParentDirectory();
    // Another program may make the folder at the same moment.
    if (! folder.isDirectory() && folder.createDirectory().failed() && ! folder.isDirectory())
        return unavailable (file, folder.getFullPathName() + " cannot be made.");
    if (! file.exists() && ! mayWrite (folder))
        return unavailable (file, folder.getFullPathName() + " cannot be written, so no library can be made there.");

    const auto busyText = [&] (const sqlite::Error& e) {
        if (waits.giveUp && waits.giveUp())
            return "Stopped waiting for " + file.getFullPathName() + ", which another program keeps locked.";
        return juce::String (e.what()) + ": another program kept " + file.getFullPathName() + " locked for over "
               + juce::String (waits.openingAttempts * waits.busyTimeoutMs / 1000) + " s.";
    };

    try
    {
        return openExistingWhenFree (file, waits);
    }
    catch (const sqlite::Error& e)
    {
        if (e.meansBusy())
            return unavailable (file, busyText (e));
        if (! e.meansDamagedFile())
            return unavailable (file, juce::String (e.what()) + " (" + file.getFullPathName() + ")");
    }

    // Damaged, or not a database at all: keep it for the user, and start again.
    const auto movedTo = moveAside (file);
    if (movedTo == juce::File())
        return unavailable (file, file.getFullPathName() + " is damaged, and it could not be moved aside.");

    try
    {
        auto result = openExistingWhenFree (file, waits);
        result.opening.movedAside = movedTo;
        result.opening.message = "The library could not be opened: " + file.getFullPathName()
                                 + " is damaged or is not a library. It was moved aside as \"" + movedTo.getFileName()
                                 + "\", and a new, empty library was started.";
        return result;
    }
    catch (const sqlite::Error& e)
    {
        return unavailable (file, e.meansBusy() ? busyText (e) : juce::String (e.what()) + " (" + file.getFullPathName() + ")");
    }
}

OpenedLibraryFile openLibraryForReading (const LibraryOpening& primary)
{
    if (primary.state == LibraryOpening::State::unavailable)
        return unavailable (primary.file, "see the first report");

    try
    {
        auto connection = openReadOnly (primary.file, primary.waits);
        OpenedLibraryFile result;
        result.db = std::move (connection.db);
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

juce::String checkLibraryFile (const LibraryOpening& opening, const std::atomic<bool>& stop)
{
    if (opening.state == LibraryOpening::State::unavailable || opening.pagesChecked)
        return {};
    try
    {
        auto connection = openReadOnly (opening.file, opening.waits);
        // Asked every few thousand steps of the check, so that closing the program never waits
        // for the whole of it.
        sqlite3_progress_handler (
            connection.db.raw(), 4096,
            [] (void* flag) { return static_cast<const std::atomic<bool>*> (flag)->load() ? 1 : 0; },
            const_cast<std::atomic<bool>*> (&stop));
        auto check = connection.db.prepare ("PRAGMA quick_check");
        const bool whole = check.step() && check.text (0) == "ok";
        if (whole || stop.load())
            return {};
    }
    catch (const sqlite::Error& e)
    {
        if (stop.load() || ! e.meansDamagedFile())
            return {};
    }

    withSuffix (opening.file, checkMarkSuffix).replaceWithText ("A check found this library damaged.\n");
    return "The library " + opening.file.getFullPathName()
           + " is damaged: some of its sounds may not be shown or may not be written. The next time Lumo Manager"
             " starts, it is moved aside (kept for you) and a new, empty library is started.";
}
} // namespace lumo::library
