#include "library/LibrarySchema.h"

#include "library/SoundIdentity.h"

namespace lumo::library::schema
{
const char* const version1Tables = R"sql(
CREATE TABLE sounds (
    id INTEGER PRIMARY KEY,
    fingerprint INTEGER NOT NULL,
    body BLOB NOT NULL,
    category INTEGER NOT NULL,
    first_seen INTEGER NOT NULL
);
CREATE INDEX sounds_by_fingerprint ON sounds (fingerprint);
CREATE TABLE names (
    id INTEGER PRIMARY KEY,
    sound_id INTEGER NOT NULL REFERENCES sounds (id) ON DELETE CASCADE,
    bytes BLOB NOT NULL,
    first_seen INTEGER NOT NULL,
    UNIQUE (sound_id, bytes)
);
CREATE TABLE sources (
    id INTEGER PRIMARY KEY,
    sound_id INTEGER NOT NULL REFERENCES sounds (id) ON DELETE CASCADE,
    name_id INTEGER NOT NULL REFERENCES names (id) ON DELETE CASCADE,
    kind INTEGER NOT NULL,
    time INTEGER NOT NULL,
    bank INTEGER,
    slot INTEGER,
    path TEXT
);
CREATE INDEX sources_by_sound ON sources (sound_id);
PRAGMA user_version = 1;
)sql";

namespace
{
    // Version 2: the bodies move to a table of their own, so that the rows the table reads
    // stay narrow; what the table shows and sorts by, kept beside each sound; marks; lists; a
    // trigram index over every name and the words for the sound's values; a revision that
    // every write raises, so that a reader can tell its in-memory copies are out of date.
    const char* const version2Changes = R"sql(
CREATE TABLE sound_bodies (
    sound_id INTEGER PRIMARY KEY REFERENCES sounds (id) ON DELETE CASCADE,
    body BLOB NOT NULL
);
INSERT INTO sound_bodies (sound_id, body) SELECT id, body FROM sounds;
ALTER TABLE sounds DROP COLUMN body;
ALTER TABLE sounds ADD COLUMN name TEXT NOT NULL DEFAULT '';
ALTER TABLE sounds ADD COLUMN name_id INTEGER;
ALTER TABLE sounds ADD COLUMN voice_mode INTEGER NOT NULL DEFAULT 0;
ALTER TABLE sounds ADD COLUMN wavetable1 INTEGER NOT NULL DEFAULT 0;
ALTER TABLE sounds ADD COLUMN wavetable2 INTEGER NOT NULL DEFAULT 0;
ALTER TABLE sounds ADD COLUMN favourite INTEGER NOT NULL DEFAULT 0;
ALTER TABLE sounds ADD COLUMN hidden INTEGER NOT NULL DEFAULT 0;
ALTER TABLE sounds ADD COLUMN last_source_kind INTEGER NOT NULL DEFAULT 0;
ALTER TABLE sounds ADD COLUMN last_source_time INTEGER NOT NULL DEFAULT 0;
ALTER TABLE sounds ADD COLUMN source_kinds INTEGER NOT NULL DEFAULT 0;
ALTER TABLE names ADD COLUMN text TEXT NOT NULL DEFAULT '';

CREATE INDEX sources_by_name ON sources (name_id);
CREATE INDEX sounds_by_name ON sounds (name COLLATE NOCASE);
CREATE INDEX sounds_by_category ON sounds (category, name COLLATE NOCASE);
CREATE INDEX sounds_by_voice_mode ON sounds (voice_mode, name COLLATE NOCASE);
CREATE INDEX sounds_by_wavetable1 ON sounds (wavetable1, name COLLATE NOCASE);
CREATE INDEX sounds_by_wavetable2 ON sounds (wavetable2, name COLLATE NOCASE);
CREATE INDEX sounds_by_first_seen ON sounds (first_seen);
CREATE INDEX sounds_by_last_source ON sounds (last_source_time);
CREATE INDEX sounds_by_favourite ON sounds (favourite, name COLLATE NOCASE);
CREATE INDEX sounds_by_filters ON sounds (hidden, favourite, category, voice_mode, source_kinds);

CREATE TABLE lists (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    created INTEGER NOT NULL
);
CREATE TABLE list_entries (
    list_id INTEGER NOT NULL REFERENCES lists (id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    sound_id INTEGER NOT NULL REFERENCES sounds (id) ON DELETE CASCADE,
    PRIMARY KEY (list_id, position),
    UNIQUE (list_id, sound_id)
);
CREATE INDEX list_entries_by_sound ON list_entries (sound_id);

CREATE VIRTUAL TABLE sound_text USING fts5 (words, tokenize = 'trigram');

CREATE TABLE library_state (revision INTEGER NOT NULL);
INSERT INTO library_state (revision) VALUES (1);

UPDATE sounds SET (name_id, last_source_kind, last_source_time) =
    (SELECT name_id, kind, time FROM sources WHERE sources.sound_id = sounds.id ORDER BY time DESC, id DESC LIMIT 1)
    WHERE EXISTS (SELECT 1 FROM sources WHERE sources.sound_id = sounds.id);
UPDATE sounds SET name_id = (SELECT min(id) FROM names WHERE names.sound_id = sounds.id) WHERE name_id IS NULL;
-- A sound without a source (a first version could leave one) was last seen when first seen.
UPDATE sounds SET last_source_time = first_seen
    WHERE NOT EXISTS (SELECT 1 FROM sources WHERE sources.sound_id = sounds.id);
UPDATE sounds SET source_kinds =
    (SELECT coalesce(sum(DISTINCT 1 << kind), 0) FROM sources WHERE sources.sound_id = sounds.id);
)sql";

