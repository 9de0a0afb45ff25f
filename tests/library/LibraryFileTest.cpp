// The library file through what happens to files: first use, an older version, a newer one,
// damage, and a location that cannot be written.

#include "library/Library.h"
#include "library/LibraryFixtures.h"
#include "library/LibrarySchema.h"
#include "library/SoundIdentity.h"
#include "support/UnprivilegedChild.h"

#include <gtest/gtest.h>

#include <set>

#include <sys/stat.h>

using namespace lumo;
using namespace lumo::library;
using namespace lumo::test;

namespace
{
// The same seed gives the same patches, so tests pass a different seed whenever the sounds must be
// new. Times start at 1000 and slots wrap at 128.
std::vector<PatchSighting> someSightings (int n, int seed)
{
    juce::Random random (seed);
    std::vector<PatchSighting> sightings;
    for (int i = 0; i < n; ++i)
        sightings.push_back (PatchSighting::of (randomPatch (random).data(), { SourceKind::bankFetch, 1, i % 128, {} }, 1000 + i));
    return sightings;
}

// Reads SQLite's user_version header field, which the tests compare with schema::currentVersion
// and with older version numbers.
std::int64_t userVersion (const juce::File& file)
{
    sqlite::Database db (file, sqlite::Database::Access::readOnly);
    return db.queryInteger ("PRAGMA user_version");
}
} // namespace

TEST (LibraryFile, IsMadeOnFirstUseWhereXdgSays)
{
    TemporaryFolder temp;
    // The previous value is saved and put back after both calls. An absolute XDG_DATA_HOME is used
    // as the base, while a relative one falls back to ~/.local/share.
    const auto before = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    ::setenv ("XDG_DATA_HOME", temp.folder.getFullPathName().toRawUTF8(), 1);
    const auto file = defaultLibraryFile();
    ::setenv ("XDG_DATA_HOME", "relative/path", 1);
    const auto fallback = defaultLibraryFile();
    ::setenv ("XDG_DATA_HOME", before.toRawUTF8(), 1);

    EXPECT_EQ (file, temp.file ("lumo-manager/library.sqlite"));
    EXPECT_EQ (fallback, juce::File ("~/.local/share/lumo-manager/library.sqlite"));

    // Opening a missing file creates it at the current schema version, writable and with no
    // message, in write-ahead log journal mode.
    Library library (file);
    EXPECT_TRUE (library.isWritable());
    EXPECT_TRUE (library.opening().message.isEmpty());
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (userVersion (file), schema::currentVersion);
    sqlite::Database db (file, sqlite::Database::Access::readOnly);
    EXPECT_EQ (db.queryInteger ("SELECT count(*) FROM pragma_journal_mode WHERE journal_mode = 'wal'"), 1);
}

