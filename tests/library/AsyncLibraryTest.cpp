// The library as the message thread sees it: it enqueues, and results come back later on the
// message thread; superseded results never arrive; nothing recorded is lost at the end.

#include "library/AsyncLibrary.h"
#include "library/LibraryFixtures.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::library;
using namespace lumo::test;

namespace
{
// Queues the job as a write and pumps the message thread until the answer has been stored, giving
// up after the limit passed to pumpUntil. The optional comes back empty if no answer arrived in
// time. The answer is captured by reference into a local, so it can only be delivered while this
// function is still pumping.
template <typename Result>
std::optional<Result> writeAndWait (AsyncLibrary& library, std::function<Result (Library&)> job)
{
    std::optional<Result> result;
    library.write<Result> (std::move (job), [&] (Result r) { result = std::move (r); });
    // The result callback only runs while the message loop is pumped, so without this the optional
    // would never be filled.
    pumpUntil ([&] { return result.has_value(); }, 20000);
    return result;
}
} // namespace

TEST (AsyncLibrary, RecordedPatchesLandWithTheirSources)
{
    TemporaryFolder temp;
    int openings = 0;
    // Counts how often an opening is reported. After 128 records and one write, it must be exactly
    // once, and writable.
    AsyncLibrary library (temp.file ("library.sqlite"), [&] (const LibraryOpening& o) {
        ++openings;
        EXPECT_TRUE (o.isWritable());
    });

    juce::Random random (61);
    std::vector<PatchBytes> bank;
    // 128 sightings of fresh random patches, all from bank 3 with slots 0 to 127, so each should
    // become its own sound with a single source.
    for (int slot = 0; slot < 128; ++slot)
    {
        bank.push_back (randomPatch (random));
        library.record (bank.back().data(), { SourceKind::bankFetch, 3, slot, {} });
    }

    // The assertions below need every record to be written before this job runs. Sorting by first
    // seen with a limit of 1000 brings all 128 rows back in one call.
    const auto details = writeAndWait<std::vector<SoundDetails>> (library, [] (Library& l) {
        std::vector<SoundDetails> all;
        SoundQuery bySlot;
        bySlot.sort = SortColumn::firstSeen;
        for (const auto& row : l.rows (bySlot, 0, 1000))
            all.push_back (*l.details (row.id));
        return all;
    });
    ASSERT_TRUE (details);
    ASSERT_EQ (details->size(), 128u);
    // Collecting the slots into a set proves each of the 128 slots landed once: a duplicate would
    // leave the set smaller.
    std::set<int> slots;
    for (const auto& d : *details)
    {
        ASSERT_EQ (d.sources.size(), 1u);
        EXPECT_EQ (d.sources[0].source.kind, SourceKind::bankFetch);
        EXPECT_EQ (d.sources[0].source.bank, 3);
        slots.insert (d.sources[0].source.slot);
    }
    EXPECT_EQ (slots.size(), 128u);
    EXPECT_EQ (openings, 1);

    // With recording off this commit must be dropped, so the count read back through the queue
    // stays at 128.
    library.setRecording (false);
    library.record (randomPatch (random).data(), { SourceKind::commit, 0, 0, {} });
    EXPECT_EQ (writeAndWait<std::int64_t> (library, [] (Library& l) { return l.count ({}); }), 128) << "recording is off";
}

