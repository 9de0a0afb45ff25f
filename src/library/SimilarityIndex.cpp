#include "library/SimilarityIndex.h"

#include <algorithm>
#include <optional>
#include <queue>

namespace lumo::library
{
void SimilarityIndex::commitWith (const std::function<void()>& commit, const Changes& changes, std::int64_t newRevision)
{
    std::lock_guard<std::mutex> hold (lock);
    commit();
    if (! loaded)
        return;

    if (revision != newRevision - 1)
    {
        // Someone else wrote in between: our copy no longer tells the whole story.
        loaded = false;
        return;
    }
    for (const auto& [id, body] : changes.added)
        add (id, body, false);
    for (auto id : changes.removed)
        remove (id);
    for (const auto& [id, hidden] : changes.hidden)
        if (const auto row = rowFor (id); has (row, id))
            flags[row] = (std::uint8_t) ((flags[row] & ~hiddenFlag) | (hidden ? hiddenFlag : 0));
    if (removedRows > ids.size() / 4)
        dropRemovedRows();
    revision = newRevision;
}

size_t SimilarityIndex::rowFor (SoundId id) const
{
    if (! ids.empty() && ids.back() < id)
        return ids.size();
    return (size_t) (std::lower_bound (ids.begin(), ids.end(), id) - ids.begin());
}

void SimilarityIndex::add (SoundId id, const SoundBody& body, bool hidden)
{
    const auto sketch = SoundSketch::of (SoundVector::of (body.data()));
    const auto row = rowFor (id);
    const auto rowFlags = (std::uint8_t) (hidden ? hiddenFlag : 0);
    if (has (row, id))
    {
        // An id given again after its sound was deleted.
        if ((flags[row] & removedFlag) != 0)
            --removedRows;
        sketches[row] = sketch;
        flags[row] = rowFlags;
        return;
    }
    ids.insert (ids.begin() + (std::ptrdiff_t) row, id);
    sketches.insert (sketches.begin() + (std::ptrdiff_t) row, sketch);
    flags.insert (flags.begin() + (std::ptrdiff_t) row, rowFlags);
}

void SimilarityIndex::remove (SoundId id)
{
    // Marked, and dropped with others later: closing the gap of each would move every row after it.
    const auto row = rowFor (id);
    if (has (row, id) && (flags[row] & removedFlag) == 0)
    {
        flags[row] |= removedFlag;
        ++removedRows;
    }
}

void SimilarityIndex::dropRemovedRows()
{
    size_t kept = 0;
    for (size_t row = 0; row < ids.size(); ++row)
        if ((flags[row] & removedFlag) == 0)
        {
            ids[kept] = ids[row];
            sketches[kept] = sketches[row];
            flags[kept] = flags[row];
            ++kept;
        }
    ids.resize (kept);
    sketches.resize (kept);
    flags.resize (kept);
    removedRows = 0;
}

void SimilarityIndex::loadIfStale (sqlite::Database& db)
{
    // One read transaction, so that the revision and the rows are the same snapshot.
    db.execute ("BEGIN");
    try
    {
        const auto current = db.queryInteger ("SELECT revision FROM library_state");
        if (! loaded || current != revision)
        {
            ids.clear();
            sketches.clear();
            flags.clear();
            removedRows = 0;
            const auto count = (size_t) db.queryInteger ("SELECT count(*) FROM sounds");
            ids.reserve (count);
            sketches.reserve (count);
            flags.reserve (count);

            auto rows = db.prepare ("SELECT s.id, b.body, s.hidden FROM sounds s JOIN sound_bodies b ON b.sound_id = s.id"
                                    " ORDER BY s.id");
            SoundBody body;
            while (rows.step())
            {
                if (rows.blobSize (1) != soundBodySize)
                    continue;
                std::copy (rows.blob (1), rows.blob (1) + soundBodySize, body.begin());
                add (rows.integer (0), body, rows.integer (2) != 0);
            }
            ids.shrink_to_fit();
            sketches.shrink_to_fit();
            flags.shrink_to_fit();
            revision = current;
            loaded = true;
        }
        db.execute ("COMMIT");
    }
    catch (...)
    {
        loaded = false;
        try
        {
            db.execute ("ROLLBACK");
        }
        catch (const sqlite::Error&)
        {
        }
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
    return ids.capacity() * sizeof (SoundId) + sketches.capacity() * sizeof (SoundSketch) + flags.capacity();
}

std::vector<std::pair<SoundId, double>> SimilarityIndex::nearest (sqlite::Database& db, SoundId sound, int count, bool includeHidden)
{
    std::lock_guard<std::mutex> hold (lock);
    loadIfStale (db);

    const auto targetRow = rowFor (sound);
    if (! has (targetRow, sound) || (flags[targetRow] & removedFlag) != 0 || count <= 0)
        return {};

    auto bodyOf = db.prepare ("SELECT body FROM sound_bodies WHERE sound_id = ?1");
    const auto vectorOf = [&bodyOf] (SoundId id) -> std::optional<SoundVector> {
        bodyOf.bind (1, id);
        std::optional<SoundVector> v;
        if (bodyOf.step() && bodyOf.blobSize (0) == soundBodySize)
            v = SoundVector::of (bodyOf.blob (0));
        bodyOf.reset();
        return v;
    };
    const auto target = vectorOf (sound);
    if (! target)
        return {};

    // Every other sound's bound, then the sounds in the order of their bounds, each measured
    // exactly, until the next bound is beyond the `count`th nearest distance so far.
    const auto& targetSketch = sketches[targetRow];
    const std::uint8_t skipped = includeHidden ? removedFlag : (removedFlag | hiddenFlag);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> bounds; // bound, row
    bounds.reserve (ids.size());
    for (size_t row = 0; row < ids.size(); ++row)
        if (row != targetRow && (flags[row] & skipped) == 0)
            bounds.emplace_back (distanceAtLeast (targetSketch, sketches[row]), (std::uint32_t) row);

    // The best `count` so far, worst on top.
    using Candidate = std::pair<std::uint32_t, SoundId>;
    std::priority_queue<Candidate> best;
    const size_t batch = std::max<size_t> (256, 4 * (size_t) count);
    bool done = false;
    for (auto start = bounds.begin(); start != bounds.end() && ! done;)
    {
        const auto end = bounds.end() - start > (std::ptrdiff_t) batch ? start + (std::ptrdiff_t) batch : bounds.end();
        std::nth_element (start, end - 1, bounds.end());
        std::sort (start, end);
        for (auto it = start; it != end && ! done; ++it)
        {
            done = (int) best.size() == count && it->first > best.top().first;
            const auto id = ids[it->second];
            const auto vector = done ? std::nullopt : vectorOf (id);
            if (! vector)
                continue; // done, or deleted by a write this copy has not followed yet
            const Candidate candidate { scaledDistance (*target, *vector), id };
            if ((int) best.size() < count)
                best.push (candidate);
            else if (candidate < best.top())
            {
                best.pop();
                best.push (candidate);
            }
        }
        start = end;
    }

    std::vector<std::pair<SoundId, double>> result (best.size());
    for (size_t i = result.size(); i-- > 0;)
    {
        result[i] = { best.top().second, best.top().first * distanceUnit };
        best.pop();
    }
    return result;
}
} // namespace lumo::library