TEST (LibraryFile, AVersionOneLibraryIsBroughtForward)
{
    // A library as the first version left it: its tables, its rows, nothing more.
    TemporaryFolder temp;
    const auto file = temp.file ("library.sqlite");
    juce::Random random (41);
    const auto bass = randomPatch (random, "Old Name");
    const auto lead = randomPatch (random, "Lead");
    {
        sqlite::Database db (file, sqlite::Database::Access::readWriteCreate);
        // Rows are written straight into the version 1 tables. Sound 1 has its original name at
        // time 100 and a later name at 300, sound 2 has one name, and sound 3 has a name but no
        // source.
        db.execute (schema::version1Tables);
        auto sound = db.prepare ("INSERT INTO sounds (id, fingerprint, body, category, first_seen) VALUES (?1, ?2, ?3, ?4, ?5)");
        auto name = db.prepare ("INSERT INTO names (id, sound_id, bytes, first_seen) VALUES (?1, ?2, ?3, ?4)");
        auto source = db.prepare ("INSERT INTO sources (sound_id, name_id, kind, time, bank, slot, path) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        const auto newName = renamed (bass, "New \"Name\" 100%");
        // Kept by the first version without any source (it could leave such a sound).
        const auto orphan = randomPatch (random, "Orphan Pad");
        for (auto [id, patch] : { std::pair<int, const PatchBytes*> { 1, &bass }, { 2, &lead }, { 3, &orphan } })
            sound.bind (1, id).bind (2, (std::int64_t) fingerprintOf (patch->data())).bindBlob (3, patch->data(), soundBodySize)
                .bind (4, (int) (*patch)[PatchRecord::categoryIndex]).bind (5, 100 * id).run();
        name.bind (1, 1).bind (2, 1).bindBlob (3, bass.data() + PatchRecord::nameOffset, PatchRecord::nameLength).bind (4, 100).run();
        name.bind (1, 2).bind (2, 1).bindBlob (3, newName.data() + PatchRecord::nameOffset, PatchRecord::nameLength).bind (4, 300).run();
        name.bind (1, 3).bind (2, 2).bindBlob (3, lead.data() + PatchRecord::nameOffset, PatchRecord::nameLength).bind (4, 200).run();
        name.bind (1, 4).bind (2, 3).bindBlob (3, orphan.data() + PatchRecord::nameOffset, PatchRecord::nameLength).bind (4, 300).run();
        // Sound 1 is seen by a fetch at 100 and from a file at 300 with no bank; sound 2 by a
        // commit at 200. The migrated row must therefore show the later name and the file source
        // at 300.
        source.bind (1, 1).bind (2, 1).bind (3, (int) SourceKind::bankFetch).bind (4, 100).bind (5, 0).bind (6, 7).run();
        source.bind (1, 1).bind (2, 2).bind (3, (int) SourceKind::file).bind (4, 300).bindNull (5).bind (6, 2).bind (7, juce::String ("/x/y.syx")).run();
        source.bind (1, 2).bind (2, 3).bind (3, (int) SourceKind::commit).bind (4, 200).bind (5, 1).bind (6, 9).run();
    }

    // Opening brings the file forward to the current version and must leave it writable.
    Library library (file);
    ASSERT_TRUE (library.isWritable()) << library.opening().message;
    EXPECT_EQ (userVersion (file), schema::currentVersion);

    const auto row = library.row (1);
    ASSERT_TRUE (row);
    EXPECT_EQ (row->name, "New \"Name\" 100%");
    EXPECT_EQ (row->lastSourceKind, SourceKind::file);
    EXPECT_EQ (row->lastSourceTime, 300);
    EXPECT_EQ (row->voiceMode, traitsOf (bass.data()).voiceMode);
    EXPECT_EQ (row->wavetable1, bass[28]);
    EXPECT_EQ (row->wavetable2, bass[44]);

    const auto orphan = library.details (3);
    ASSERT_TRUE (orphan);
    EXPECT_EQ (orphan->row.name, "Orphan Pad");
    // Sound 3 (first_seen 100 * 3 = 300) has no source, so its last time falls back to when it was
    // first seen.
    EXPECT_EQ (orphan->row.lastSourceTime, 300) << "last seen when first seen";
    EXPECT_TRUE (orphan->sources.empty());

    // "old name" only matches sound 1's earlier name, so the migrated search must cover every name
    // of a sound, not just the current one.
    SoundQuery earlier;
    earlier.text = "old name";
    EXPECT_EQ (library.count (earlier), 1);
    SoundQuery orphans;
    orphans.text = "orphan";
    EXPECT_EQ (library.count (orphans), 1);
    SoundQuery fromCommits;
    fromCommits.sourceKind = SourceKind::commit;
    // Filtering by the commit kind finds only Lead, whose single source is the commit at 200.
    const auto committed = library.rows (fromCommits, 0, 10);
    ASSERT_EQ (committed.size(), 1u);
    EXPECT_EQ (committed[0].name, "Lead");

    // The migrated sounds are found again by their bytes.
    const auto again = library.add ({ PatchSighting::of (bass.data(), { SourceKind::addToLibrary }, 400) });
    ASSERT_TRUE (again.result.wasOk());
    EXPECT_EQ (again.patches[0].sound, 1);
    EXPECT_FALSE (again.patches[0].newSound);
    EXPECT_EQ (library.count ({}), 3);
    // More like this on sound 1 returns the other two sounds.
    EXPECT_EQ (library.moreLikeThis (1).size(), 2u);
}

