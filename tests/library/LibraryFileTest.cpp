// The library file through what happens to files: first use, an older version, a newer one,
// damage, and a location that cannot be written.

#include "library/Library.h"
#include "library/LibraryFixtures.h"
#include "library/LibrarySchema.h"
#include "library/SoundIdentity.h"
#include "support/UnprivilegedChild.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace lumo;
using namespace lumo::library;
using namespace lumo::test;

namespace
{
std::vector<PatchSighting> someSightings (int n, int seed)
{
    juce::Random random (seed);
    std::vector<PatchSighting> sightings;
    for (int i = 0; i < n; ++i)
        sightings.push_back (PatchSighting::of (randomPatch (random).data(), { SourceKind::bankFetch, 1, i % 128, {} }, 1000 + i));
    return sightings;
}

std::int64_t userVersion (const juce::File& file)
{
    sqlite::Database db (file, sqlite::Database::Access::readOnly);
    return db.queryInteger ("PRAGMA user_version");
}
} // namespace

TEST (LibraryFile, IsMadeOnFirstUseWhereXdgSays)
{
    TemporaryFolder temp;
    const auto before = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    ::setenv ("XDG_DATA_HOME", temp.folder.getFullPathName().toRawUTF8(), 1);
    const auto file = defaultLibraryFile();
    ::setenv ("XDG_DATA_HOME", "relative/path", 1);
    const auto fallback = defaultLibraryFile();
    ::setenv ("XDG_DATA_HOME", before.toRawUTF8(), 1);

    EXPECT_EQ (file, temp.file ("lumo-manager/library.sqlite"));
    EXPECT_EQ (fallback, juce::File ("~/.local/share/lumo-manager/library.sqlite"));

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
        db.execute (schema::version1Tables);
        auto sound = db.prepare ("INSERT INTO sounds (id, fingerprint, body, category, first_seen) VALUES (?1, ?2, ?3, ?4, ?5)");
        auto name = db.prepare ("INSERT INTO names (id, sound_id, bytes, first_seen) VALUES (?1, ?2, ?3, ?4)");
        auto source = db.prepare ("INSERT INTO sources (sound_id, name_id, kind, time, bank, slot, path) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        const auto newName = renamed (bass, "New \"Name\" 100%");
        for (auto [id, patch] : { std::pair<int, const PatchBytes*> { 1, &bass }, { 2, &lead } })
            sound.bind (1, id).bind (2, (std::int64_t) fingerprintOf (patch->data())).bindBlob (3, patch->data(), soundBodySize)
                .bind (4, (int) (*patch)[PatchRecord::categoryIndex]).bind (5, 100 * id).run();
        name.bind (1, 1).bind (2, 1).bindBlob (3, bass.data() + PatchRecord::nameOffset, PatchRecord::nameLength).bind (4, 100).run();
        name.bind (1, 2).bind (2, 1).bindBlob (3, newName.data() + PatchRecord::nameOffset, PatchRecord::nameLength).bind (4, 300).run();
        name.bind (1, 3).bind (2, 2).bindBlob (3, lead.data() + PatchRecord::nameOffset, PatchRecord::nameLength).bind (4, 200).run();
        source.bind (1, 1).bind (2, 1).bind (3, (int) SourceKind::bankFetch).bind (4, 100).bind (5, 0).bind (6, 7).run();
        source.bind (1, 1).bind (2, 2).bind (3, (int) SourceKind::file).bind (4, 300).bindNull (5).bind (6, 2).bind (7, juce::String ("/x/y.syx")).run();
        source.bind (1, 2).bind (2, 3).bind (3, (int) SourceKind::commit).bind (4, 200).bind (5, 1).bind (6, 9).run();
    }

    Library library (file);
    ASSERT_TRUE (library.isWritable()) << library.opening().message;
    EXPECT_EQ (userVersion (file), 2);

    const auto row = library.row (1);
    ASSERT_TRUE (row);
    EXPECT_EQ (row->name, "New \"Name\" 100%");
    EXPECT_EQ (row->lastSourceKind, SourceKind::file);
    EXPECT_EQ (row->lastSourceTime, 300);
    EXPECT_EQ (row->voiceMode, traitsOf (bass.data()).voiceMode);
    EXPECT_EQ (row->wavetable1, bass[28]);
    EXPECT_EQ (row->wavetable2, bass[44]);

    SoundQuery earlier;
    earlier.text = "old name";
    EXPECT_EQ (library.count (earlier), 1);
    SoundQuery fromCommits;
    fromCommits.sourceKind = SourceKind::commit;
    const auto committed = library.rows (fromCommits, 0, 10);
    ASSERT_EQ (committed.size(), 1u);
    EXPECT_EQ (committed[0].name, "Lead");

    // The migrated sounds are found again by their bytes.
    const auto again = library.add ({ PatchSighting::of (bass.data(), { SourceKind::addToLibrary }, 400) });
    ASSERT_TRUE (again.result.wasOk());
    EXPECT_EQ (again.patches[0].sound, 1);
    EXPECT_FALSE (again.patches[0].newSound);
    EXPECT_EQ (library.count ({}), 2);
    EXPECT_EQ (library.moreLikeThis (1).size(), 1u);
}

