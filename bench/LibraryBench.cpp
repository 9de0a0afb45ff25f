// The patch library at the sizes users reach: importing a folder of 100 bank files (a quarter
// of their patches copies, some renamed) and one of an init patch under 12,800 names (target:
// within 2 s), one search keystroke, windows anywhere in the table and "more like this" over
// 100,000 sounds and over 1,000,000, the memory the in-memory copies take, and what recording a
// patch costs the thread that hands it over, beside what taking in a patch reply costs the
// message thread today.
//
// The 100,000-sound library is built once per run (it takes a while) in a temporary folder; the
// 1,000,000-sound one too, in batches of 50,000 sounds a transaction, when a benchmark with
// "million" in its name runs.

#include "BenchMain.h"
#include "library/AsyncLibrary.h"
#include "library/LibraryFixtures.h"
#include "midi/MidiManager.h"
#include "midi/SimulatedLumo.h"
#include "midi/SysexFrame.h"
#include "midi/VirtualMidiPorts.h"
#include "store/SoundStore.h"
#include "support/Fakes.h"

#include <fstream>
#include <string>

using namespace lumo;
using namespace lumo::library;
using namespace lumo::test;

namespace
{
/** 100 bank files: of each bank's 128 patches, 32 are copies of patches of earlier banks, half
    of them under another name. */
struct BankFolder
{
    BankFolder()
    {
        juce::Random random (81);
        std::vector<PatchBytes> all;
        for (int b = 0; b < 100; ++b)
        {
            std::vector<PatchBytes> bank;
            for (int p = 0; p < 128; ++p)
            {
                if (b > 0 && p % 4 == 3)
                {
                    auto copy = all[(size_t) random.nextInt ((int) all.size())];
                    bank.push_back (p % 8 == 3 ? renamed (copy, oddNames()[random.nextInt (oddNames().size())]) : copy);
                }
                else
                    bank.push_back (randomPatch (random));
            }
            all.insert (all.end(), bank.begin(), bank.end());
            writeBytes (temp.file ("banks/" + juce::String (b / 10) + "/Bank " + juce::String (b) + ".syx"), bankFileOf (bank));
        }
    }
    TemporaryFolder temp;
};

void BM_ImportFolderOf100BankFiles (benchmark::State& state)
{
    BankFolder folder;
    int run = 0;
    ImportSummary summary;
    for (auto _ : state)
    {
        const auto file = folder.temp.file ("library " + juce::String (run++) + ".sqlite");
        Library library (file);
        summary = library.importFolder (folder.temp.file ("banks"));
    }
    if (summary.filesImported != 100 || summary.patches != 12800)
        state.SkipWithError ("the import did not take every file");
    state.counters["sounds_new"] = summary.soundsNew;
    state.counters["already_there"] = summary.soundsAlreadyThere;
    state.counters["patches_per_s"] = benchmark::Counter (12800.0 * (double) state.iterations(), benchmark::Counter::kIsRate);
}

/** An init patch saved under 12,800 names, in 100 bank files of 128: one sound, 12,800 names.
    Each new name once re-read every name and rewrote the sound's whole search text. */
struct OneSoundFolder
{
    OneSoundFolder()
    {
        juce::Random random (84);
        const auto init = randomPatch (random, "Init");
        for (int b = 0; b < 100; ++b)
        {
            std::vector<PatchBytes> bank;
            for (int p = 0; p < 128; ++p)
                bank.push_back (renamed (init, oddNames()[(b + p) % oddNames().size()].substring (0, 12) + " "
                                                   + juce::String (b * 128 + p)));
            writeBytes (temp.file ("inits/Inits " + juce::String (b) + ".syx"), bankFileOf (bank));
        }
    }
    TemporaryFolder temp;
};

void BM_ImportOneSoundUnder12800Names (benchmark::State& state)
{
    OneSoundFolder folder;
    int run = 0;
    ImportSummary summary;
    std::int64_t names = 0;
    for (auto _ : state)
    {
        Library library (folder.temp.file ("library " + juce::String (run++) + ".sqlite"));
        summary = library.importFolder (folder.temp.file ("inits"));
        state.PauseTiming();
        const auto details = library.details (1);
        names = details ? (std::int64_t) details->names.size() : 0;
        state.ResumeTiming();
    }
    if (summary.filesImported != 100 || summary.soundsNew != 1 || names != 12800)
        state.SkipWithError ("the import did not give one sound with 12,800 names");
    state.counters["names_per_s"] = benchmark::Counter (12800.0 * (double) state.iterations(), benchmark::Counter::kIsRate);
}

/** The patch under a name of raw bytes (bytes outside ASCII as files may hold them). */
PatchBytes latin1Named (PatchBytes patch, const std::string& bytes)
{
    for (int i = 0; i < PatchRecord::nameLength; ++i)
        patch[(size_t) (PatchRecord::nameOffset + i)] = i < (int) bytes.size() ? (Byte) bytes[(size_t) i] : (Byte) ' ';
    return patch;
}

/** A library of 100,000 sounds, a tenth of them with a second name (some outside ASCII). */
struct LargeLibrary
{
    static LargeLibrary& get()
    {
        static LargeLibrary instance;
        return instance;
    }