    /** What SQL cannot compute from version 1's bytes: the names as text, the values the
        table shows, and the search words. */
    void fillVersion2FromBodies (sqlite::Database& db)
    {
        {
            auto names = db.prepare ("SELECT id, bytes FROM names");
            auto setText = db.prepare ("UPDATE names SET text = ?2 WHERE id = ?1");
            while (names.step())
            {
                if (names.blobSize (1) != PatchRecord::nameLength)
                    throw sqlite::Error (11 /* SQLITE_CORRUPT */, "a name of the wrong size");
                setText.bind (1, names.integer (0)).bind (2, nameText (names.blob (1))).run();
            }
        }

        auto sounds = db.prepare ("SELECT sound_id, body FROM sound_bodies");
        auto setTraits = db.prepare ("UPDATE sounds SET voice_mode = ?2, wavetable1 = ?3, wavetable2 = ?4,"
                                     " name = (SELECT text FROM names WHERE names.id = sounds.name_id) WHERE id = ?1");
        auto namesOf = db.prepare ("SELECT text FROM names WHERE sound_id = ?1 ORDER BY id");
        auto addWords = db.prepare ("INSERT INTO sound_text (rowid, words) VALUES (?1, ?2)");
        while (sounds.step())
        {
            if (sounds.blobSize (1) != soundBodySize)
                throw sqlite::Error (11 /* SQLITE_CORRUPT */, "a sound of the wrong size");
            const auto id = sounds.integer (0);
            const auto traits = traitsOf (sounds.blob (1));
            setTraits.bind (1, id).bind (2, traits.voiceMode).bind (3, traits.wavetable1).bind (4, traits.wavetable2).run();

            juce::StringArray names;
            namesOf.bind (1, id);
            while (namesOf.step())
                names.add (namesOf.text (0));
            namesOf.reset();
            addWords.bind (1, id).bind (2, searchWords (traits, names)).run();
        }
    }

