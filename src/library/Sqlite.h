#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

/** A thin layer over SQLite's C API: handles that close themselves, statements that are always
    prepared from fixed text and take their values through bound parameters, and failures as
    exceptions that carry SQLite's result code. Nothing here builds SQL from data. */
namespace lumo::sqlite
{
/** A failed call: SQLite's primary result code and its message. */
class Error : public std::runtime_error
{
public:
    Error (int code, const std::string& message);

    int code() const noexcept { return resultCode; }

    /** The file is not a database, or its content is damaged. */
    bool meansDamagedFile() const noexcept;

    /** The file or its folder cannot be written. */
    bool meansReadOnly() const noexcept;

    /** Another connection held the lock longer than the busy timeout. */
    bool meansBusy() const noexcept;

private:
    int resultCode;
};

class Statement;

class Database
{
public:
    enum class Access
    {
        readWriteCreate,
        readOnly,
        /** Read-only, with the write-ahead log's shared memory only read: where the folder (or
            that file) cannot be written, the log is read into private memory instead, so that
            what it holds is still seen, even when a program that wrote it was killed. */
        readOnlyPrivateLogIndex,
        /** Read-only, and the file is taken as unchanging (the write-ahead log is not read):
            for a library whose log files neither exist nor can be made. */
        readOnlyImmutable
    };

    /** How long a connection waits for another one's lock before it gives up with SQLITE_BUSY. */
    static constexpr int defaultBusyTimeoutMs = 10000;

    Database() = default;
    /** Opens the file; the busy timeout is set before anything is read, so that even the
        first read of a file another program is writing waits instead of failing. */
    Database (const juce::File& file, Access access, int busyTimeoutMs = defaultBusyTimeoutMs);
    /** A private database in memory. */
    static Database inMemory();

    Database (Database&&) noexcept;
    Database& operator= (Database&&) noexcept;
    ~Database();

    bool isOpen() const noexcept { return handle != nullptr; }
    void close();

    /** Runs fixed SQL text (one or more statements) that takes no parameters. */
    void execute (const char* sql);

    Statement prepare (const char* sql);

    /** A single integer from a query that takes no parameters (a pragma, a count). */
    std::int64_t queryInteger (const char* sql);

    std::int64_t lastInsertRowId() const noexcept;
    int changes() const noexcept;

    sqlite3* raw() const noexcept { return handle; }

    /** Waits for another connection's lock as the busy timeout does, but gives up as soon as
        `giveUp` says so (it is asked every few milliseconds while waiting): a command line
        that the user interrupts must not sit out another program's import. The call that was
        waiting then fails as busy. */
    void waitForLocks (int timeoutMs, std::function<bool()> giveUp);

    /** What the busy handler of waitForLocks works from. */
    struct LockWait
    {
        int timeoutMs = 0;
        std::function<bool()> giveUp;
        /** When the current wait began (the handler is called with tries = 0 at its start). */
        std::uint32_t startedMs = 0;
    };

private:
    explicit Database (sqlite3* opened) : handle (opened) {}
    sqlite3* handle = nullptr;
    /** Where the busy handler finds its settings; moves with the handle. */
    std::unique_ptr<LockWait> lockWait;
};

class Statement
{
public:
    Statement() = default;
    Statement (Statement&&) noexcept;
    Statement& operator= (Statement&&) noexcept;
    ~Statement();

    // Parameters are numbered from 1, as in SQLite.
    Statement& bind (int parameter, long long value);
    Statement& bind (int parameter, long value) { return bind (parameter, (long long) value); }
    Statement& bind (int parameter, int value) { return bind (parameter, (long long) value); }
    Statement& bind (int parameter, const juce::String& text);
    Statement& bindBlob (int parameter, const void* data, int size);
    Statement& bindNull (int parameter);

    /** Advances to the next row: true while there is one, false when the statement is done. */
    bool step();

    /** Runs a statement that returns no rows. */
    void run();

    /** Ready to run again with new values; the bindings are cleared. */
    void reset();

    std::int64_t integer (int column) const;
    bool isNull (int column) const;
    juce::String text (int column) const;
    /** The blob's bytes (valid until the next step or reset) and their count. */
    const std::uint8_t* blob (int column) const;
    int blobSize (int column) const;

private:
    friend class Database;
    Statement (sqlite3* db, sqlite3_stmt* prepared) : database (db), statement (prepared) {}
    void check (int result) const;

    sqlite3* database = nullptr;
    sqlite3_stmt* statement = nullptr;
};

/** BEGIN IMMEDIATE ... COMMIT; rolled back when left without commit() (by an exception). The
    write lock is taken at the start, so two connections never deadlock upgrading a read. */
class Transaction
{
public:
    explicit Transaction (Database& db);
    ~Transaction();
    void commit();

    Transaction (const Transaction&) = delete;
    Transaction& operator= (const Transaction&) = delete;

private:
    Database& database;
    bool open = true;
};
} // namespace lumo::sqlite
