#pragma once

#include "library/Sqlite.h"
#include "library/SoundVector.h"
#include "library/WrittenChanges.h"

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace lumo::library
{
/** An in-memory copy of every sound's vector, so that "more like this" never reads the file.
    It is loaded on first use and kept in step with writes: a connection that writes commits
    through commitWith, which applies its changes here under the same lock. A connection in
    another process raises the library's revision without telling us; a revision that differs
    from the one the copy was made at makes the next search load it again.

    Shared by the connections of one process (the reading and the writing thread); every
    member may be called from any thread. */
class SimilarityIndex
{
public:
    using Changes = WrittenChanges;

    /** Runs `commit` (which ends a write transaction that raised the revision to
        `newRevision`) and, when it succeeds, applies the changes. */
    void commitWith (const std::function<void()>& commit, const Changes& changes, std::int64_t newRevision);

    /** The `count` sounds nearest to `sound` (itself left out), nearest first; ties go to
        the older sound. Loads the copy from `db` first when needed. Empty when the sound is
        not in the library. */
    std::vector<std::pair<SoundId, double>> nearest (sqlite::Database& db, SoundId sound, int count, bool includeHidden);

    /** Makes sure the copy is loaded and current (a reading thread calls this when idle). */
    void prepare (sqlite::Database& db);

    /** Bytes the copy holds, roughly (for the benchmarks). */
    size_t memoryUsed();

private:
    void loadIfStale (sqlite::Database& db);
    void add (SoundId id, const SoundBody& body, bool hidden);
    void remove (SoundId id);
    /** The row of a sound the copy holds (not removed); notFound otherwise. */
    size_t rowOf (SoundId id) const noexcept;
    /** Drops the removed rows once they are many, in one pass. */
    void compactIfWorthIt();

    static constexpr size_t notFound = ~(size_t) 0;
    static constexpr std::uint8_t hiddenFlag = 1, removedFlag = 2;

    std::mutex lock;
    bool loaded = false;
    std::int64_t revision = -1;
    /** Ascending (ids are never reused, so a new sound comes last): a sound's row is found by
        a binary search, with no map beside the rows (a million sounds would spend more on the
        map's nodes than on their ids). */
    std::vector<SoundId> ids;
    std::vector<SoundVector> vectors;
    /** hiddenFlag, removedFlag: a deleted sound's row stays, marked, until compactIfWorthIt,
        so that deleting many sounds one by one never moves the rows after each. */
    std::vector<std::uint8_t> flags;
    size_t removedRows = 0;
};
} // namespace lumo::library