    // Version 3: sound ids are never given twice (lists, and what refers to a sound, must not
    // come to mean another one after the newest sound is deleted); one source row per distinct
    // source, with how often and when it was last seen, instead of a row per sighting; search
    // words per name, so that a new name adds a row instead of rewriting the sound's whole
    // text (which made a sound with thousands of names quadratic to import). Every change to
    // a table rebuilds it (foreign keys are off meanwhile, as SQLite's way of altering a table
    // asks).
    const char* const version3Changes = R"sql(
CREATE TABLE sounds_v3 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    fingerprint INTEGER NOT NULL,
    category INTEGER NOT NULL,
    first_seen INTEGER NOT NULL,
    name TEXT NOT NULL DEFAULT '',
    name_id INTEGER,
    voice_mode INTEGER NOT NULL DEFAULT 0,
    wavetable1 INTEGER NOT NULL DEFAULT 0,
    wavetable2 INTEGER NOT NULL DEFAULT 0,
    favourite INTEGER NOT NULL DEFAULT 0,
    hidden INTEGER NOT NULL DEFAULT 0,
    last_source_kind INTEGER NOT NULL DEFAULT 0,
    last_source_time INTEGER NOT NULL DEFAULT 0,
    source_kinds INTEGER NOT NULL DEFAULT 0
);
INSERT INTO sounds_v3 (id, fingerprint, category, first_seen, name, name_id, voice_mode, wavetable1, wavetable2,
                       favourite, hidden, last_source_kind, last_source_time, source_kinds)
    SELECT id, fingerprint, category, first_seen, name, name_id, voice_mode, wavetable1, wavetable2,
           favourite, hidden, last_source_kind, last_source_time, source_kinds FROM sounds;
DROP TABLE sounds;
ALTER TABLE sounds_v3 RENAME TO sounds;
CREATE INDEX sounds_by_fingerprint ON sounds (fingerprint);
CREATE INDEX sounds_by_name ON sounds (name COLLATE NOCASE);
CREATE INDEX sounds_by_category ON sounds (category, name COLLATE NOCASE);
CREATE INDEX sounds_by_voice_mode ON sounds (voice_mode, name COLLATE NOCASE);
CREATE INDEX sounds_by_wavetable1 ON sounds (wavetable1, name COLLATE NOCASE);
CREATE INDEX sounds_by_wavetable2 ON sounds (wavetable2, name COLLATE NOCASE);
CREATE INDEX sounds_by_first_seen ON sounds (first_seen);
CREATE INDEX sounds_by_last_source ON sounds (last_source_time);
CREATE INDEX sounds_by_favourite ON sounds (favourite, name COLLATE NOCASE);
CREATE INDEX sounds_by_filters ON sounds (hidden, favourite, category, voice_mode, source_kinds);

-- No bank, slot or path is -1, -1 and '' (not NULL), so that a source is one row however
-- often it is seen.
CREATE TABLE sources_v3 (
    id INTEGER PRIMARY KEY,
    sound_id INTEGER NOT NULL REFERENCES sounds (id) ON DELETE CASCADE,
    name_id INTEGER NOT NULL REFERENCES names (id) ON DELETE CASCADE,
    kind INTEGER NOT NULL,
    bank INTEGER NOT NULL,
    slot INTEGER NOT NULL,
    path TEXT NOT NULL,
    time INTEGER NOT NULL,
    last_time INTEGER NOT NULL,
    count INTEGER NOT NULL,
    UNIQUE (sound_id, name_id, kind, bank, slot, path)
);
INSERT INTO sources_v3 (sound_id, name_id, kind, bank, slot, path, time, last_time, count)
    SELECT sound_id, name_id, kind, coalesce(bank, -1), coalesce(slot, -1), coalesce(path, ''), min(time), max(time), count(*)
    FROM sources GROUP BY sound_id, name_id, kind, coalesce(bank, -1), coalesce(slot, -1), coalesce(path, '')
    ORDER BY min(time), min(id);
DROP TABLE sources;
ALTER TABLE sources_v3 RENAME TO sources;
CREATE INDEX sources_by_name ON sources (name_id);