TEST (AsyncLibrary, ASupersededSearchNeverAnswers)
{
    TemporaryFolder temp;
    AsyncLibrary library (temp.file ("library.sqlite"));
    juce::Random random (62);
    // Five names start with Bass (i from 0 to 4) and fifteen with Pad (i from 5 to 19), so a pad
    // search counts 15 and a bass search 5.
    for (int i = 0; i < 20; ++i)
        library.record (randomPatch (random, i < 5 ? "Bass " + juce::String (i) : "Pad " + juce::String (i)).data(), {});
    // An empty write makes the test wait until the twenty records are in before the searches
    // start.
    writeAndWait<int> (library, [] (Library&) { return 0; });

    // Hold the reading thread so that both searches wait in its queue.
    juce::WaitableEvent release;
    auto busy = library.makeChannel();
    // This read blocks the reading thread on release for up to 10000, so both searches below queue
    // up behind it.
    library.read<int> (busy, [&] (Library&) { release.wait (10000); return 0; }, [] (int) {});

    auto table = library.makeChannel();
    std::vector<juce::String> answered;
    SoundQuery bass, pad;
    bass.text = "bass";
    pad.text = "pad";
    // Both searches share the table channel. The pad page, asked for later, supersedes the bass
    // page, so only "pad 15" may arrive.
    library.page (table, bass, 0, 50, [&] (SoundPage p) { answered.push_back ("bass " + juce::String (p.count)); });
    library.page (table, pad, 0, 50, [&] (SoundPage p) { answered.push_back ("pad " + juce::String (p.count)); });
    release.signal();

    ASSERT_TRUE (pumpUntil ([&] { return ! answered.empty(); }));
    // Pumps a little longer so that a late bass answer would still be caught by the comparison.
    pumpFor (100);
    EXPECT_EQ (answered, std::vector<juce::String> { "pad 15" });
}

TEST (AsyncLibrary, ImportsWithProgressAndCancel)
{
    TemporaryFolder temp;
    juce::Random random (63);
    writeRandomBanks (temp.file ("banks"), 4, random);
    AsyncLibrary library (temp.file ("library.sqlite"));

    std::optional<ImportSummary> summary;
    int reports = 0;
    // Each progress report must already count all 4 bank files. The 512 new sounds are 4 files of
    // 128 patches each.
    library.importFolder (temp.file ("banks"), [&] (const ImportProgress& p) {
        ++reports;
        EXPECT_EQ (p.filesTotal, 4);
    }, [&] (const ImportSummary& s) { summary = s; });
    ASSERT_TRUE (pumpUntil ([&] { return summary.has_value(); }, 20000));
    EXPECT_EQ (summary->filesImported, 4);
    EXPECT_EQ (summary->soundsNew, 512);
    EXPECT_GE (reports, 1);

    summary.reset();
    // The same folder again, cancelled at once: the summary still arrives, marked cancelled, with
    // at most one file imported before the cancel took effect.
    auto control = library.importFolder (temp.file ("banks"), {}, [&] (const ImportSummary& s) { summary = s; });
    control->cancel();
    ASSERT_TRUE (pumpUntil ([&] { return summary.has_value(); }, 20000));
    EXPECT_TRUE (summary->cancelled);
    EXPECT_LE (summary->filesImported, 1);
}

TEST (AsyncLibrary, WhatWasRecordedIsWrittenBeforeItCloses)
{
    TemporaryFolder temp;
    const auto file = temp.file ("library.sqlite");
    juce::Random random (64);
    {
        AsyncLibrary library (file);
        // 300 records spread over banks 0 to 2 (i / 128) and slots 0 to 127. The library is
        // destroyed straight after, and the reopened file must still hold all 300.
        for (int i = 0; i < 300; ++i)
            library.record (randomPatch (random).data(), { SourceKind::backup, i / 128, i % 128, "/backups/Friday" });
    }
    Library reopened (file);
    EXPECT_EQ (reopened.count ({}), 300);
}

