/*
 * Keeps an in-memory table of every sound's vector in step with the database, and searches it.
 * loadIfStale rebuilds the table from one snapshot when nothing is loaded or the stored revision
 * has moved. commitWith patches the table after a local commit, but only when the revision rose by
 * exactly one. nearest scans every row, keeping the best candidates in a bounded heap. Each public
 * member holds the lock for its whole run. Deleted rows stay in place, marked removed, until
 * enough of them pile up to be compacted.
 */
#include "library/SimilarityIndex.h"

#include <algorithm>
#include <queue>

namespace lumo::library
{
void SimilarityIndex::commitWith (const std::function<void()>& commit, const Changes& changes, std::int64_t newRevision)
{
    std::lock_guard<std::mutex> hold (lock);
    // If commit throws, the exception leaves before anything here changes, so the copy stays at
    // its old revision.
    commit();
    if (! loaded)
        return;

    // A copy at revision 41 that is committed to 42 gets patched; committing to 43 after another
    // process wrote 42 drops the copy instead.
    if (revision != newRevision - 1)
    {
        // Someone else wrote in between: our copy no longer tells the whole story.
        loaded = false;
        return;
    }
    // Applied in this order: added, then removed, then hidden. A sound added and removed in one
    // commit therefore ends up removed.
    for (const auto& [id, body] : changes.added)
        add (id, body, false);
    for (auto id : changes.removed)
        remove (id);
    for (const auto& [id, hidden] : changes.hidden)
        if (const auto row = rowOf (id); row != notFound)
            flags[row] = hidden ? hiddenFlag : 0;
    compactIfWorthIt();
    revision = newRevision;
}

size_t SimilarityIndex::rowOf (SoundId id) const noexcept
{
    // The binary search relies on ids staying ascending.
    const auto found = std::lower_bound (ids.begin(), ids.end(), id);
    if (found == ids.end() || *found != id)
        return notFound;
    const auto row = (size_t) (found - ids.begin());
    return (flags[row] & removedFlag) != 0 ? notFound : row;
}

void SimilarityIndex::add (SoundId id, const SoundBody& body, bool hidden)
{
    const auto flag = hidden ? hiddenFlag : (std::uint8_t) 0;
    // This is the usual case. Loading goes in id order, and new ids are the largest, so the row is
    // appended.
    if (ids.empty() || id > ids.back())
    {
        ids.push_back (id);
        vectors.push_back (SoundVector::of (body.data()));
        flags.push_back (flag);
        return;
    }
    // An id below the newest: a row met again (only a removed one takes a body anew), or a
    // library whose ids came out of order.
    const auto at = std::lower_bound (ids.begin(), ids.end(), id);
    const auto row = (size_t) (at - ids.begin());
    if (at != ids.end() && *at == id)
    {
        // A live row with this id already exists, so a duplicate add is ignored.
        if ((flags[row] & removedFlag) == 0)
            return;
        vectors[row] = SoundVector::of (body.data());
        flags[row] = flag;
        --removedRows;
        return;
    }
    // Inserting in the middle shifts every later row in all three vectors.
    ids.insert (at, id);
    vectors.insert (vectors.begin() + (std::ptrdiff_t) row, SoundVector::of (body.data()));
    flags.insert (flags.begin() + (std::ptrdiff_t) row, flag);
}

void SimilarityIndex::remove (SoundId id)
{
    const auto row = rowOf (id);
    if (row == notFound)
        return;
    // Replaces any hidden bit. The vector stays until compaction.
    flags[row] = removedFlag;
    ++removedRows;
}

void SimilarityIndex::compactIfWorthIt()
{
    // Compacts only when at least 1024 rows are removed and they make up at least a quarter of all
    // rows. With 5000 rows, 1200 removed is not enough (4800 < 5000), but 1250 is.
    if (removedRows < 1024 || removedRows * 4 < ids.size())
        return;
    size_t kept = 0;
    for (size_t row = 0; row < ids.size(); ++row)
    {
        if ((flags[row] & removedFlag) != 0)
            continue;
        // Rows only move down and keep their order, so ids stay ascending.
        ids[kept] = ids[row];
        vectors[kept] = vectors[row];
        flags[kept] = flags[row];
        ++kept;
    }
    ids.resize (kept);
    vectors.resize (kept);
    flags.resize (kept);
    // resize does not shrink capacity, so memoryUsed keeps counting the room that was freed.
    removedRows = 0;
}

void SimilarityIndex::loadIfStale (sqlite::Database& db)
{
    // One read transaction, so that the revision and the rows are the same snapshot.
    db.execute ("BEGIN");
    try
    {
        const auto current = db.queryInteger ("SELECT revision FROM library_state");
        // The table is rebuilt whole, never patched, when the revision differs.
        if (! loaded || current != revision)
        {
            ids.clear();
            vectors.clear();
            flags.clear();
            removedRows = 0;
            const auto count = (size_t) db.queryInteger ("SELECT count(*) FROM sounds");
            ids.reserve (count);
            vectors.reserve (count);
            flags.reserve (count);

            // In id order, so that every row is appended.
            auto rows = db.prepare ("SELECT s.id, b.body, s.hidden FROM sounds s JOIN sound_bodies b ON b.sound_id = s.id ORDER BY s.id");
            SoundBody body;
            while (rows.step())
            {
                // A body of another size is skipped, so nearest treats that sound as absent.
                if (rows.blobSize (1) != soundBodySize)
                    continue;
                std::copy (rows.blob (1), rows.blob (1) + soundBodySize, body.begin());
                add (rows.integer (0), body, rows.integer (2) != 0);
            }
            revision = current;
            loaded = true;
        }
        db.execute ("COMMIT");
    }
    catch (...)
    {
        // The rows may be half filled, so the copy is marked unloaded and the next call loads
        // again.
        loaded = false;
        try
        {
            db.execute ("ROLLBACK");
        }
        catch (const sqlite::Error&)
        {
        }
        // A failing ROLLBACK is swallowed so that the original error is what propagates.
        throw;
    }
}

void SimilarityIndex::prepare (sqlite::Database& db)
{
    std::lock_guard<std::mutex> hold (lock);
    loadIfStale (db);
}

size_t SimilarityIndex::memoryUsed()
{
    std::lock_guard<std::mutex> hold (lock);
    // Uses capacity rather than size, so reserved but unused room counts too. Each flag is one
    // byte.
    return ids.capacity() * sizeof (SoundId) + vectors.capacity() * sizeof (SoundVector) + flags.capacity();
}

std::vector<std::pair<SoundId, double>> SimilarityIndex::nearest (sqlite::Database& db, SoundId sound, int count, bool includeHidden)
{
    std::lock_guard<std::mutex> hold (lock);
    loadIfStale (db);

    const auto found = rowOf (sound);
    // An unknown or removed sound, or a count of zero or less, gives an empty result.
    if (found == notFound || count <= 0)
        return {};
    const SoundVector target = vectors[found];
    // Removed rows are always passed over; hidden ones unless asked for.
    const std::uint8_t passOver = includeHidden ? removedFlag : (std::uint8_t) (removedFlag | hiddenFlag);

    // The best `count` so far, worst on top.
    using Candidate = std::pair<std::uint32_t, SoundId>;
    // Pairs compare distance first, then id. The top is the farthest candidate, and among equal
    // distances the larger id, so ties keep the older sound.
    std::priority_queue<Candidate> best;
    for (size_t row = 0; row < ids.size(); ++row)
    {
        if (row == found || (flags[row] & passOver) != 0)
            continue;
        const Candidate candidate { scaledDistance (target, vectors[row]), ids[row] };
        // Uses a strict less-than, so a candidate equal to the top never replaces it.
        if ((int) best.size() < count)
            best.push (candidate);
        else if (candidate < best.top())
        {
            best.pop();
            best.push (candidate);
        }
    }

    std::vector<std::pair<SoundId, double>> result (best.size());
    // The heap pops the worst candidate first, so the vector is filled from the back. Tops of 30,
    // 20 and 10 end up as result[2], [1] and [0].
    for (size_t i = result.size(); i-- > 0;)
    {
        // A scaled distance of 510 becomes 2.0.
        result[i] = { best.top().second, best.top().first * distanceUnit };
        best.pop();
    }
    return result;
}
} // namespace lumo::library
