#include "library/SimilarityIndex.h"

#include <algorithm>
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
        if (auto row = rowOf.find (id); row != rowOf.end())
            hiddenFlags[row->second] = hidden ? 1 : 0;
    revision = newRevision;
}

void SimilarityIndex::add (SoundId id, const SoundBody& body, bool hidden)
{
    if (rowOf.count (id) != 0)
        return;
    rowOf[id] = ids.size();
    ids.push_back (id);
    vectors.push_back (SoundVector::of (body.data()));
    hiddenFlags.push_back (hidden ? 1 : 0);
}

void SimilarityIndex::remove (SoundId id)
{
    const auto found = rowOf.find (id);
    if (found == rowOf.end())
        return;
    const size_t row = found->second;
    const size_t last = ids.size() - 1;
    if (row != last)
    {
        ids[row] = ids[last];
        vectors[row] = vectors[last];
        hiddenFlags[row] = hiddenFlags[last];
        rowOf[ids[row]] = row;
    }
    ids.pop_back();
    vectors.pop_back();
    hiddenFlags.pop_back();
    rowOf.erase (found);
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
            vectors.clear();
            hiddenFlags.clear();
            rowOf.clear();
            const auto count = (size_t) db.queryInteger ("SELECT count(*) FROM sounds");
            ids.reserve (count);
            vectors.reserve (count);
            hiddenFlags.reserve (count);
            rowOf.reserve (count);

            auto rows = db.prepare ("SELECT s.id, b.body, s.hidden FROM sounds s JOIN sound_bodies b ON b.sound_id = s.id");
            SoundBody body;
            while (rows.step())
            {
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
    // A node and a bucket per entry of the map.
    const size_t mapEntry = sizeof (std::pair<const SoundId, size_t>) + 2 * sizeof (void*);
    return ids.capacity() * sizeof (SoundId) + vectors.capacity() * sizeof (SoundVector) + hiddenFlags.capacity()
           + rowOf.size() * mapEntry + rowOf.bucket_count() * sizeof (void*);
}

std::vector<std::pair<SoundId, double>> SimilarityIndex::nearest (sqlite::Database& db, SoundId sound, int count, bool includeHidden)
{
    std::lock_guard<std::mutex> hold (lock);
    loadIfStale (db);

    const auto found = rowOf.find (sound);
    if (found == rowOf.end() || count <= 0)
        return {};
    const SoundVector target = vectors[found->second];

    // The best `count` so far, worst on top.
    using Candidate = std::pair<std::uint32_t, SoundId>;
    std::priority_queue<Candidate> best;
    for (size_t row = 0; row < ids.size(); ++row)
    {
        if (row == found->second || (! includeHidden && hiddenFlags[row] != 0))
            continue;
        const Candidate candidate { scaledDistance (target, vectors[row]), ids[row] };
        if ((int) best.size() < count)
            best.push (candidate);
        else if (candidate < best.top())
        {
            best.pop();
            best.push (candidate);
        }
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
