#pragma once

// The patch library: every patch the program has seen, in one SQLite file.
//
// Identity. A sound is bytes 0..201 of a patch: everything but the 22 name bytes. The same
// sound under another name is one sound with two names; a byte-identical patch adds a source
// to the sound it already is, never a second sound. `fingerprint` (a 64-bit hash of the 202
// bytes) finds the candidates; the stored bytes decide.
//
// Tables (schema version 4, in PRAGMA user_version; LibrarySchema.cpp migrates forward).
//   sounds       id (never given twice), fingerprint, category, first_seen; and, for the table: name (the name
//                last seen), name_id, voice_mode, wavetable1, wavetable2, favourite, hidden,
//                last_source_kind, last_source_time, source_kinds (a bit per kind of source
//                it ever came from). Narrow, so that searches that visit many rows stay fast.
//   sound_bodies the sound's bytes 0..201.
//   names        every name a sound has had: its 22 bytes exactly, as text, first seen.
//   sources      every distinct source: sound, name, kind, bank, slot, path (-1, -1, '' for
//                none), first and last time it was seen, and how many times.
//   lists        named lists; list_entries: list, position, sound (a sound once per list).
//   name_words   FTS5 (trigram): for each name (rowid = the name's id), the name and the words
//                for its sound's category, voice mode and wavetables, and the sound's id; a new
//                name adds a row, whatever number of names the sound has.
//   library_state  a revision every write transaction raises.
//   lineage      for a sound made by an Explore operation: the operation, amount and seed;
//                lineage_parents: its parents in order (child, position), each by fingerprint
//                and the name it had then, and the sound it is here (parent_id, NULL until the
//                library has it: set when the child arrives or when the parent does later,
//                cleared when the parent is deleted).
// Times are milliseconds since 1970, UTC. Every statement is prepared from fixed text and
// takes its values as bound parameters; the order of the table is chosen from a fixed set of
// statements; a search text reaches FTS5 as one quoted string, never as query syntax.
//
// Writing. One transaction per call: one per user action, per imported file, per batch of
// recorded patches. Write-ahead log, so readers on other connections never wait for a writer;
// opening takes the write lock only to make or migrate the file. A write that waits for
// another program's lock tries again (LockWaits) before it reports failure.
//
// Threads. A Library is one connection and belongs to one thread at a time. The command line
// and the tests use it directly. The program uses AsyncLibrary: a writing thread (recording,
// imports, user actions) and a reading thread (the table, details, "more like this"), each
// with its own Library; the message thread only enqueues and receives results.
//
// "More like this" compares SoundVectors (SoundVector.h) held in memory by a SimilarityIndex
// that the connections of one process share and keep in step with their writes.

#include "library/FoldedSearchTexts.h"
#include "library/LibraryFile.h"
#include "library/LibraryTypes.h"
#include "library/SimilarityIndex.h"
#include "library/Sqlite.h"

#include "common/SafeFileWriter.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>

namespace lumo::library
{
/** What happened to each patch that add() took. */
struct AddedPatch
{
    SoundId sound = 0;
    bool newSound = false;
    /** A new name for a sound that was already there (a renamed copy). */
    bool newName = false;
};

struct AddResult
{
    juce::Result result = juce::Result::ok();
    std::vector<AddedPatch> patches;
    /** Stopped by the caller before the end: nothing was stored (`result` failed). */
    bool cancelled = false;
};

/** An import of a folder, file by file. */
struct ImportSummary
{
    struct Refusal
    {
        enum class Reason
        {
            noPatch,          // no patch frame in it
            damagedRecords,   // at least one damaged patch frame: nothing of the file was taken
            unreadable,
            tooLarge,
            notRegularFile,   // a pipe, a device...
            notStored         // the library could not store it
        };

        juce::File file;
        Reason reason = Reason::noPatch;
        /** For the user: why, in a few words ("3 damaged patch records"). */
        juce::String text;
    };