TEST (AsyncLibrary, TellsHowItOpenedOnce)
{
    TemporaryFolder temp;
    const auto file = temp.file ("library.sqlite");
    file.replaceWithText ("not a library");
    std::vector<LibraryOpening> openings;
    AsyncLibrary library (file, [&] (const LibraryOpening& o) { openings.push_back (o); });
    // Without a call to open, no opening is reported even while the message loop runs.
    pumpFor (50);
    EXPECT_TRUE (openings.empty()) << "nothing opens before it is asked for";

    library.open();
    auto channel = library.makeChannel();
    std::optional<SoundPage> page;
    library.page (channel, {}, 0, 10, [&] (SoundPage p) { page = p; });
    // The page answer is awaited first, then a short pump lets the opening report arrive. The
    // unreadable file has been moved aside and the fresh library is empty.
    ASSERT_TRUE (pumpUntil ([&] { return page.has_value(); }));
    pumpFor (50);
    ASSERT_EQ (openings.size(), 1u);
    EXPECT_TRUE (openings[0].message.contains ("moved aside"));
    EXPECT_EQ (page->count, 0);
}

TEST (AsyncLibrary, ALibraryFilledEarlierIsReadWholeWhenOpenedAgain)
{
    // As the command line's import leaves it for the window: made, filled and closed by one
    // program, then opened by another that only reads it.
    TemporaryFolder temp;
    juce::Random random (64);
    writeRandomBanks (temp.file ("banks"), 3, random);
    {
        Library filled (temp.file ("library.sqlite"));
        // 3 bank files of 128 patches give 384 new sounds, written by a synchronous Library that
        // is closed before the AsyncLibrary opens the file.
        ASSERT_EQ (filled.importFolder (temp.file ("banks"), {}, {}).soundsNew, 384);
    }

    AsyncLibrary library (temp.file ("library.sqlite"));
    std::optional<SoundPage> page;
    library.page (library.makeChannel(), SoundQuery {}, 0, 50, [&] (SoundPage p) { page = std::move (p); });
    ASSERT_TRUE (pumpUntil ([&] { return page.has_value(); }, 20000));
    EXPECT_EQ (page->count, 384);
    // The count covers the whole library, while the page holds only the 50 rows asked for.
    EXPECT_EQ (page->rows.size(), 50u);
}

TEST (AsyncLibrary, DamageTheCheckFindsAfterOpeningIsReportedAndTheNextOpeningMovesTheFileAside)
{
    // Closed cleanly, then damaged: opening does not look at every page (that is for files
    // not closed cleanly); the check in the background does, and says so.
    TemporaryFolder temp;
    const auto file = temp.file ("library.sqlite");
    juce::Random random (65);
    {
        Library filled (file);
        std::vector<PatchSighting> sightings;
        for (int i = 0; i < 600; ++i)
            sightings.push_back (PatchSighting::of (randomPatch (random).data(), { SourceKind::file, -1, i % 128, "/banks/All.syx" }, 1000 + i));
        ASSERT_TRUE (filled.add (sightings).result.wasOk());
    }
    overwriteSomePages (file, 66, true);

    std::vector<juce::String> problems;
    std::optional<LibraryOpening> opened;
    {
        AsyncLibrary library (file, [&] (const LibraryOpening& o) { opened = o; },
                              [&] (const juce::String& problem) { problems.push_back (problem); });
        library.open();
        // Waits for either outcome: a problem reported by the background check, or an opening that
        // already moved the file aside.
        ASSERT_TRUE (pumpUntil ([&] { return ! problems.empty() || (opened && opened->movedAside != juce::File()); }, 20000))
            << (opened ? opened->message + " state " + juce::String ((int) opened->state) + " checked " + juce::String ((int) opened->pagesChecked) : juce::String ("not opened"));
    }
    if (opened && opened->movedAside != juce::File())
        return; // the damage reached the pages every opening reads: moved aside at once, as it should

    // The problem text must say both that the file is damaged and that it is moved aside. The next
    // synchronous opening then does the move and starts a fresh, writable file.
    EXPECT_TRUE (problems[0].contains ("is damaged")) << problems[0];
    EXPECT_TRUE (problems[0].contains ("moved aside")) << problems[0];
    Library next (file);
    EXPECT_TRUE (next.isWritable());
    EXPECT_TRUE (next.opening().message.contains ("moved aside")) << next.opening().message;
    EXPECT_TRUE (next.opening().movedAside.existsAsFile());
}
