/*
 * Wraps the SQLite C API in owning types. Database holds a connection, opens it in one of four
 * access modes, runs SQL and prepares statements. Statement finalises its prepared statement, and
 * Transaction begins immediately and rolls back unless commit succeeded. Every failure throws
 * Error, carrying the primary result code and SQLite's message. Lock waits use either SQLite's own
 * timeout or waitForLock, which also asks a caller-supplied giveUp.
 */
#include "library/Sqlite.h"
#include "common/Utf8Text.h"

#include <sqlite3.h>

#include <cctype>

namespace lumo::sqlite
{
namespace
{
    std::string messageOf (sqlite3* db, int code)
    {
        // sqlite3_errmsg describes the connection's latest error, so it is used only when that
        // error is this code; otherwise the generic text for the code is returned.
        if (db != nullptr && sqlite3_errcode (db) == code)
            return sqlite3_errmsg (db);
        return sqlite3_errstr (code);
    }

    /** A path as the file name of an SQLite URI: every byte but the plain ones percent-encoded,
        so that '?', '#' or '%' in a folder name stay part of the name. */
    std::string uriPath (const juce::File& file)
    {
        static const char* hex = "0123456789ABCDEF";
        std::string uri = "file:";
        for (unsigned char c : file.getFullPathName().toStdString())
        {
            // Letters, digits and "/-_.~" stay as they are. "a b%" becomes "a%20b%25", and each
            // byte of a multibyte UTF-8 character is encoded separately.
            if (std::isalnum (c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
                uri += (char) c;
            else
            {
                uri += '%';
                // High nibble first: '?' (0x3F) becomes "%3F".
                uri += hex[c >> 4];
                uri += hex[c & 15];
            }
        }
        return uri;
    }
} // namespace

namespace
{
    /** SQLite's busy handler: sleeps in short steps, up to the timeout, and asks between steps
        whether to give up. Returning 0 makes the waiting call fail with SQLITE_BUSY. */
    int waitForLock (void* context, int tries)
    {
        auto& wait = *static_cast<Database::LockWait*> (context);
        const auto now = juce::Time::getMillisecondCounter();
        // SQLite passes 0 on the first call for a lock, so the clock starts there.
        if (tries == 0)
            wait.startedMs = now;
        if (wait.giveUp && wait.giveUp())
            return 0;
        // The unsigned difference stays right across a wrap of the millisecond counter.
        const auto waited = (int) (now - wait.startedMs);
        if (waited >= wait.timeoutMs)
            return 0;
        // Short steps at first, as SQLite's own timeout does: most locks are held for moments.
        constexpr int longestStepMs = 20;
        // Tries 0 to 3 sleep 1, 2, 4 and 8 ms, later tries sleep 20 ms, and no sleep runs past the
        // timeout. With a 100 ms timeout and 95 ms already waited, the step is 5 ms.
        const int step = juce::jmin (tries < 4 ? 1 << tries : longestStepMs, longestStepMs, wait.timeoutMs - waited);
        juce::Thread::sleep (juce::jmax (1, step));
        return 1;
    }
} // namespace

// Masking keeps the primary code, so extended codes such as a busy-snapshot result still satisfy
// meansBusy.
Error::Error (int code, const std::string& message) : std::runtime_error (message), resultCode (code & 0xFF) {}

bool Error::meansDamagedFile() const noexcept { return resultCode == SQLITE_NOTADB || resultCode == SQLITE_CORRUPT; }

bool Error::meansReadOnly() const noexcept
{
    return resultCode == SQLITE_READONLY || resultCode == SQLITE_CANTOPEN || resultCode == SQLITE_PERM;
}

bool Error::meansBusy() const noexcept { return resultCode == SQLITE_BUSY || resultCode == SQLITE_LOCKED; }

Database::Database (const juce::File& file, Access access, int busyTimeoutMs)
{
    // With NOMUTEX the connection does no locking of its own, so it must be used by one thread at
    // a time.
    int flags = SQLITE_OPEN_NOMUTEX;
    std::string name = file.getFullPathName().toStdString();
    switch (access)
    {
        case Access::readWriteCreate: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
        case Access::readOnly: flags |= SQLITE_OPEN_READONLY; break;
        case Access::readOnlyPrivateLogIndex:
            flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
            // URI parameters are honoured only with SQLITE_OPEN_URI, which is why both URI modes
            // set it.
            name = uriPath (file) + "?readonly_shm=1";
            break;
        case Access::readOnlyImmutable:
            flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
            name = uriPath (file) + "?immutable=1";
            break;
    }

    sqlite3* opened = nullptr;
    const int result = sqlite3_open_v2 (name.c_str(), &opened, flags, nullptr);
    if (result != SQLITE_OK)
    {
        const auto message = messageOf (opened, result);
        // sqlite3_open_v2 can hand back a handle even when it fails, so the message is read first
        // and the handle is then closed.
        sqlite3_close (opened);
        throw Error (result, message);
    }
    // Results stay primary codes, which is what the Error checks compare against.
    sqlite3_extended_result_codes (opened, 0);
    // This timeout applies until waitForLocks replaces it.
    sqlite3_busy_timeout (opened, busyTimeoutMs);
    handle = opened;
}

Database Database::inMemory()
{
    sqlite3* opened = nullptr;
    const int result = sqlite3_open_v2 (":memory:", &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (result != SQLITE_OK)
    {
        sqlite3_close (opened);
        throw Error (result, sqlite3_errstr (result));
    }
    return Database (opened);
}

// The moved-from object's null handle makes its destructor close nothing.
Database::Database (Database&& other) noexcept : handle (other.handle), lockWait (std::move (other.lockWait)) { other.handle = nullptr; }

Database& Database::operator= (Database&& other) noexcept
{
    if (this != &other)
    {
        // The current connection is closed before this object takes over the other one's.
        close();
        handle = other.handle;
        other.handle = nullptr;
        lockWait = std::move (other.lockWait);
    }
    return *this;
}

Database::~Database() { close(); }

void Database::waitForLocks (int timeoutMs, std::function<bool()> giveUp)
{
    if (handle == nullptr)
        return;
    if (! giveUp)
    {
        lockWait.reset();
        // sqlite3_busy_timeout also replaces any busy handler that was installed earlier.
        sqlite3_busy_timeout (handle, timeoutMs);
        return;
    }
    auto wait = std::make_unique<LockWait>();
    wait->timeoutMs = timeoutMs;
    wait->giveUp = std::move (giveUp);
    // The new handler is installed before the assignment frees the old LockWait, so SQLite never
    // holds a pointer to freed context.
    sqlite3_busy_handler (handle, waitForLock, wait.get());
    lockWait = std::move (wait);
}

void Database::close()
{
    if (handle != nullptr)
    {
        // Every statement belongs to an owner that finalises it first; close_v2 copes either way.
        sqlite3_close_v2 (handle);
        handle = nullptr;
    }
}

void Database::execute (const char* sql)
{
    char* error = nullptr;
    // sqlite3_exec runs each statement in sql in turn and stops at the first error.
    const int result = sqlite3_exec (handle, sql, nullptr, nullptr, &error);
    if (result != SQLITE_OK)
    {
        std::string message = error != nullptr ? error : sqlite3_errstr (result);
        sqlite3_free (error);
        throw Error (result, message);
    }
}

Statement Database::prepare (const char* sql)
{
    sqlite3_stmt* prepared = nullptr;
    const int result = sqlite3_prepare_v3 (handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
    if (result != SQLITE_OK)
        throw Error (result, messageOf (handle, result));
    return Statement (handle, prepared);
}

std::int64_t Database::queryInteger (const char* sql)
{
    auto statement = prepare (sql);
    // When there is no row the result is 0, so an empty library_state reads as revision 0.
    return statement.step() ? statement.integer (0) : 0;
}

std::int64_t Database::lastInsertRowId() const noexcept { return sqlite3_last_insert_rowid (handle); }

int Database::changes() const noexcept { return sqlite3_changes (handle); }

//==============================================================================
Statement::Statement (Statement&& other) noexcept : database (other.database), statement (other.statement)
{
    // Finalising a null statement does nothing, so the moved-from destructor is harmless.
    other.statement = nullptr;
}

Statement& Statement::operator= (Statement&& other) noexcept
{
    if (this != &other)
    {
        sqlite3_finalize (statement);
        database = other.database;
        statement = other.statement;
        other.statement = nullptr;
    }
    return *this;
}

Statement::~Statement() { sqlite3_finalize (statement); }

void Statement::check (int result) const
{
    if (result != SQLITE_OK)
        throw Error (result, messageOf (database, result));
}

Statement& Statement::bind (int parameter, long long value)
{
    check (sqlite3_bind_int64 (statement, parameter, value));
    return *this;
}

Statement& Statement::bind (int parameter, const juce::String& text)
{
    const auto utf8 = text.toRawUTF8();
    check (sqlite3_bind_text (statement, parameter, utf8, (int) text.getNumBytesAsUTF8(), SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bindBlob (int parameter, const void* data, int size)
{
    check (sqlite3_bind_blob (statement, parameter, data, size, SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bindNull (int parameter)
{
    check (sqlite3_bind_null (statement, parameter));
    return *this;
}

bool Statement::step()
{
    const int result = sqlite3_step (statement);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    // The message is read before the reset, so it describes this failure.
    const auto message = messageOf (database, sqlite3_errcode (database));
    sqlite3_reset (statement);
    throw Error (result, message);
}

void Statement::run()
{
    while (step())
    {
    }
    // After run, the statement is reset and its bindings cleared, so it can be bound and run
    // again.
    reset();
}

void Statement::reset()
{
    sqlite3_reset (statement);
    sqlite3_clear_bindings (statement);
}

std::int64_t Statement::integer (int column) const { return sqlite3_column_int64 (statement, column); }

bool Statement::isNull (int column) const { return sqlite3_column_type (statement, column) == SQLITE_NULL; }

juce::String Statement::text (int column) const
{
    const auto* utf8 = reinterpret_cast<const char*> (sqlite3_column_text (statement, column));
    const int size = sqlite3_column_bytes (statement, column);
    // A NULL column gives an empty string; otherwise the bytes are decoded with their explicit
    // length.
    return utf8 != nullptr ? textFromUntrustedUtf8 (utf8, (std::size_t) size) : juce::String();
}

const std::uint8_t* Statement::blob (int column) const
{
    // The pointer stays valid only until the next step, reset or finalise of this statement.
    return static_cast<const std::uint8_t*> (sqlite3_column_blob (statement, column));
}

int Statement::blobSize (int column) const { return sqlite3_column_bytes (statement, column); }

//==============================================================================
Transaction::Transaction (Database& db) : database (db) { database.execute ("BEGIN IMMEDIATE"); }

Transaction::~Transaction()
{
    // open stays true when COMMIT throws, so a failed commit is rolled back here.
    if (open)
    {
        try
        {
            database.execute ("ROLLBACK");
        }
        catch (const Error&)
        {
            // A failed COMMIT or an I/O error may already have ended the transaction.
        }
    }
}

void Transaction::commit()
{
    database.execute ("COMMIT");
    // open is cleared only after COMMIT has returned.
    open = false;
}
} // namespace lumo::sqlite