DROP TABLE sound_text;
CREATE VIRTUAL TABLE name_words USING fts5 (words, sound_id UNINDEXED, tokenize = 'trigram');
)sql";

    /** A row of search words per name: the name and the words for its sound's values. */
    void fillVersion3Words (sqlite::Database& db)
    {
        auto names = db.prepare ("SELECT n.id, n.sound_id, n.text, s.category, s.voice_mode, s.wavetable1, s.wavetable2"
                                 " FROM names n JOIN sounds s ON s.id = n.sound_id");
        auto addWords = db.prepare ("INSERT INTO name_words (rowid, words, sound_id) VALUES (?1, ?2, ?3)");
        while (names.step())
        {
            const SoundTraits traits { (int) names.integer (3), (int) names.integer (4), (int) names.integer (5),
                                       (int) names.integer (6) };
            addWords.bind (1, names.integer (0))
                .bind (2, searchWords (traits, juce::StringArray (names.text (2))))
                .bind (3, names.integer (1))
                .run();
        }
    }

    // Version 4: where a sound made by the Explore operations came from. One lineage row per
    // sound (what was done, how much, the seed) and its parents in order, each by fingerprint
    // and by the name it had then, with the sound it is in this library once that is known:
    // a parent may enter the library after its child, or be deleted and come back, so the link
    // is made whenever it can be and the fingerprint and name are what stays. A library
    // without lineage keeps every row as it was.
    const char* const version4Changes = R"sql(
CREATE TABLE lineage (
    sound_id INTEGER PRIMARY KEY REFERENCES sounds (id) ON DELETE CASCADE,
    operation TEXT NOT NULL,
    amount INTEGER NOT NULL,
    seed INTEGER NOT NULL
);
CREATE TABLE lineage_parents (
    child_id INTEGER NOT NULL REFERENCES lineage (sound_id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    fingerprint INTEGER NOT NULL,
    name TEXT NOT NULL,
    parent_id INTEGER REFERENCES sounds (id) ON DELETE SET NULL,
    PRIMARY KEY (child_id, position)
);
-- Children of a sound, and what a deleted sound's links are cleared through.
CREATE INDEX lineage_parents_by_parent ON lineage_parents (parent_id) WHERE parent_id IS NOT NULL;
-- Only the parents still waiting for their sound: every new sound looks here.
CREATE INDEX lineage_parents_waiting ON lineage_parents (fingerprint) WHERE parent_id IS NULL;
)sql";
} // namespace

void bringUpToDate (sqlite::Database& db) { bringUpTo (db, currentVersion); }

void bringUpTo (sqlite::Database& db, int target)
{
    // Tables are rebuilt below: a dropped table's rows must not take their dependants with them.
    db.execute ("PRAGMA foreign_keys = OFF");
    struct ForeignKeysBackOn
    {
        sqlite::Database& db;
        ~ForeignKeysBackOn()
        {
            try
            {
                db.execute ("PRAGMA foreign_keys = ON");
            }
            catch (const sqlite::Error&)
            {
            }
        }
    } backOn { db };

    sqlite::Transaction transaction (db);
    auto version = db.queryInteger ("PRAGMA user_version");

    if (version == 0 && target >= 1)
    {
        db.execute (version1Tables);
        version = 1;
    }
    if (version == 1 && target >= 2)
    {
        db.execute (version2Changes);
        fillVersion2FromBodies (db);
        db.execute ("PRAGMA user_version = 2");
        version = 2;
    }
    if (version == 2 && target >= 3)
    {
        db.execute (version3Changes);
        fillVersion3Words (db);
        db.execute ("PRAGMA user_version = 3");
        version = 3;
    }
    if (version == 3 && target >= 4)
    {
        db.execute (version4Changes);
        db.execute ("PRAGMA user_version = 4");
        version = 4;
    }

    transaction.commit();
}
} // namespace lumo::library::schema