    LargeLibrary()
    {
        juce::Random random (82);
        Library library (file());
        for (int batch = 0; batch < 50; ++batch)
        {
            std::vector<PatchSighting> sightings;
            for (int i = 0; i < 2000; ++i)
            {
                const auto patch = randomPatch (random);
                const auto source = PatchSource { (SourceKind) (1 + random.nextInt (numSourceKinds)), random.nextInt (26), i % 128, {} };
                sightings.push_back (PatchSighting::of (patch.data(), source, 1000 + batch * 2000 + i));
                if (i % 100 == 50)
                    sightings.push_back (PatchSighting::of (latin1Named (patch, "Caf\xE9 \xC9t\xE9 " + std::to_string (i)).data(), source, 5000000 + i));
                else if (i % 10 == 0)
                    sightings.push_back (PatchSighting::of (renamed (patch, "Renamed " + juce::String (i)).data(), source, 5000000 + i));
            }
            library.add (sightings);
        }
        std::vector<SoundId> some;
        for (SoundId id = 1; id < 100000; id += 7)
            some.push_back (id);
        library.setFavourite (some, true);
    }

    juce::File file() const { return temp.file ("large.sqlite"); }
    TemporaryFolder temp;
};

/** One keystroke: the count and the window the table shows first (or, for a deep scroll, the
    window at `offset`). */
void searchWindow (benchmark::State& state, SoundQuery query, std::int64_t offset)
{
    Library library (LargeLibrary::get().file());
    SoundPage page;
    for (auto _ : state)
        page = library.page (query, offset, 40);
    if (library.count ({}) != 100000)
        state.SkipWithError ("the library is not the size it should be");
    if (page.count > offset && page.rows.empty())
        state.SkipWithError ("the window is empty");
    state.counters["matching"] = (double) page.count;
}

/** A window `offset` rows down, the first time this query is read there: nothing of its order
    is known yet, so every iteration asks another query (the order both ways in turn). */
void jumpToWindow (benchmark::State& state, SoundQuery query, std::int64_t offset)
{
    Library library (LargeLibrary::get().file());
    SoundPage page;
    for (auto _ : state)
    {
        query.descending = ! query.descending;
        page = library.page (query, offset, 40);
    }
    if (page.count > offset && page.rows.empty())
        state.SkipWithError ("the window is empty");
    state.counters["matching"] = (double) page.count;
}

/** Scrolling down from `offset`, a window of 40 rows after another (the count with each, as the
    table asks). */
void scrollFrom (benchmark::State& state, SoundQuery query, std::int64_t offset)
{
    Library library (LargeLibrary::get().file());
    SoundPage page = library.page (query, offset, 40);
    auto next = offset;
    for (auto _ : state)
    {
        next += 40;
        if (next + 40 > page.count)
            next = offset;
        page = library.page (query, next, 40);
    }
    if (page.rows.size() != 40)
        state.SkipWithError ("the window is not full");
    state.counters["matching"] = (double) page.count;
}

void searchKeystroke (benchmark::State& state, const char* text, SortColumn sort)
{
    SoundQuery query;
    query.text = juce::CharPointer_UTF8 (text);
    query.sort = sort;
    searchWindow (state, query, 0);
}

SoundQuery queryOf (const char* text, SortColumn sort, bool descending, std::function<void (SoundQuery&)> filter = {})
{
    SoundQuery query;
    query.text = juce::CharPointer_UTF8 (text);
    query.sort = sort;
    query.descending = descending;
    if (filter)
        filter (query);
    return query;
}

void favourites (SoundQuery& q) { q.marks = MarkFilter::favourite; }
void neitherMark (SoundQuery& q) { q.marks = MarkFilter::neither; }
void bassesFromFiles (SoundQuery& q)
{
    q.category = 4;
    q.sourceKind = SourceKind::file;
}
void oneVoiceMode (SoundQuery& q) { q.voiceMode = 2; }

/** A one-letter keystroke just after a bank fetch was recorded (by the library's writing
    connection, as in the program): the reading connection's folded search texts are out of
    date then. On a copy of the large library, which grows by a bank per iteration. */
void BM_ShortSearchAfterABankWasRecorded (benchmark::State& state)
{
    TemporaryFolder temp;
    const auto copy = temp.file ("copy.sqlite");
    LargeLibrary::get().file().copyFileTo (copy);
    const LibraryCopies copies; // shared by the two connections, as AsyncLibrary's are
    Library reader (copy, copies), writer (copy, copies);
    juce::Random random (5);
    SoundQuery query;
    query.text = "b";
    SoundPage page = reader.page (query, 0, 40);
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<PatchSighting> bank;
        for (int slot = 0; slot < 128; ++slot)
            bank.push_back (PatchSighting::of (randomPatch (random).data(), { SourceKind::bankFetch, 3, slot, {} }, 9000000 + slot));
        writer.add (bank);
        state.ResumeTiming();
        page = reader.page (query, 0, 40);
    }
    if (page.rows.empty())
        state.SkipWithError ("the window is empty");
    state.counters["matching"] = (double) page.count;
}