TEST (LibraryFile, ADamagedFileIsMovedAsideAndANewOneStarted)
{
    // Pages damaged while the library was closed (cleanly) are not looked for while opening:
    // the check that follows an opening (in the background, in the window) finds them, and the
    // next opening moves the file aside.
    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> damage;
        bool foundByTheCheck;
    };
    const Case cases[] = {
        { "not a database",
          [] (const juce::File& f) { f.replaceWithText (juce::String::repeatedString ("These are my notes, not a library.\n", 200)); },
          false },
        { "pages overwritten",
          [] (const juce::File& f) {
              {
                  // 600 sightings are written and the library closed cleanly before pages are
                  // overwritten, so the damage is not in a file left open.
                  Library library (f);
                  library.add (someSightings (600, 42));
              }
              overwriteSomePages (f, 43);
          },
          true },
    };

    for (const auto& c : cases)
    {
        TemporaryFolder temp;
        const auto file = temp.file ("library.sqlite");
        c.damage (file);
        // The damaged bytes are kept to compare with the file that is moved aside.
        juce::MemoryBlock damaged;
        file.loadFileAsData (damaged);

        if (c.foundByTheCheck)
        {
            // A LibraryOpening marked writable for this file is all checkLibraryFile is given. The
            // stop flag stays false so the check runs to the end.
            LibraryOpening opened;
            opened.state = LibraryOpening::State::writable;
            opened.file = file;
            const std::atomic<bool> stop { false };
            EXPECT_TRUE (checkLibraryFile (opened, stop).contains ("damaged")) << c.what;
        }

        {
            // This opening moves the damaged file aside under a name starting with "library
            // damaged" and today's date, keeps its bytes unchanged, and starts an empty, writable
            // library in its place.
            Library library (file);
            EXPECT_TRUE (library.isWritable()) << c.what;
            EXPECT_TRUE (library.opening().message.contains ("moved aside")) << c.what;
            const auto aside = library.opening().movedAside;
            EXPECT_TRUE (aside.existsAsFile()) << c.what;
            EXPECT_TRUE (aside.getFileName().startsWith ("library damaged " + juce::Time::getCurrentTime().formatted ("%Y-%m-%d")))
                << aside.getFileName();
            juce::MemoryBlock kept;
            aside.loadFileAsData (kept);
            EXPECT_EQ (kept, damaged) << c.what << ": the damaged file is kept as it was";

            EXPECT_EQ (library.count ({}), 0);
            EXPECT_TRUE (library.add (someSightings (3, 44)).result.wasOk()) << c.what;
        }
        // A second opening of the new file has no message, so the moved-aside notice is given only
        // once, and the three sounds added after the move are kept.
        Library reopened (file);
        EXPECT_TRUE (reopened.opening().message.isEmpty()) << c.what << ": said once";
        EXPECT_EQ (reopened.count ({}), 3) << c.what;
    }
}

TEST (LibraryFile, ANewerVersionIsShownReadOnly)
{
    TemporaryFolder temp;
    const auto file = temp.file ("library.sqlite");
    {
        Library library (file);
        library.add (someSightings (5, 45));
    }
    {
        sqlite::Database db (file, sqlite::Database::Access::readWriteCreate);
        // A user_version above the current one marks the file as written by a newer version.
        db.execute ("PRAGMA user_version = 7");
    }

    Library library (file);
    EXPECT_EQ (library.opening().state, LibraryOpening::State::readOnly);
    EXPECT_TRUE (library.opening().message.contains ("newer version"));
    // Reading still works on the newer file while every kind of write fails. user_version stays 7,
    // so nothing was migrated.
    EXPECT_EQ (library.count ({}), 5);

    const auto added = library.add (someSightings (1, 46));
    EXPECT_TRUE (added.result.failed());
    EXPECT_TRUE (added.result.getErrorMessage().contains ("newer version"));
    EXPECT_TRUE (library.setFavourite ({ 1 }, true).failed());
    EXPECT_FALSE (library.importFolder (temp.folder).error.isEmpty());
    EXPECT_EQ (userVersion (file), 7);
}