TEST (LibraryFile, ADamagedFileIsMovedAsideAndANewOneStarted)
{
    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> damage;
    };
    const Case cases[] = {
        { "not a database",
          [] (const juce::File& f) { f.replaceWithText (juce::String::repeatedString ("These are my notes, not a library.\n", 200)); } },
        { "pages overwritten",
          [] (const juce::File& f) {
              {
                  Library library (f);
                  library.add (someSightings (600, 42));
              }
              juce::MemoryBlock content;
              f.loadFileAsData (content);
              juce::Random random (43);
              for (size_t i = 8192; i + 4096 < content.getSize(); i += 3 * 4096)
                  for (size_t j = 0; j < 600; ++j)
                      static_cast<char*> (content.getData())[i + j] = (char) random.nextInt (256);
              f.replaceWithData (content.getData(), content.getSize());
          } },
    };

    for (const auto& c : cases)
    {
        TemporaryFolder temp;
        const auto file = temp.file ("library.sqlite");
        c.damage (file);
        juce::MemoryBlock damaged;
        file.loadFileAsData (damaged);

        {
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
        db.execute ("PRAGMA user_version = 7");
    }

    Library library (file);
    EXPECT_EQ (library.opening().state, LibraryOpening::State::readOnly);
    EXPECT_TRUE (library.opening().message.contains ("newer version"));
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

    const auto outcome = runWithoutRootRights ([&]() -> std::string {
        Library library (file);
        if (library.opening().state != LibraryOpening::State::readOnly)
            return "not read-only: " + library.opening().message.toStdString();
        if (! library.opening().message.contains ("cannot be written"))
            return "message: " + library.opening().message.toStdString();
        if (library.count ({}) != 4)
            return "cannot read: " + library.lastReadError().toStdString();
        const auto added = library.add (someSightings (1, 48));
        if (added.result.wasOk() || ! added.result.getErrorMessage().contains ("location cannot be written"))
            return "a write did not fail clearly: " + added.result.getErrorMessage().toStdString();
        if (library.moreLikeThis (1).size() != 3)
            return "more like this failed";
        return {};
    });
    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
    if (! outcome.ran)
        GTEST_SKIP() << outcome.problem;
    EXPECT_EQ (outcome.problem, "");
}

TEST (LibraryFile, ALocationThatCannotBeMadeLeavesAnEmptyReadOnlyLibrary)
{
    TemporaryFolder temp;
    temp.file ("a file").replaceWithText ("x");
    Library library (temp.file ("a file/lumo-manager/library.sqlite"));
    EXPECT_EQ (library.opening().state, LibraryOpening::State::unavailable);
    EXPECT_TRUE (library.opening().message.isNotEmpty());
    EXPECT_EQ (library.count ({}), 0);
    EXPECT_TRUE (library.lists().empty());
    EXPECT_TRUE (library.add (someSightings (1, 49)).result.failed());
}