void BM_MoreLikeThis (benchmark::State& state)
{
    Library library (LargeLibrary::get().file());
    library.prepareSimilarity();
    juce::Random random (83);
    size_t found = 0;
    for (auto _ : state)
        found = library.moreLikeThis (1 + random.nextInt (99999)).size();
    if (found != 20)
        state.SkipWithError ("fewer than 20 neighbours");
}

//==============================================================================
/** A library of 1,000,000 sounds, a tenth of them with a second name. */
struct MillionLibrary
{
    static constexpr int size = 1000000;

    static MillionLibrary& get()
    {
        static MillionLibrary instance;
        return instance;
    }

    MillionLibrary()
    {
        juce::Random random (84);
        Library library (file());
        const auto started = juce::Time::getMillisecondCounterHiRes();
        for (int batch = 0; batch < size / 50000; ++batch)
        {
            std::vector<PatchSighting> sightings;
            sightings.reserve (55000);
            for (int i = 0; i < 50000; ++i)
            {
                const auto patch = randomPatch (random);
                const auto source = PatchSource { (SourceKind) (1 + random.nextInt (numSourceKinds)), random.nextInt (26), i % 128, {} };
                sightings.push_back (PatchSighting::of (patch.data(), source, 1000 + batch * 50000 + i));
                if (i % 10 == 0)
                    sightings.push_back (PatchSighting::of (renamed (patch, "Renamed " + juce::String (i)).data(), source, 90000000 + i));
            }
            library.add (sightings);
        }
        secondsToBuild = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    }

    juce::File file() const { return temp.file ("million.sqlite"); }
    TemporaryFolder temp;
    double secondsToBuild = 0;
};