TEST (LibraryFile, AReadOnlyLocationIsShownReadOnly)
{
    TemporaryFolder temp;
    const auto folder = temp.file ("shared");
    folder.createDirectory();
    const auto file = folder.getChildFile ("library.sqlite");
    {
        Library library (file);
        library.add (someSightings (4, 47));
    }
    ::chmod (temp.folder.getFullPathName().toRawUTF8(), 0755);
    ::chmod (folder.getFullPathName().toRawUTF8(), 0555);
    ::chmod (file.getFullPathName().toRawUTF8(), 0444);

    // Root can write regardless of permission bits, so the checks run in a child without root
    // rights. The lambda returns an empty string when all pass, or the first problem found.
    const auto outcome = runWithoutRootRights ([&]() -> std::string {
        Library library (file);
        if (library.opening().state != LibraryOpening::State::readOnly)
            return "not read-only: " + library.opening().message.toStdString();
        if (! library.opening().message.contains ("cannot be written"))
            return "message: " + library.opening().message.toStdString();
        if (library.count ({}) != 4)
            return "cannot read: " + library.lastReadError().toStdString();
        // In the read-only location, a write must fail with a message that names the location as
        // the cause.
        const auto added = library.add (someSightings (1, 48));
        if (added.result.wasOk() || ! added.result.getErrorMessage().contains ("location cannot be written"))
            return "a write did not fail clearly: " + added.result.getErrorMessage().toStdString();
        // Four sounds were added, so more like this on sound 1 gives the other three.
        if (library.moreLikeThis (1).size() != 3)
            return "more like this failed";
        return {};
    });
    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
    // When the child could not be run, the test is skipped rather than failed.
    if (! outcome.ran)
        GTEST_SKIP() << outcome.problem;
    EXPECT_EQ (outcome.problem, "");
}

TEST (LibraryFile, AVersionThreeLibraryOnAReadOnlyLocationIsShownWithoutLineage)
{
    // It cannot be brought forward there: it is read as it is, and has no lineage to show.
    TemporaryFolder temp;
    const auto folder = temp.file ("shared");
    folder.createDirectory();
    const auto file = folder.getChildFile ("library.sqlite");
    {
        Library library (file);
        library.add (someSightings (3, 49));
    }
    {
        // Version 4 only added the lineage tables.
        sqlite::Database db (file, sqlite::Database::Access::readWriteCreate);
        // Dropping the lineage tables and setting user_version to 3 makes the file look like
        // version 3. Leaving WAL mode means no log file is needed beside it in the read-only
        // folder.
        db.execute ("DROP TABLE lineage_parents; DROP TABLE lineage; PRAGMA user_version = 3; PRAGMA journal_mode = DELETE");
    }
    ::chmod (temp.folder.getFullPathName().toRawUTF8(), 0755);
    ::chmod (folder.getFullPathName().toRawUTF8(), 0555);
    ::chmod (file.getFullPathName().toRawUTF8(), 0444);

    const auto outcome = runWithoutRootRights ([&]() -> std::string {
        Library library (file);
        if (library.opening().state != LibraryOpening::State::readOnly)
            return "not read-only: " + library.opening().message.toStdString();
        // Without lineage tables, details and family must still answer, with no lineage, no
        // children and no relatives, instead of failing.
        const auto details = library.details (2);
        if (! details || details->lineage.has_value() || details->children != 0)
            return "details: " + library.lastReadError().toStdString();
        const auto family = library.family (2);
        if (! family || ! family->ancestors.empty() || ! family->descendants.empty())
            return "family: " + library.lastReadError().toStdString();
        return {};
    });
    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
    if (! outcome.ran)
        GTEST_SKIP() << outcome.problem;
    EXPECT_EQ (outcome.problem, "");
    // The file stays at version 3 because the read-only folder prevents bringing it forward.
    EXPECT_EQ (userVersion (file), 3);
}

TEST (LibraryFile, ALocationThatCannotBeMadeLeavesAnEmptyReadOnlyLibrary)
{
    TemporaryFolder temp;
    // "a file" is a regular file, so the folders beneath it in the path cannot be made. The
    // opening is unavailable: reads answer empty and writes fail.
    temp.file ("a file").replaceWithText ("x");
    Library library (temp.file ("a file/lumo-manager/library.sqlite"));
    EXPECT_EQ (library.opening().state, LibraryOpening::State::unavailable);
    EXPECT_TRUE (library.opening().message.isNotEmpty());
    EXPECT_EQ (library.count ({}), 0);
    EXPECT_TRUE (library.lists().empty());
    EXPECT_TRUE (library.add (someSightings (1, 49)).result.failed());
}

