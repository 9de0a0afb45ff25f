// Two programs on one library (the window and the command line, or two imports): openings that
// race on a file that does not exist yet, opening and searching while the other holds the write
// lock, and writes that must wait for it, which are tried again and reported, never lost.
// Each "program" is a connection of its own, as another process's would be.

#include "library/AsyncLibrary.h"
#include "library/Library.h"
#include "library/LibraryFixtures.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace lumo;
using namespace lumo::library;
using namespace lumo::test;

namespace
{
std::vector<PatchSighting> bankOf (juce::Random& random, int bank)
{
    std::vector<PatchSighting> sightings;
    for (int slot = 0; slot < 128; ++slot)
        sightings.push_back (PatchSighting::of (randomPatch (random).data(), { SourceKind::bankFetch, bank, slot, {} }, 1000 + slot));
    return sightings;
}

/** Another program in the middle of a long write (a 16 MB import): it holds the write lock
    until released. */
struct WriteLockHolder
{
    explicit WriteLockHolder (const juce::File& file) : db (file, sqlite::Database::Access::readWriteCreate)
    {
        db.execute ("BEGIN IMMEDIATE");
    }
    ~WriteLockHolder() { release(); }
    void release()
    {
        if (held)
            db.execute ("COMMIT");
        held = false;
    }

    sqlite::Database db;
    bool held = true;
};

/** Waits short enough for a test to see them run out. */
LockWaits shortWaits()
{
    LockWaits waits;
    waits.busyTimeoutMs = 50;
    waits.writeAttempts = 2;
    waits.openingAttempts = 2;
    waits.recordRetryMs = 50;
    return waits;
}
} // namespace

TEST (LibraryLocking, ProgramsOpeningANewLibraryTogetherAllGetIt)
{
    // Four imports started at the same moment into a library (and a folder) that does not
    // exist yet, round after round: none may be left without the library.
    constexpr int programs = 4;
    juce::Random random (33);
    std::vector<std::vector<PatchSighting>> banks;
    for (int p = 0; p < programs; ++p)
        banks.push_back (bankOf (random, p));

    for (int round = 0; round < 8; ++round)
    {
        TemporaryFolder temp;
        const auto file = temp.file ("new folder/library.sqlite");
        std::atomic<int> notReady { programs };
        std::vector<std::string> problems ((size_t) programs);
        std::vector<std::thread> threads;
        for (int p = 0; p < programs; ++p)
            threads.emplace_back ([&, p] {
                --notReady;
                while (notReady.load() > 0)
                    std::this_thread::yield();
                Library library (file);
                auto& problem = problems[(size_t) p];
                if (! library.isWritable())
                    problem = "opened " + library.opening().message.toStdString();
                else if (const auto added = library.add (banks[(size_t) p]); added.result.failed())
                    problem = "add: " + added.result.getErrorMessage().toStdString();
                else if (library.count ({}) < 128)
                    problem = "search: " + library.lastReadError().toStdString();
            });
        for (auto& t : threads)
            t.join();
        for (int p = 0; p < programs; ++p)
            EXPECT_EQ (problems[(size_t) p], "") << "round " << round << ", program " << p;
        EXPECT_EQ (Library (file).count ({}), 128 * programs) << "round " << round;
    }
}

TEST (LibraryLocking, WhileAnotherProgramWritesOpeningAndSearchingDoNotWait)
{
    TemporaryFolder temp;
    const auto file = temp.file ("library.sqlite");
    juce::Random random (34);
    {
        Library first (file);
        ASSERT_TRUE (first.add (bankOf (random, 0)).result.wasOk());
    }

    WriteLockHolder otherProgram (file);
    // Waits far shorter than the other program's write: what needs the lock gives up first.
    Library library (openLibraryFile (file, shortWaits()), {});
    ASSERT_TRUE (library.isWritable()) << library.opening().message;
    EXPECT_EQ (library.count ({}), 128);
    SoundQuery query;
    query.text = "a";
    EXPECT_GT (library.page (query, 0, 40).count, 0) << library.lastReadError();
    EXPECT_TRUE (library.details (1).has_value());
    Library reader (openLibraryForReading (library.opening()), {});
    EXPECT_EQ (reader.count ({}), 128);

    // A write waits its tries out, then says why; nothing of it is written.
    const auto blocked = library.add (bankOf (random, 1));
    EXPECT_TRUE (blocked.result.failed());
    EXPECT_TRUE (blocked.result.getErrorMessage().contains ("another program kept it locked"))
        << blocked.result.getErrorMessage();
    EXPECT_TRUE (blocked.patches.empty());

    otherProgram.release();
    EXPECT_TRUE (library.add (bankOf (random, 1)).result.wasOk());
    EXPECT_EQ (library.count ({}), 256);
}

TEST (LibraryLocking, AWaitForTheLockEndsWhenTheUserGivesUp)
{
    // The command line gives up on Ctrl+C: however long the waits would be, the write fails as
    // soon as giveUp says so, with nothing of it written, and it is asked while waiting.
    TemporaryFolder temp;
    const auto file = temp.file ("library.sqlite");
    juce::Random random (36);
    {
        Library first (file);
        ASSERT_TRUE (first.add (bankOf (random, 0)).result.wasOk());
    }
    WriteLockHolder otherProgram (file);

    std::atomic<int> asked { 0 };
    LockWaits waits;
    waits.busyTimeoutMs = 10 * 60 * 1000; // a fault here shows as a test that never ends
    waits.writeAttempts = 5;
    waits.giveUp = [&] { return ++asked >= 4; };
    Library library (openLibraryFile (file, waits), {});
    ASSERT_TRUE (library.isWritable()) << library.opening().message;

    const auto blocked = library.add (bankOf (random, 1));
    EXPECT_TRUE (blocked.result.failed());
    EXPECT_GE (asked.load(), 4);
    otherProgram.release();
    EXPECT_EQ (library.count ({}), 128);
}

TEST (LibraryLocking, RecordedPatchesWaitForTheLockAndAreReportedNeverDropped)
{
    TemporaryFolder temp;
    const auto file = temp.file ("library.sqlite");
    {
        Library made (file);
    }
    std::vector<juce::String> problems;
    bool opened = false;
    AsyncLibrary library (file, [&] (const LibraryOpening&) { opened = true; },
                          [&] (const juce::String& problem) { problems.push_back (problem); }, shortWaits());
    library.open();
    ASSERT_TRUE (pumpUntil ([&] { return opened; }, 20000));

    juce::Random random (35);
    auto otherProgram = std::make_unique<WriteLockHolder> (file);
    for (int i = 0; i < 200; ++i)
        library.record (randomPatch (random).data(), { SourceKind::bankFetch, 4, i % 128, {} });
    ASSERT_TRUE (pumpUntil ([&] { return ! problems.empty(); }, 20000));
    EXPECT_TRUE (problems[0].startsWith ("200 recorded patches could not be written to the library yet")) << problems[0];

    // More come while the lock is held; the others are tried again meanwhile, and said once.
    for (int i = 0; i < 50; ++i)
        library.record (randomPatch (random).data(), { SourceKind::commit, 0, i, {} });
    pumpFor (300);
    EXPECT_EQ (problems.size(), 1u);

    otherProgram.reset();
    ASSERT_TRUE (pumpUntil ([&] { return problems.size() == 2; }, 20000));
    EXPECT_TRUE (problems[1].contains ("in the library now"));
    EXPECT_EQ (everySoundIn (library).size(), 250u);
    EXPECT_EQ (library.droppedPatches(), 0);
    EXPECT_EQ (library.patchesHeldBack(), 0);
}
