/*
 * Stores sounds in the library database and reads them back through statements prepared once per
 * open library. Every change goes through write: it takes the write transaction, retrying while
 * another connection holds the lock, lets the body record what changed, raises the revision in the
 * same transaction, then passes the changes and the new revision to the similarity index and the
 * search-text copy so both stay current. Queries go through read and the Search object, and
 * details wraps its several queries in one transaction. If the tables cannot be prepared, the
 * library is marked unavailable and every write returns the read-only result.
 */
#include "library/Library.h"

#include "library/LibrarySearch.h"
#include "library/LineageStatements.h"
#include "library/SoundIdentity.h"

namespace lumo::library
{
struct Library::Statements
{
    // In insertSound, ?3 fills both first_seen and last_source_time, so a new sound's last
    // sighting is its first; in rename, IS NOT also compares with NULL, so a sound with no name_id
    // yet is renamed and one already showing this name is left alone.
    explicit Statements (sqlite::Database& db)
        : findSound (db.prepare ("SELECT s.id, b.body FROM sounds s JOIN sound_bodies b ON b.sound_id = s.id"
                                 " WHERE s.fingerprint = ?1")),
          insertSound (db.prepare ("INSERT INTO sounds (fingerprint, category, first_seen, voice_mode, wavetable1, wavetable2,"
                                   " name, last_source_kind, last_source_time, source_kinds)"
                                   " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?3, ?9)")),
          insertBody (db.prepare ("INSERT INTO sound_bodies (sound_id, body) VALUES (?1, ?2)")),
          findName (db.prepare ("SELECT id FROM names WHERE sound_id = ?1 AND bytes = ?2")),
          insertName (db.prepare ("INSERT INTO names (sound_id, bytes, text, first_seen) VALUES (?1, ?2, ?3, ?4)")),
          // A source seen again is counted on its row.
          noteSource (db.prepare ("INSERT INTO sources (sound_id, name_id, kind, bank, slot, path, time, last_time, count)"
                                  " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7, 1)"
                                  " ON CONFLICT (sound_id, name_id, kind, bank, slot, path) DO UPDATE SET"
                                  " count = count + 1, time = min(time, excluded.time), last_time = max(last_time, excluded.last_time)")),
          touchSound (db.prepare ("UPDATE sounds SET last_source_kind = ?2, last_source_time = ?3,"
                                  " source_kinds = source_kinds | ?4 WHERE id = ?1")),
          setNameId (db.prepare ("UPDATE sounds SET name_id = ?2 WHERE id = ?1")),
          rename (db.prepare ("UPDATE sounds SET name = ?3, name_id = ?2 WHERE id = ?1 AND name_id IS NOT ?2")),
          insertWords (db.prepare ("INSERT INTO name_words (rowid, words, sound_id) VALUES (?1, ?2, ?3)")),
          raiseRevision (db.prepare ("UPDATE library_state SET revision = revision + 1 RETURNING revision")),
          soundRow (db.prepare ((std::string ("SELECT ") + soundRowColumns + " FROM sounds s WHERE s.id = ?1").c_str())),
          soundPatch (db.prepare ("SELECT b.body, n.bytes FROM sounds s JOIN sound_bodies b ON b.sound_id = s.id"
                                  " JOIN names n ON n.id = s.name_id WHERE s.id = ?1")),
          setFavourite (db.prepare ("UPDATE sounds SET favourite = ?2 WHERE id = ?1")),
          setHidden (db.prepare ("UPDATE sounds SET hidden = ?2 WHERE id = ?1")),
          nameIdsOf (db.prepare ("SELECT id FROM names WHERE sound_id = ?1")),
          deleteWords (db.prepare ("DELETE FROM name_words WHERE rowid = ?1")),
          deleteSound (db.prepare ("DELETE FROM sounds WHERE id = ?1")),
          namesForDetails (db.prepare ("SELECT bytes, text, first_seen FROM names WHERE sound_id = ?1 ORDER BY first_seen, id")),
          sourcesForDetails (db.prepare ("SELECT so.kind, so.time, so.bank, so.slot, so.path, n.text, so.last_time, so.count"
                                         " FROM sources so JOIN names n ON n.id = so.name_id WHERE so.sound_id = ?1"
                                         " ORDER BY so.time, so.id"))
    {
    }