TEST (LibraryFile, EveryPageIsCheckedOnlyWhenTheFileWasNotClosedCleanly)
{
    TemporaryFolder temp;
    const auto file = temp.file ("library.sqlite");
    {
        Library library (file);
        // New files and cleanly closed files skip the check of every page.
        EXPECT_FALSE (library.opening().pagesChecked) << "a new file";
        library.add (someSightings (50, 52));
    }
    juce::File crashed;
    {
        Library library (file);
        EXPECT_FALSE (library.opening().pagesChecked) << "closed cleanly";
        library.add (someSightings (30, 53));
        // The copy is taken while this library is still open, with its write-ahead log, as a crash
        // would leave it. The assertion below makes sure the log is not empty.
        crashed = copyAsACrashLeavesIt (file, temp.file ("crashed"));
    }
    ASSERT_GT (juce::File (crashed.getFullPathName() + "-wal").getSize(), 0);

    // Opening that copy checks every page, is writable, and finds all 50 + 30 = 80 sounds.
    Library afterCrash (crashed);
    EXPECT_TRUE (afterCrash.isWritable()) << afterCrash.opening().message;
    EXPECT_TRUE (afterCrash.opening().pagesChecked);
    EXPECT_EQ (afterCrash.count ({}), 80);
}

TEST (LibraryFile, ALibraryACrashLeftInAReadOnlyFolderShowsEverySoundOrSaysWhatIsMissing)
{
    // Killed in the middle of an import, and then the folder made read-only: the newest sounds
    // are only in the write-ahead log, which needs recovering before it can be read.
    TemporaryFolder temp;
    const auto file = temp.file ("library.sqlite");
    juce::File crashed, crashedWithoutMemory;
    {
        Library library (file);
        // 300 sounds are in the main file after a clean close. The next 200 are only in the
        // write-ahead log of the two copies, which are taken while the library is open.
        library.add (someSightings (300, 54));
    }
    {
        Library library (file);
        library.add (someSightings (200, 55));
        crashed = copyAsACrashLeavesIt (file, temp.file ("crashed"));
        crashedWithoutMemory = copyAsACrashLeavesIt (file, temp.file ("crashed without shared memory"));
    }
    // The second copy loses its shared-memory file, so its log cannot be read the same way.
    juce::File (crashedWithoutMemory.getFullPathName() + "-shm").deleteFile();

    // The files stay the user's to write (the user who runs the check below): only the folders cannot be.
    for (const auto& copy : { crashed, crashedWithoutMemory })
    {
        // The files are left writable for the user, but their folders are made read-only, so
        // nothing new can be created beside them.
        for (const char* suffix : { "", "-wal", "-shm" })
            ::chmod ((copy.getFullPathName() + suffix).toRawUTF8(), 0666);
        ::chmod (copy.getParentDirectory().getFullPathName().toRawUTF8(), 0555);
    }
    ::chmod (temp.folder.getFullPathName().toRawUTF8(), 0755);

    const auto outcome = runWithoutRootRights ([&]() -> std::string {
        std::string problems;
        {
            // With the shared-memory file present, all 300 + 200 = 500 sounds must be shown
            // read-only, with no message saying something could not be read.
            Library library (crashed);
            if (library.opening().state != LibraryOpening::State::readOnly)
                problems += "not read-only: " + library.opening().message.toStdString() + "\n";
            if (library.count ({}) != 500)
                problems += "with the log: " + std::to_string (library.count ({})) + " sounds of 500 " + library.lastReadError().toStdString() + "\n";
            if (library.opening().message.contains ("could not be read"))
                problems += "says something is missing when nothing is\n";
            if (library.moreLikeThis (1).size() != 20)
                problems += "more like this failed\n";
        }
        {
            // Without the shared-memory file, fewer than 500 sounds is accepted only when the
            // opening message warns that some may be missing.
            Library library (crashedWithoutMemory);
            const auto count = library.count ({});
            if (count < 500 && ! library.opening().message.contains ("some sounds may be missing"))
                problems += "without shared memory: " + std::to_string (count) + " sounds shown, and no word of the missing ones\n";
        }
        return problems;
    });
    // Folder permissions are restored before the temporary folder is removed.
    for (const auto& copy : { crashed, crashedWithoutMemory })
        ::chmod (copy.getParentDirectory().getFullPathName().toRawUTF8(), 0755);
    if (! outcome.ran)
        GTEST_SKIP() << outcome.problem;
    EXPECT_EQ (outcome.problem, "");
}