    /** Files whose patches are all in the library now. */
    int filesImported = 0;
    /** Patches (frames) found in those files, and what they turned out to be. Counted per
        patch: a sound met twice in one import counts as new once and as already there once. */
    int patches = 0;
    int soundsNew = 0;
    int soundsAlreadyThere = 0;
    /** Of those already there: patches that brought a name the sound did not have yet. */
    int newNamesForKnownSounds = 0;
    std::vector<Refusal> refused;
    /** Stopped by the caller; `filesNotRead` were left, the one it stopped in among them. */
    bool cancelled = false;
    int filesNotRead = 0;
    /** The library could not be written at all (read-only, disk full): the import stopped. */
    juce::String error;

    /** The summary in words, one line per refused file. */
    juce::String text() const;
};

struct ImportProgress
{
    int filesDone = 0;
    int filesTotal = 0;
    juce::File current;
};

/** 128 patches for an editor bank. */
struct BankFromSounds
{
    std::vector<PatchRecord> patches;  // always 128: the sounds in order, then init patches
    int sounds = 0;                    // how many of the 128 are sounds of the library
    int leftOut = 0;                   // sounds after the 128th, not in the bank
};

struct ExportResult
{
    SaveOutcome outcome = SaveOutcome::couldNotOpen;
    int soundsWritten = 0;
    int leftOut = 0;
    /** For the user; empty when everything went as asked. */
    juce::String message;
};

/** The in-memory copies that a process's connections to one library share, each made when
    first needed and kept in step with the writes of any of them: the vectors "more like this"
    compares, and the folded texts that short searches look through. */
struct LibraryCopies
{
    std::shared_ptr<SimilarityIndex> similarity = std::make_shared<SimilarityIndex>();
    std::shared_ptr<FoldedSearchTexts> searchTexts = std::make_shared<FoldedSearchTexts>();
};

class Library
{
public:
    /** The largest file an import reads: far above any dump of a whole synthesizer. */
    static constexpr std::int64_t maximumImportFileSize = 16 * 1024 * 1024;
    static constexpr int patchesPerBank = 128;

    /** Opens (creating, migrating or replacing a damaged file as openLibraryFile does). */
    explicit Library (const juce::File& file, LibraryCopies copies = {});
    /** Takes a connection made elsewhere (a reading connection of AsyncLibrary). */
    Library (OpenedLibraryFile opened, LibraryCopies copies);
    ~Library();

    const LibraryOpening& opening() const noexcept { return openedAs; }
    bool isWritable() const noexcept { return openedAs.isWritable(); }

    //==============================================================================
    // Adding

    /** Stores the patches in one transaction: new sounds, new names, and a source each.
        `shouldStop` is asked every few patches; when it says so, nothing is stored. */
    AddResult add (const std::vector<PatchSighting>& sightings, const std::function<bool()>& shouldStop = {});

    /** Imports every .syx file in the folder and below it, each file whole or not at all (a
        file with a damaged patch frame is refused whole, so that no file is half in the
        library). `progress` is called before each file; `shouldStop` every few patches of a file
        (a file stopped half-way is not stored, and counts as not read) and after each file. */
    ImportSummary importFolder (const juce::File& folder,
                                const std::function<void (const ImportProgress&)>& progress = {},
                                const std::function<bool()>& shouldStop = {});

    //==============================================================================
    // The table

    std::int64_t count (const SoundQuery& query);
    std::vector<SoundRow> rows (const SoundQuery& query, std::int64_t offset, int numRows);
    /** count() and rows() of one snapshot. */
    SoundPage page (const SoundQuery& query, std::int64_t offset, int numRows);
    /** The ids of every sound the query finds, in its order: what an action on "every row of
        the table" acts on, however few of the rows the table has read. */
    std::vector<SoundId> ids (const SoundQuery& query);

    std::optional<SoundRow> row (SoundId sound);
    std::optional<SoundDetails> details (SoundId sound);
    /** The sound under the name it was last seen with. */
    std::optional<PatchRecord> patch (SoundId sound);

    /** The sound's ancestors and descendants, as far as the limits allow; nothing for a sound
        that is not in the library. */
    std::optional<SoundFamily> family (SoundId sound, FamilyLimits limits = {});

    /** Parents kept for one sound: the operations take at most four, and a sighting from
        elsewhere must not make one sound's row grow without bound. */
    static constexpr int maximumParentsKept = 16;
    /** Parents read into a sound's details; any after them are counted. */
    static constexpr int maximumParentsRead = 16;

    //==============================================================================
    // Marks and deleting