    // Each statement is reused, so every use binds, steps and then resets it before the next.
    sqlite::Statement findSound, insertSound, insertBody, findName, insertName, noteSource, touchSound, setNameId, rename,
        insertWords, raiseRevision, soundRow, soundPatch, setFavourite, setHidden, nameIdsOf, deleteWords, deleteSound,
        namesForDetails, sourcesForDetails;
};

Library::Library (const juce::File& file, LibraryCopies copies) : Library (openLibraryFile (file), std::move (copies)) {}

Library::Library (OpenedLibraryFile opened, LibraryCopies copies)
    : db (std::move (opened.db)),
      openedAs (std::move (opened.opening)),
      similarity (std::move (copies.similarity)),
      searchTexts (std::move (copies.searchTexts))
{
    try
    {
        statements = std::make_unique<Statements> (db);
        // A library from before lineage was kept, open read-only, is shown without it.
        if (db.queryInteger ("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('lineage', 'lineage_parents')") == 2)
            lineageStatements = std::make_unique<LineageStatements> (db);
        search = std::make_unique<Search> (db, searchTexts);
    }
    catch (const sqlite::Error& e)
    {
        // A newer version's tables we cannot read, say: nothing can be shown or written.
        statements.reset();
        lineageStatements.reset();
        search.reset();
        // After a failure all three statement holders are empty, which write checks; a message
        // already set while opening is kept over the error text.
        openedAs.state = LibraryOpening::State::unavailable;
        openedAs.readOnlyReason = "its tables could not be read";
        openedAs.message = openedAs.message.isEmpty() ? "The library could not be read: " + juce::String (e.what())
                                                      : openedAs.message;
    }
}

Library::~Library() = default;

juce::Result Library::readOnlyResult() const
{
    return juce::Result::fail ("The library cannot be changed: " + openedAs.readOnlyReason + ".");
}

juce::Result Library::write (const std::function<void (SimilarityIndex::Changes&)>& body)
{
    if (! isWritable() || statements == nullptr)
        return readOnlyResult();
    try
    {
        SimilarityIndex::Changes changes;
        // Throws a busy error once every attempt has waited out; that is reported by the handler
        // below.
        auto transaction = beginWriting();
        body (changes);
        auto& raise = statements->raiseRevision;
        // The revision is raised inside the transaction, so it is committed together with the
        // body's changes or not at all; RETURNING hands back the new value.
        raise.step();
        const auto revision = raise.integer (0);
        raise.reset();
        // commitWith runs the commit itself; the search-text copy follows only when that commit
        // did not throw, else it stays one revision behind and loads again when next used.
        similarity->commitWith ([&] { transaction->commit(); }, changes, revision);
        searchTexts->followCommitted (changes, revision);
        return juce::Result::ok();
    }
    catch (const sqlite::Error& e)
    {
        if (e.meansBusy())
            return juce::Result::fail ("The library could not be changed: another program kept it locked for over "
                                       + juce::String (openedAs.waits.writeAttempts * openedAs.waits.busyTimeoutMs / 1000)
                                       + " s (" + juce::String (e.what()) + ").");
        return juce::Result::fail ("The library could not be changed: " + juce::String (e.what()) + ".");
    }
}

std::unique_ptr<sqlite::Transaction> Library::beginWriting()
{
    // Each try waits the busy timeout for the lock; nothing has been done when one fails.
    for (int attempt = 1;; ++attempt)
    {
        try
        {
            return std::make_unique<sqlite::Transaction> (db);
        }
        catch (const sqlite::Error& e)
        {
            // Rethrows unless the error is busy, attempts remain, and giveUp has not asked to stop
            // waiting.
            if (! e.meansBusy() || attempt >= openedAs.waits.writeAttempts || (openedAs.waits.giveUp && openedAs.waits.giveUp()))
                throw;
        }
    }
}

//==============================================================================
AddedPatch Library::addOne (const PatchSighting& sighting, SimilarityIndex::Changes& changes)
{
    auto& s = *statements;
    const Byte* patch = sighting.patch.data();
    const auto fingerprint = (std::int64_t) fingerprintOf (patch);

    AddedPatch added;
    s.findSound.bind (1, fingerprint);
    // Several sounds may share a fingerprint; only one whose stored body equals the patch byte for
    // byte is taken, and the size check keeps std::equal from reading past a shorter blob.
    while (s.findSound.step())
        if (s.findSound.blobSize (1) == soundBodySize && std::equal (patch, patch + soundBodySize, s.findSound.blob (1)))
            added.sound = s.findSound.integer (0);
    s.findSound.reset();

    const auto traits = traitsOf (patch);
    const Byte* name = patch + PatchRecord::nameOffset;
    const auto text = nameText (name);
    const auto& source = sighting.source;
    // One bit per source kind: kind 3 gives 8, so OR-ing it into source_kinds collects every kind
    // seen.
    const auto kindBit = (std::int64_t) 1 << (int) source.kind;
    std::int64_t nameId = 0;

    // An id of 0 means no stored body matched, so the patch becomes a new sound.
    if (added.sound == 0)
    {
        s.insertSound.bind (1, fingerprint)
            .bind (2, traits.category)
            .bind (3, sighting.time)
            .bind (4, traits.voiceMode)
            .bind (5, traits.wavetable1)
            .bind (6, traits.wavetable2)
            .bind (7, text)
            .bind (8, (int) source.kind)
            .bind (9, kindBit)
            .run();
        added.sound = db.lastInsertRowId();
        added.newSound = true;
        s.insertBody.bind (1, added.sound).bindBlob (2, patch, soundBodySize).run();
        // The body goes into the changes for the similarity index, which takes it when the write
        // commits.
        changes.added.push_back ({ added.sound, bodyOf (patch) });
        // Sounds made from this one before it reached the library find it now.
        linkWaitingChildren (added.sound, fingerprint);
    }
    else
    {
        s.findName.bind (1, added.sound).bindBlob (2, name, PatchRecord::nameLength);
        if (s.findName.step())
            nameId = s.findName.integer (0);
        s.findName.reset();
    }

    // Still 0 for a new sound, or for a known sound never seen with these exact name bytes.
    if (nameId == 0)
    {
        s.insertName.bind (1, added.sound).bindBlob (2, name, PatchRecord::nameLength).bind (3, text).bind (4, sighting.time).run();
        nameId = db.lastInsertRowId();
        // Counts only a known sound gaining a name; a new sound's first name is not reported as
        // new.
        added.newName = ! added.newSound;

        // A row of words for this name alone: the sound's other names stay as they are.
        s.insertWords.bind (1, nameId).bind (2, searchWords (traits, juce::StringArray (text))).bind (3, added.sound).run();
        // A new sound sends its full search words, names then value-word lines, so the copy learns
        // its values; a known sound sends only the name, line breaks removed so it stays one line
        // and is never taken for value words.
        changes.words.push_back ({ added.sound, added.newSound ? searchWords (traits, juce::StringArray (text))
                                                                : withoutLineBreaks (text) });
    }

    // A negative bank or slot is stored as -1; the conflict clause counts a repeat of the same
    // source on its existing row.
    s.noteSource.bind (1, added.sound)
        .bind (2, nameId)
        .bind (3, (int) source.kind)
        .bind (4, source.bank >= 0 ? source.bank : -1)
        .bind (5, source.slot >= 0 ? source.slot : -1)
        .bind (6, source.path)
        .bind (7, sighting.time)
        .run();

    // The table shows the name a sound was last seen with.
    if (added.newSound)
        s.setNameId.bind (1, added.sound).bind (2, nameId).run();
    else
    {
        // rename changes nothing when this name is already the one shown; touchSound records the
        // latest source and adds its kind bit.
        s.rename.bind (1, added.sound).bind (2, nameId).bind (3, text).run();
        s.touchSound.bind (1, added.sound).bind (2, (int) source.kind).bind (3, sighting.time).bind (4, kindBit).run();
    }
    keepLineage (added.sound, sighting.lineage);
    return added;
}

namespace
{
    /** Thrown out of a write to roll it back when the user stops it. */
    struct WriteStopped
    {
    };
} // namespace

AddResult Library::add (const std::vector<PatchSighting>& sightings, const std::function<bool()>& shouldStop)
{
    // How many patches are stored between two looks at shouldStop: a look is cheap, and a
    // file of tens of thousands of patches is then stopped within milliseconds.
    constexpr size_t patchesBetweenLooks = 64;
    AddResult outcome;
    try
    {
        outcome.result = write ([&] (SimilarityIndex::Changes& changes) {
            outcome.patches.clear();
            outcome.patches.reserve (sightings.size());
            for (const auto& sighting : sightings)
            {
                // Looks happen when 0, 64, 128 and so on patches are stored, so the first comes
                // before any patch.
                if (shouldStop && outcome.patches.size() % patchesBetweenLooks == 0 && shouldStop())
                    throw WriteStopped {};
                outcome.patches.push_back (addOne (sighting, changes));
            }
        });
    }
    catch (const WriteStopped&)
    {
        // WriteStopped is not a sqlite::Error, so it passes write's handler and ends up here; the
        // result is set just below.
        outcome.cancelled = true;
    }
    // A wait for another program's lock that the user gave up ends as a stop too.
    if (outcome.result.failed() && shouldStop && shouldStop())
        outcome.cancelled = true;
    if (outcome.cancelled)
        outcome.result = juce::Result::fail ("Stopped: nothing of it was stored.");
    if (outcome.result.failed())
        outcome.patches.clear();
    return outcome;
}

//==============================================================================
std::optional<SoundRow> Library::row (SoundId sound)
{
    return read (std::optional<SoundRow>(), [&]() -> std::optional<SoundRow> {
        auto& q = statements->soundRow;
        q.bind (1, sound);
        std::optional<SoundRow> found;
        if (q.step())
            found = readSoundRow (q);
        q.reset();
        return found;
    });
}

std::vector<SoundRow> Library::rowsFor (const std::vector<SoundId>& sounds)
{
    // Ids with no row are skipped, so the list may be shorter than the input; the order follows
    // the input.
    std::vector<SoundRow> found;
    for (auto id : sounds)
        if (auto r = row (id))
            found.push_back (*r);
    return found;
}

std::optional<SoundDetails> Library::details (SoundId sound)
{
    return read (std::optional<SoundDetails>(), [&]() -> std::optional<SoundDetails> {
        // One transaction, so the row, names, sources and lineage all come from the same state of
        // the library.
        db.execute ("BEGIN");
        struct EndRead
        {
            sqlite::Database& db;
            // Ends the read on every way out, including the early return and a thrown error; a
            // failing COMMIT is swallowed because a destructor must not throw.
            ~EndRead()
            {
                try
                {
                    db.execute ("COMMIT");
                }
                catch (const sqlite::Error&)
                {
                }
            }
        } endRead { db };

        auto found = row (sound);
        if (! found)
            return std::nullopt;

        SoundDetails d;
        d.row = *found;
        auto& names = statements->namesForDetails;
        names.bind (1, sound);
        while (names.step())
        {
            NameRecord n;
            // Name bytes of the wrong size leave the record's bytes as constructed.
            if (names.blobSize (0) == PatchRecord::nameLength)
                std::copy (names.blob (0), names.blob (0) + PatchRecord::nameLength, n.bytes.begin());
            n.text = names.text (1);
            n.firstSeen = names.integer (2);
            d.names.push_back (n);
        }
        names.reset();

        auto& sources = statements->sourcesForDetails;
        sources.bind (1, sound);
        while (sources.step())
        {
            SourceRecord r;
            r.source.kind = (SourceKind) sources.integer (0);
            r.time = sources.integer (1);
            // A NULL bank or slot is read back as -1.
            r.source.bank = sources.isNull (2) ? -1 : (int) sources.integer (2);
            r.source.slot = sources.isNull (3) ? -1 : (int) sources.integer (3);
            r.source.path = sources.text (4);
            r.name = sources.text (5);
            r.lastTime = sources.integer (6);
            r.count = (int) sources.integer (7);
            d.sources.push_back (r);
        }
        sources.reset();
        readLineage (d);
        return d;
    });
}

std::optional<PatchRecord> Library::patch (SoundId sound)
{
    return read (std::optional<PatchRecord>(), [&]() -> std::optional<PatchRecord> {
        auto& q = statements->soundPatch;
        q.bind (1, sound);
        std::optional<PatchRecord> found;
        // Both blobs must have their exact sizes, else no patch is returned.
        if (q.step() && q.blobSize (0) == soundBodySize && q.blobSize (1) == PatchRecord::nameLength)
        {
            NameBytes name;
            std::copy (q.blob (1), q.blob (1) + PatchRecord::nameLength, name.begin());
            found = patchFrom (q.blob (0), name);
        }
        q.reset();
        return found;
    });
}

//==============================================================================
juce::Result Library::setFavourite (const std::vector<SoundId>& sounds, bool favourite)
{
    // Favourites record no changes, so neither the similarity index nor the search texts are told.
    return write ([&] (SimilarityIndex::Changes&) {
        for (auto id : sounds)
            statements->setFavourite.bind (1, id).bind (2, favourite ? 1 : 0).run();
    });
}

juce::Result Library::setHidden (const std::vector<SoundId>& sounds, bool hidden)
{
    return write ([&] (SimilarityIndex::Changes& changes) {
        for (auto id : sounds)
        {
            statements->setHidden.bind (1, id).bind (2, hidden ? 1 : 0).run();
            // Hidden changes are recorded so the similarity index can follow them.
            changes.hidden.push_back ({ id, hidden });
        }
    });
}

juce::Result Library::deleteSounds (const std::vector<SoundId>& sounds)
{
    return write ([&] (SimilarityIndex::Changes& changes) {
        auto& names = statements->nameIdsOf;
        for (auto id : sounds)
        {
            // Name ids are gathered and their query reset before any delete runs; each name's
            // words row has the name's id as its rowid, as insertWords set it.
            std::vector<std::int64_t> nameIds;
            names.bind (1, id);
            while (names.step())
                nameIds.push_back (names.integer (0));
            names.reset();
            for (auto nameId : nameIds)
                statements->deleteWords.bind (1, nameId).run();
            statements->deleteSound.bind (1, id).run();
            // Lets the search-text copy drop the sound without a reload.
            changes.removed.push_back (id);
        }
    });
}

//==============================================================================
std::int64_t Library::count (const SoundQuery& query)
{
    return read ((std::int64_t) 0, [&] { return search->count (query); });
}

std::vector<SoundRow> Library::rows (const SoundQuery& query, std::int64_t offset, int numRows)
{
    return read (std::vector<SoundRow>(), [&] { return search->rows (query, offset, numRows); });
}

SoundPage Library::page (const SoundQuery& query, std::int64_t offset, int numRows)
{
    SoundPage empty;
    // The empty page passed to read already carries the offset asked for.
    empty.offset = offset;
    return read (empty, [&] { return search->page (query, offset, numRows); });
}

std::vector<SoundId> Library::ids (const SoundQuery& query)
{
    return read (std::vector<SoundId>(), [&] { return search->ids (query); });
}

//==============================================================================
std::vector<Neighbour> Library::moreLikeThis (SoundId sound, int count, bool includeHidden)
{
    // Neighbours come first; each row is then fetched on its own, and a neighbour whose row is
    // gone is dropped.
    const auto nearest = read (std::vector<std::pair<SoundId, double>>(),
                               [&] { return similarity->nearest (db, sound, count, includeHidden); });
    std::vector<Neighbour> result;
    for (const auto& [id, distance] : nearest)
        if (auto r = row (id))
            result.push_back ({ *r, distance });
    return result;
}

void Library::prepareSimilarity()
{
    read (0, [&] {
        similarity->prepare (db);
        return 0;
    });
}

void Library::prepareSearchTexts()
{
    read (0, [&] {
        // Loads the search-text copy only when it is not current at the library's revision.
        searchTexts->prepare (db);
        return 0;
    });
}
} // namespace lumo::library