/** The process's resident memory (Linux), in MB. */
double residentMegabytes()
{
    std::ifstream status ("/proc/self/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::stod (line.substr (6)) / 1024.0;
    return 0.0;
}

/** The window a keystroke shows first, with its count or (`withCount` false) without it, as the
    table could show the rows before the count follows. */
void millionKeystroke (benchmark::State& state, const char* text, bool withCount)
{
    const auto& million = MillionLibrary::get();
    Library library (million.file());
    // As the window has it: the folded names loaded once the library opened.
    library.prepareSearchTexts();
    SoundQuery query;
    query.text = juce::CharPointer_UTF8 (text);
    size_t rows = 0;
    for (auto _ : state)
        rows = withCount ? library.page (query, 0, 40).rows.size() : library.rows (query, 0, 40).size();
    if (rows != 40)
        state.SkipWithError ("the window is not full");
    state.counters["build_s"] = million.secondsToBuild;
}

void BM_MillionMoreLikeThis (benchmark::State& state)
{
    Library library (MillionLibrary::get().file());
    library.prepareSimilarity();
    juce::Random random (85);
    size_t found = 0;
    for (auto _ : state)
        found = library.moreLikeThis (1 + random.nextInt (MillionLibrary::size - 1)).size();
    if (found != 20)
        state.SkipWithError ("fewer than 20 neighbours");
}

/** What the in-memory copies of the program's connections take once "more like this" and a
    short search have loaded them, and the resident memory of this process then (which also
    holds the benchmark's own library, built and closed before). */
void BM_MillionCopiesInMemory (benchmark::State& state)
{
    const auto& million = MillionLibrary::get();
    double before = 0, after = 0;
    size_t similarity = 0, texts = 0;
    for (auto _ : state)
    {
        before = residentMegabytes();
        const LibraryCopies copies;
        Library reader (million.file(), copies), writer (million.file(), copies);
        reader.prepareSimilarity();
        SoundQuery query;
        query.text = "b";
        reader.page (query, 0, 40);
        after = residentMegabytes();
        similarity = copies.similarity->memoryUsed();
        texts = copies.searchTexts->memoryUsed();
    }
    state.counters["similarity_MB"] = (double) similarity / (1024.0 * 1024.0);
    state.counters["search_texts_MB"] = (double) texts / (1024.0 * 1024.0);
    state.counters["rss_before_MB"] = before;
    state.counters["rss_loaded_MB"] = after;
}

//==============================================================================
/** Waits (on the benchmark's thread) until the library has written what was recorded. */
void waitForWriter (AsyncLibrary& library)
{
    juce::WaitableEvent written;
    library.write<int> ([] (Library&) { return 0; }, [&] (int) { written.signal(); });
    written.wait (60000);
}

/** The store's own part of a bank fetch, without MIDI or views: 128 replies into the store's
    bank. With `record`, each reply is also handed to the library, as the recorder does. Between
    fetches the library writes what it was given, untimed. The whole of the message thread's
    cost per reply, views included, is PatchPageBench's. */
void bankOfRepliesIntoStore (benchmark::State& state, bool intoStore, bool record)
{
    SimulatedLumo simulator;
    MidiManager manager { std::make_unique<VirtualMidiPorts> (simulator) };
    test::FakeDeviceContext context;
    test::RecordingNotifier notifier;
    SoundStore store { context, manager, notifier };
    TemporaryFolder temp;
    AsyncLibrary library (temp.file ("library.sqlite"));
    library.open();

    std::vector<Bytes> patches;
    for (int p = 0; p < 128; ++p)
        patches.push_back (simulator.getPatch (3, p));

    for (auto _ : state)
    {
        for (int p = 0; p < 128; ++p)
        {
            const auto& patch = patches[(size_t) p];
            if (intoStore)
                store.receivePatchReply (patch.data(), sysex::checksum (patch.data(), patch.size()), 3, (Byte) p);
            if (record)
                library.record (patch.data(), { SourceKind::bankFetch, 3, p, {} });
        }
        state.PauseTiming();
        waitForWriter (library);
        state.ResumeTiming();
    }
    state.counters["ns_per_reply"] = benchmark::Counter (128.0 * (double) state.iterations(),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["dropped"] = (double) library.droppedPatches();
}

void BM_BankOfRepliesIntoStore (benchmark::State& state) { bankOfRepliesIntoStore (state, true, false); }
void BM_BankOfRepliesIntoStoreAndRecorded (benchmark::State& state) { bankOfRepliesIntoStore (state, true, true); }
void BM_BankOfRepliesRecordedOnly (benchmark::State& state) { bankOfRepliesIntoStore (state, false, true); }
} // namespace

BENCHMARK (BM_ImportFolderOf100BankFiles)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
BENCHMARK (BM_ImportOneSoundUnder12800Names)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
BENCHMARK_CAPTURE (searchKeystroke, b, "b", SortColumn::name)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (searchKeystroke, ba, "ba", SortColumn::name)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (searchKeystroke, bas, "bas", SortColumn::name)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (searchKeystroke, bass, "bass", SortColumn::name)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (searchKeystroke, snake_, "snake_", SortColumn::name)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (searchKeystroke, wet_by_wavetable, "100% wet", SortColumn::wavetable1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (searchKeystroke, empty_by_first_seen, "", SortColumn::firstSeen)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (searchKeystroke, empty_by_name, "", SortColumn::name)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (searchWindow, b_by_category_descending, queryOf ("b", SortColumn::category, true), 0)
    ->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (searchWindow, a_by_last_source, queryOf ("a", SortColumn::lastSource, false), 0)
    ->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (searchWindow, rare_short_by_name, queryOf ("~ ", SortColumn::name, false), 0)
    ->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (searchWindow, non_ascii_by_name, queryOf ("é", SortColumn::name, false), 0)
    ->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (searchWindow, b_favourites, queryOf ("b", SortColumn::name, false, favourites), 0)
    ->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (searchWindow, ba_neither_by_wavetable2, queryOf ("ba", SortColumn::wavetable2, false, neitherMark), 0)
    ->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (searchWindow, s_basses_from_files_by_first_seen, queryOf ("s", SortColumn::firstSeen, true, bassesFromFiles), 0)
    ->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (searchWindow, bass_one_voice_mode_by_favourite, queryOf ("bass", SortColumn::favourite, false, oneVoiceMode), 0)
    ->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (searchWindow, empty_favourites_by_voice_mode, queryOf ("", SortColumn::voiceMode, false, favourites), 0)
    ->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (searchWindow, deep_empty_by_name, queryOf ("", SortColumn::name, false), 90000)
    ->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (searchWindow, deep_empty_by_category, queryOf ("", SortColumn::category, true), 90000)
    ->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (searchWindow, deep_a_by_name, queryOf ("a", SortColumn::name, false), 90000)
    ->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (searchWindow, deep_e_by_first_seen, queryOf ("e", SortColumn::firstSeen, false), 90000)
    ->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (jumpToWindow, deep_jump_empty_by_name, queryOf ("", SortColumn::name, false), 90000)
    ->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (jumpToWindow, middle_jump_empty_by_category, queryOf ("", SortColumn::category, false), 50000)
    ->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (jumpToWindow, middle_jump_a_by_first_seen, queryOf ("a", SortColumn::firstSeen, false), 45000)
    ->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (scrollFrom, scroll_empty_by_name, queryOf ("", SortColumn::name, false), 90000)
    ->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (scrollFrom, scroll_empty_by_category, queryOf ("", SortColumn::category, true), 50000)
    ->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (scrollFrom, scroll_a_by_last_source, queryOf ("a", SortColumn::lastSource, false), 45000)
    ->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (scrollFrom, scroll_e_by_wavetable1, queryOf ("e", SortColumn::wavetable1, true), 40000)
    ->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_ShortSearchAfterABankWasRecorded)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (20);
BENCHMARK (BM_MoreLikeThis)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (millionKeystroke, million_b_first_rows, "b", false)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (millionKeystroke, million_b_with_count, "b", true)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (millionKeystroke, million_ba_first_rows, "ba", false)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (millionKeystroke, million_bas_first_rows, "bas", false)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (millionKeystroke, million_bass_first_rows, "bass", false)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (millionKeystroke, million_bass_with_count, "bass", true)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_MillionMoreLikeThis)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_MillionCopiesInMemory)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);
BENCHMARK (BM_BankOfRepliesIntoStore)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_BankOfRepliesIntoStoreAndRecorded)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_BankOfRepliesRecordedOnly)->Unit (benchmark::kMicrosecond);

LUMO_BENCHMARK_MAIN_WITH_MESSAGE_LOOP()