    juce::Result setFavourite (const std::vector<SoundId>& sounds, bool favourite);
    juce::Result setHidden (const std::vector<SoundId>& sounds, bool hidden);
    /** Deletes the sounds with their names, sources and list entries. */
    juce::Result deleteSounds (const std::vector<SoundId>& sounds);

    //==============================================================================
    // Lists

    std::vector<SoundList> lists();
    /** The new list's id, or 0 (with the reason in `result`). Names are unique. */
    ListId createList (const juce::String& name, juce::Result& result);
    juce::Result renameList (ListId list, const juce::String& name);
    juce::Result deleteList (ListId list);
    /** Appends the sounds that are not in the list yet, in the given order. */
    juce::Result addToList (ListId list, const std::vector<SoundId>& sounds);
    juce::Result removeFromList (ListId list, const std::vector<SoundId>& sounds);
    /** Moves the sounds (kept in their list order) so that the first stands at `position`
        (0-based, counted in the list without them; past the end means at the end). */
    juce::Result moveInList (ListId list, const std::vector<SoundId>& sounds, int position);
    /** The list's sounds in the user's order. */
    std::vector<SoundRow> listSounds (ListId list);
    std::vector<SoundId> listSoundIds (ListId list);

    /** The first 128 sounds, in order, as patches for an editor bank; init patches fill the
        rest; sounds after the 128th are left out and counted. Unknown ids are skipped. */
    BankFromSounds bankFrom (const std::vector<SoundId>& sounds);

    /** Writes the first 128 sounds as a bank file (init patches after the last) through the
        safe writer, and records the export as a source of each sound written. */
    ExportResult exportBankFile (const std::vector<SoundId>& sounds, const juce::File& file, Byte deviceNumber);

    //==============================================================================
    /** The sounds nearest to `sound` (not itself), nearest first. */
    std::vector<Neighbour> moreLikeThis (SoundId sound, int count = 20, bool includeHidden = false);

    /** Loads the in-memory copy behind moreLikeThis if it is not current. */
    void prepareSimilarity();

    /** Loads the in-memory copy of the folded names if it is not current, so that the next
        search of any length is answered from memory. */
    void prepareSearchTexts();

    /** The last failure of a read (reads return empty results rather than throw). */
    juce::String lastReadError() const { return readError; }

private:
    struct Statements;
    struct LineageStatements;
    class Search;

    /** Runs `body` in one write transaction that raises the revision, commits it through the
        similarity index, hands its changes to the search texts, and turns failures into a
        Result for the user. */
    juce::Result write (const std::function<void (SimilarityIndex::Changes&)>& body);
    /** BEGIN IMMEDIATE, tried again (each try waiting the busy timeout) while another program
        holds the write lock. */
    std::unique_ptr<sqlite::Transaction> beginWriting();
    juce::Result readOnlyResult() const;

    template <typename Value, typename Body>
    Value read (Value fallback, Body&& body);

    AddedPatch addOne (const PatchSighting& sighting, SimilarityIndex::Changes& changes);
    /** Links the children waiting for a parent with this fingerprint to the new sound. */
    void linkWaitingChildren (SoundId sound, std::int64_t fingerprint);
    /** Keeps the lineage of a sound that has none yet. */
    void keepLineage (SoundId sound, const SoundLineage& lineage);
    void readLineage (SoundDetails& details);
    std::vector<SoundRow> rowsFor (const std::vector<SoundId>& sounds);
    std::vector<SoundId> listOrder (ListId list);
    void writeListOrder (ListId list, const std::vector<SoundId>& order);

    sqlite::Database db;
    LibraryOpening openedAs;
    std::shared_ptr<SimilarityIndex> similarity;
    std::shared_ptr<FoldedSearchTexts> searchTexts;
    std::unique_ptr<Statements> statements;
    /** Null for a library from before lineage was kept that is open read-only: it has none. */
    std::unique_ptr<LineageStatements> lineageStatements;
    std::unique_ptr<Search> search;
    juce::String readError;
};

template <typename Value, typename Body>
inline Value Library::read (Value fallback, Body&& body)
{
    if (statements == nullptr)
        return fallback;
    try
    {
        return body();
    }
    catch (const sqlite::Error& e)
    {
        readError = e.what();
        return fallback;
    }
}
} // namespace lumo::library