TEST (LibraryFile, AVersionTwoLibraryIsBroughtForward)
{
    // A library as version 2 left it: a source row per sighting (with NULL for no bank, slot
    // or path), search words per sound, and its newest sound deleted.
    TemporaryFolder temp;
    const auto file = temp.file ("library.sqlite");
    juce::Random random (56);
    const auto pad = randomPatch (random, "Glass Pad");
    const auto bass = randomPatch (random, "Sub \"Bass\" 2");
    {
        sqlite::Database db (file, sqlite::Database::Access::readWriteCreate);
        // schema::bringUpTo(db, 2) makes the version 2 tables, then rows are inserted directly as
        // that version stored them. Sound 1 is a favourite and gets a later name, Crystal, at
        // 4000.
        schema::bringUpTo (db, 2);
        auto sound = db.prepare ("INSERT INTO sounds (id, fingerprint, category, first_seen, name, name_id, voice_mode, wavetable1,"
                                 " wavetable2, favourite, last_source_kind, last_source_time, source_kinds)"
                                 " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
        auto body = db.prepare ("INSERT INTO sound_bodies (sound_id, body) VALUES (?1, ?2)");
        auto name = db.prepare ("INSERT INTO names (id, sound_id, bytes, text, first_seen) VALUES (?1, ?2, ?3, ?4, ?5)");
        auto source = db.prepare ("INSERT INTO sources (sound_id, name_id, kind, time, bank, slot, path) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        auto words = db.prepare ("INSERT INTO sound_text (rowid, words) VALUES (?1, ?2)");
        const auto padLater = renamed (pad, "Crystal");
        int id = 1;
        for (const auto* patch : { &pad, &bass })
        {
            const auto traits = traitsOf (patch->data());
            sound.bind (1, id).bind (2, (std::int64_t) fingerprintOf (patch->data())).bind (3, traits.category).bind (4, 1000 * id)
                .bind (5, nameText (patch->data() + PatchRecord::nameOffset)).bind (6, id).bind (7, traits.voiceMode)
                .bind (8, traits.wavetable1).bind (9, traits.wavetable2).bind (10, id == 1 ? 1 : 0)
                .bind (11, (int) SourceKind::file).bind (12, 5000).bind (13, 1 << (int) SourceKind::file).run();
            body.bind (1, id).bindBlob (2, patch->data(), soundBodySize).run();
            name.bind (1, id).bind (2, id).bindBlob (3, patch->data() + PatchRecord::nameOffset, PatchRecord::nameLength)
                .bind (4, nameText (patch->data() + PatchRecord::nameOffset)).bind (5, 1000 * id).run();
            ++id;
        }
        name.bind (1, 3).bind (2, 1).bindBlob (3, padLater.data() + PatchRecord::nameOffset, PatchRecord::nameLength)
            .bind (4, juce::String ("Crystal")).bind (5, 4000).run();
        // Search words are stored per sound, and sound 1's include both of its names.
        words.bind (1, 1).bind (2, searchWords (traitsOf (pad.data()), { "Glass Pad", "Crystal" })).run();
        words.bind (1, 2).bind (2, searchWords (traitsOf (bass.data()), { "Sub \"Bass\" 2" })).run();
        // The same file imported three times, a fetch twice, and Add to Library (no bank, no path).
        for (TimeMs time : { 1000, 2000, 5000 })
            source.bind (1, 1).bind (2, 1).bind (3, (int) SourceKind::file).bind (4, time).bindNull (5).bind (6, 3)
                .bind (7, juce::String ("/banks/Pads.syx")).run();
        for (TimeMs time : { 1500, 2500 })
            source.bind (1, 1).bind (2, 1).bind (3, (int) SourceKind::bankFetch).bind (4, time).bind (5, 2).bind (6, 7).run();
        for (TimeMs time : { 3000, 3500 })
            source.bind (1, 1).bind (2, 3).bind (3, (int) SourceKind::addToLibrary).bind (4, time).bindNull (5).bindNull (6).run();
        source.bind (1, 2).bind (2, 2).bind (3, (int) SourceKind::file).bind (4, 2000).bindNull (5).bind (6, 0)
            .bind (7, juce::String ("/banks/Bass.syx")).run();
        // List 1 holds sound 2 at position 0 and sound 1 at position 1, so the migrated list must
        // keep that order.
        db.execute ("INSERT INTO lists (id, name, created) VALUES (1, 'Live set', 10);"
                    " INSERT INTO list_entries (list_id, position, sound_id) VALUES (1, 0, 2), (1, 1, 1);");
    }

    Library library (file);
    ASSERT_TRUE (library.isWritable()) << library.opening().message;
    EXPECT_EQ (userVersion (file), schema::currentVersion);

    const auto details = library.details (1);
    ASSERT_TRUE (details);
    EXPECT_TRUE (details->row.favourite);
    // Sound 1's seven source rows collapse into three, one per distinct kind, bank, slot and path.
    // A NULL bank or slot becomes -1 and a NULL path an empty string. First and last times and
    // counts come from the merged rows: the file source spans 1000 to 5000 over 3 rows.
    ASSERT_EQ (details->sources.size(), 3u) << "one row per distinct source";
    struct Expected
    {
        SourceKind kind;
        int bank, slot;
        const char* path;
        const char* name;
        TimeMs first, last;
        int count;
    };
    const Expected expected[] = {
        { SourceKind::file, -1, 3, "/banks/Pads.syx", "Glass Pad", 1000, 5000, 3 },
        { SourceKind::bankFetch, 2, 7, "", "Glass Pad", 1500, 2500, 2 },
        { SourceKind::addToLibrary, -1, -1, "", "Crystal", 3000, 3500, 2 },
    };
    for (size_t i = 0; i < std::size (expected); ++i)
    {
        const auto& e = expected[i];
        const auto& got = details->sources[i];
        SCOPED_TRACE (i);
        EXPECT_EQ (got.source.kind, e.kind);
        EXPECT_EQ (got.source.bank, e.bank);
        EXPECT_EQ (got.source.slot, e.slot);
        EXPECT_EQ (got.source.path, e.path);
        EXPECT_EQ (got.name, e.name);
        EXPECT_EQ (got.time, e.first);
        EXPECT_EQ (got.lastTime, e.last);
        EXPECT_EQ (got.count, e.count);
    }

    // Every name is found again, by the index and by the short search.
    for (const auto& [text, id] : { std::pair<const char*, SoundId> { "glass", 1 }, { "crystal", 1 }, { "sub \"bass\"", 2 },
                                    { "cr", 1 }, { "\"b", 2 } })
    {
        SoundQuery q;
        q.text = text;
        // Other sounds may match too; only the presence of the expected id is checked.
        std::set<SoundId> found;
        for (const auto& row : library.rows (q, 0, 10))
            found.insert (row.id);
        EXPECT_EQ (found.count (id), 1u) << text;
    }
    EXPECT_EQ (library.listSoundIds (1), (std::vector<SoundId> { 2, 1 }));

    // Sightings after the migration are counted on the migrated rows.
    ASSERT_TRUE (library.add ({ PatchSighting::of (pad.data(), { SourceKind::file, -1, 3, "/banks/Pads.syx" }, 9000) }).result.wasOk());
    // The new sighting matches the migrated file source (same kind, slot and path). Its count goes
    // from 3 to 4 and its last time to 9000, instead of a fourth source row being added.
    const auto again = library.details (1);
    ASSERT_TRUE (again);
    ASSERT_EQ (again->sources.size(), 3u);
    EXPECT_EQ (again->sources[0].count, 4);
    EXPECT_EQ (again->sources[0].lastTime, 9000);

    // The newest sound's id is not given again once it is deleted.
    ASSERT_TRUE (library.deleteSounds ({ 2 }).wasOk());
    // The new patch gets id 3, not the freed 2, and the list drops its entry for the deleted
    // sound.
    const auto added = library.add ({ PatchSighting::of (randomPatch (random).data(), { SourceKind::commit, 0, 1, {} }, 9500) });
    ASSERT_TRUE (added.result.wasOk());
    EXPECT_EQ (added.patches[0].sound, 3);
    EXPECT_EQ (library.listSoundIds (1), (std::vector<SoundId> { 1 }));
}
