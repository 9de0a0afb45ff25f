// The library commands, run as the built program against a library of the test's own.

#include "CommandLineFixture.h"

#include "library/Library.h"
#include "midi/SysexFrame.h"
#include "store/PatchFile.h"

#include <csignal>
#include <set>

using namespace lumo;
using namespace lumo::test;

namespace
{
// The device number written into every bank file these tests make, the same in each, so that the
// importer sees all the banks as coming from one device.
constexpr Byte device = 17;

/** A folder as a user's would be: banks in subfolders with odd names, a damaged bank (cut off
    inside its last frame), and files that are no SysEx at all. */
struct ImportFolder
{
    // The folder names hold a space, parentheses, an ampersand, a semicolon and a non-ASCII
    // letter, so any place that splits or quotes paths wrongly shows up as a missing or refused
    // file.
    explicit ImportFolder (const juce::File& root)
        : folder (root.getChildFile (juce::String::fromUTF8 ("My banks (2024) & ö")))
    {
        for (const auto& sub : { folder, folder.getChildFile ("sub folder; x") })
            EXPECT_TRUE (sub.createDirectory());
        // The first bank is kept in a local so that damaged.syx can be cut from exactly the same
        // bytes.
        const auto bank = patchfile::bankFile (device, first.data());
        writeBytes (folder.getChildFile ("first.syx"), bank);
        writeBytes (folder.getChildFile ("sub folder; x/second.SYX"), patchfile::bankFile (device, second.data()));
        // Because these bytes match first.syx up to the cut, the first test's counts (one refused
        // file, 256 new sounds) show that the damaged file is refused as a whole, not partly
        // taken.
        writeBytes (folder.getChildFile ("damaged.syx"), Bytes (bank.begin(), bank.end() - 40));
        // notes.txt is not among the refused files in the first test, so the import passes over a
        // non-.syx file rather than reporting it.
        writeBytes (folder.getChildFile ("notes.txt"), Bytes { 'h', 'i', '\n' });
    }

    // Both are declared before folder, so they are filled before the constructor body writes them.
    // They are public so that a test can compute from them what a search should find.
    const std::vector<PatchRecord> first = randomPatches (11), second = randomPatches (12);
    // The root of the tree inside the test's own folder; the tests pass its full path to library
    // import.
    juce::File folder;
};

// Uses the same case-blind containment that the search test checks each result against. For
// example, with the names "Soft Pad" and "PAD 2" and the text "pad", n ends at 2; the sum over
// both banks is the count the search must report.
int countNamesContaining (const std::vector<PatchRecord>& patches, const juce::String& text)
{
    int n = 0;
    for (const auto& p : patches)
        n += p.name().containsIgnoreCase (text) ? 1 : 0;
    return n;
}
} // namespace

TEST_F (CommandLineTest, LibraryImportTakesEveryWholeBankOfAFolderTreeAndNamesTheFileItRefused)
{
    const ImportFolder banks (folder);
    auto outcome = run ({ "library", "import", banks.folder.getFullPathName().toStdString(), "--json" });
    EXPECT_EQ (outcome.exitStatus, 0) << outcome.err;
    auto json = jsonOf (outcome);
    // Only first.syx and the upper-case second.SYX in the subfolder count, which shows that the
    // tree is walked and the extension is matched without regard to case.
    EXPECT_EQ ((int) json["filesImported"], 2) << outcome.out;
    // 256 is 2 × 128: every slot of both whole banks arrives as a new sound.
    EXPECT_EQ ((int) json["soundsNew"], 256) << outcome.out;
    EXPECT_EQ (json["library"].toString(), libraryFile().getFullPathName());
    ASSERT_EQ (json["refused"].size(), 1) << outcome.out;
    EXPECT_EQ (json["refused"][0]["file"].toString(), banks.folder.getChildFile ("damaged.syx").getFullPathName());
    EXPECT_TRUE (libraryFile().existsAsFile());

    // A second import finds nothing new, and says so in words as well.
    outcome = run ({ "library", "import", banks.folder.getFullPathName().toStdString() });
    EXPECT_EQ (outcome.exitStatus, 0) << outcome.err;
    // The plain report names the refused file too, not only the JSON.
    EXPECT_TRUE (textOf (outcome.out).contains ("damaged.syx")) << outcome.out;
    // A third run, with --json, supplies the counts for the repeat: all 256 are found again and
    // none is added.
    json = jsonOf (run ({ "library", "import", banks.folder.getFullPathName().toStdString(), "--json" }));
    EXPECT_EQ ((int) json["soundsNew"], 0);
    EXPECT_EQ ((int) json["soundsAlreadyThere"], 256);

    // A folder that does not exist is a failure (status 1), not a usage error.
    outcome = run ({ "library", "import", folder.getChildFile ("no such folder").getFullPathName().toStdString() });
    EXPECT_EQ (outcome.exitStatus, 1);
    EXPECT_TRUE (textOf (outcome.err).contains ("Nothing was imported")) << outcome.err;
}

TEST_F (CommandLineTest, LibrarySearchFindsTheSoundsAsTheLibraryDoesWithItsFilters)
{
    const ImportFolder banks (folder);
    ASSERT_EQ (run ({ "library", "import", banks.folder.getFullPathName().toStdString() }).exitStatus, 0);

    // Text that a shell would take as commands is only text to search for.
    const juce::String text = "RM -rf";
    // The expected count comes from the patches themselves, so a wrong filter shows up as a count
    // mismatch.
    const auto expected = countNamesContaining (banks.first, text) + countNamesContaining (banks.second, text);
    // More than two matches are needed so that the --limit 2 run below really cuts the list short.
    ASSERT_GT (expected, 2);

    auto outcome = run ({ "library", "search", text.toStdString(), "--json" });
    EXPECT_EQ (outcome.exitStatus, 0) << outcome.err;
    auto json = jsonOf (outcome);
    EXPECT_EQ ((int) json["count"], expected) << outcome.out;
    ASSERT_EQ (json["sounds"].size(), expected);
    juce::StringArray names;
    // The names are collected in the order of the JSON listing; the descending run below must
    // start where this order ends.
    for (const auto& sound : *json["sounds"].getArray())
    {
        EXPECT_TRUE (sound["name"].toString().containsIgnoreCase (text)) << sound["name"].toString();
        // Every sound came in through import alone, so its last source is File.
        EXPECT_EQ (sound["lastSource"].toString(), "File");
        names.add (sound["name"].toString());
    }

    // Plain lines: one per sound, limited, in the opposite order (both banks have the same
    // names, so the last name stands for either of two sounds).
    outcome = run ({ "library", "search", text.toStdString(), "--descending", "--limit", "2" });
    EXPECT_EQ (outcome.exitStatus, 0) << outcome.err;
    const auto lines = juce::StringArray::fromLines (textOf (outcome.out).trimEnd());
    ASSERT_EQ (lines.size(), 2) << outcome.out;
    // The name is the second tab-separated field, the text between the first and second tabs.
    EXPECT_EQ (lines[0].fromFirstOccurrenceOf ("\t", false, false).upToFirstOccurrenceOf ("\t", false, false), names[names.size() - 1]);
    // The match count and the limit notice go to standard error, which keeps standard output to
    // one line per sound.
    EXPECT_TRUE (textOf (outcome.err).contains (juce::String (expected) + " sounds match; the first 2 are shown.")) << outcome.err;

    // Everything, and nothing: favourites only finds none yet.
    EXPECT_EQ ((int) jsonOf (run ({ "library", "search", "", "--json" }))["count"], 256);
    EXPECT_EQ ((int) jsonOf (run ({ "library", "search", "", "--marks", "favourite", "--json" }))["count"], 0);
    // Every sound came from a file, none from a backup.
    EXPECT_EQ ((int) jsonOf (run ({ "library", "search", "", "--source", "file", "--json" }))["count"], 256);
    EXPECT_EQ ((int) jsonOf (run ({ "library", "search", "", "--source", "backup", "--json" }))["count"], 0);

    const struct
    {
        std::vector<std::string> options;
        const char* says;
    } wrong[] = {
        { { "--marks", "starred" }, "--marks takes one of any, favourite, hidden, neither" },
        { { "--sort", "colour" }, "--sort takes one of" },
        { { "--category", "999" }, "--category takes a category's name or number" },
        { { "--limit", "-3" }, "--limit takes a number of sounds" },
    };
    for (const auto& c : wrong)
    {
        std::vector<std::string> arguments { "library", "search", "x" };
        arguments.insert (arguments.end(), c.options.begin(), c.options.end());
        outcome = run (arguments);
        // A bad option value is a usage error with status 2, distinct from the status 1 of a
        // failure such as a missing folder.
        EXPECT_EQ (outcome.exitStatus, 2) << c.says;
        EXPECT_TRUE (textOf (outcome.err).contains (c.says)) << outcome.err;
    }
}

TEST_F (CommandLineTest, LibraryExportSavesAListInItsOrderAsABankFile)
{
    const ImportFolder banks (folder);
    ASSERT_EQ (run ({ "library", "import", banks.folder.getFullPathName().toStdString() }).exitStatus, 0);

    // The list name holds double quotes and a non-ASCII check mark; it must pass through as one
    // argument and be matched exactly.
    const auto listName = juce::String::fromUTF8 ("Gig \"set\" ✓");
    std::vector<juce::String> listed;
    {
        // The list is made directly through the library, in a block of its own, so this object is
        // gone before the command-line program opens the same file.
        library::Library sounds (libraryFile());
        juce::Result made = juce::Result::ok();
        const auto list = sounds.createList (listName, made);
        ASSERT_TRUE (made.wasOk()) << made.getErrorMessage();
        library::SoundQuery query;
        query.text = "pad";
        query.descending = true;
        std::vector<library::SoundId> ids;
        // The first five "pad" matches in descending order; their names are kept in that order to
        // compare with the slots of the exported bank.
        for (const auto& row : sounds.rows (query, 0, 5))
        {
            ids.push_back (row.id);
            listed.push_back (row.name);
        }
        ASSERT_EQ (ids.size(), 5u);
        ASSERT_TRUE (sounds.addToList (list, ids).wasOk());
    }

    const auto target = folder.getChildFile ("out bank.syx");
    auto outcome = run ({ "library", "export", "--list", listName.toStdString(), "-o", target.getFileName().toStdString(), "--json" });
    EXPECT_EQ (outcome.exitStatus, 0) << outcome.err;
    const auto json = jsonOf (outcome);
    // All five list entries were written, and leftOut is 0 because none had to be dropped.
    EXPECT_EQ ((int) json["soundsWritten"], 5) << outcome.out;
    EXPECT_EQ ((int) json["leftOut"], 0);
    EXPECT_EQ (json["file"].toString(), target.getFullPathName());

    const auto content = contentOf (target);
    const auto records = patchfile::readRecords (content.data(), content.size());
    // The file is always a whole bank: even five sounds fill a full recordsPerBank, and the slots
    // after the list hold the default patch.
    ASSERT_EQ (records.size(), (size_t) patchfile::recordsPerBank);
    for (size_t i = 0; i < records.size(); ++i)
    {
        EXPECT_TRUE (records[i].intact) << i;
        const auto patch = PatchRecord::fromParameters (records[i].parameters.data());
        // Slot i holds the list's i-th sound, so the export keeps the list's order.
        if (i < listed.size())
            EXPECT_EQ (patch.name().trimEnd(), listed[i].trimEnd()) << i; // names are stored padded with spaces
        else
            EXPECT_EQ (records[i].parameters, defaultPatchBytes()) << i;
    }

    // The export is now a source of the sounds it wrote.
    EXPECT_EQ ((int) jsonOf (run ({ "library", "search", "", "--source", "export", "--json" }))["count"], 5);

    // A list that is not there: nothing written, and the lists there are named.
    const auto other = folder.getChildFile ("other.syx");
    // "Gig" is only the beginning of the list's name; export wants the whole name, so it writes
    // nothing and names the lists that exist.
    outcome = run ({ "library", "export", "--list", "Gig", "-o", other.getFullPathName().toStdString() });
    EXPECT_EQ (outcome.exitStatus, 1);
    EXPECT_TRUE (textOf (outcome.err).contains ("There is no list \"Gig\" in the library; its lists are \"" + listName + "\".")) << outcome.err;
    EXPECT_FALSE (other.exists());
}

TEST_F (CommandLineTest, CtrlCStopsAnImportAndKeepsTheFilesReadBeforeWhole)
{
    // Enough banks that the import is still reading when the signal comes.
    const auto banks = folder.getChildFile ("many banks");
    ASSERT_TRUE (banks.createDirectory());
    // 200 files of 128 sounds each give a bound of 25,600 sounds that a finished import would
    // reach.
    constexpr int numFiles = 200;
    for (int i = 0; i < numFiles; ++i)
        writeBytes (banks.getChildFile ("bank " + juce::String (i).paddedLeft ('0', 3) + ".syx"),
                    patchfile::bankFile (device, randomPatches (1000 + i).data()));

    auto program = start ({ "library", "import", banks.getFullPathName().toStdString() });
    // The progress line of the second tenth: twenty files are in, most are still to read.
    ASSERT_TRUE (program->waitForError ("File 21 of " + std::to_string (numFiles) + " (", patienceMs));
    program->sendSignal (SIGINT);
    const auto outcome = program->finish (patienceMs);

    ASSERT_TRUE (outcome.ended);
    // Either ending passes: the signal may end the program itself, or the import may stop and exit
    // with status 1.
    EXPECT_TRUE (outcome.signal == SIGINT || outcome.exitStatus == 1) << outcome.exitStatus;
    EXPECT_NE (outcome.err.find ("The import was cancelled;"), std::string::npos) << outcome.err;

    // Every file read before the signal is there whole; nothing of a file after it is.
    library::Library library (libraryFile());
    const auto count = library.page ({}, 0, 1).count;
    // At least the 20 files already counted in before the progress line for file 21 appeared.
    EXPECT_GE (count, 20 * 128);
    EXPECT_LT (count, numFiles * 128);
    // A multiple of 128 shows that each file was stored whole or not at all.
    EXPECT_EQ (count % 128, 0) << "a file came in part";
}

TEST_F (CommandLineTest, CtrlCEndsAnImportThatWaitsForAnotherProgramsLock)
{
    // Another program holds the library's write lock (a long import of its own): the import
    // waits for it, and Ctrl+C ends the wait at once instead of after the waits run out.
    {
        // Creates the library file, and the object's destruction at the end of the block leaves
        // only otherProgram holding it open.
        library::Library made (libraryFile());
    }
    const auto banks = folder.getChildFile ("one bank");
    ASSERT_TRUE (banks.createDirectory());
    writeBytes (banks.getChildFile ("Bank A.syx"), patchfile::bankFile (device, randomPatches (77).data()));

    sqlite::Database otherProgram (libraryFile(), sqlite::Database::Access::readWriteCreate);
    // BEGIN IMMEDIATE takes SQLite's write lock at once and holds it until the COMMIT below, so
    // the import's writes must wait.
    otherProgram.execute ("BEGIN IMMEDIATE");

    auto program = start ({ "library", "import", banks.getFullPathName().toStdString() });
    ASSERT_TRUE (program->waitForError ("Importing the .syx files", patienceMs));
    program->sendSignal (SIGINT);
    const auto outcome = program->finish (patienceMs);

    ASSERT_TRUE (outcome.ended);
    EXPECT_EQ (outcome.signal, SIGINT) << "exit status " << outcome.exitStatus << "\n" << outcome.err;
    EXPECT_NE (outcome.err.find ("The import was cancelled;"), std::string::npos) << outcome.err;
    // The cancel is reported as a cancel, not as sounds that failed to be stored.
    EXPECT_EQ (outcome.err.find ("not stored"), std::string::npos) << outcome.err;

    // The commit comes only after the program has ended, so the import never wrote: the library
    // still holds no sounds.
    otherProgram.execute ("COMMIT");
    library::Library library (libraryFile());
    EXPECT_EQ (library.page ({}, 0, 1).count, 0);
}

namespace
{
/** A library of `banks` × 128 sounds, each bank of random patches; every 50th sound has a tab
    or a line break in its name, as a patch name may. */
void fillLibrary (const juce::File& file, int banks)
{
    library::Library sounds (file);
    for (int bank = 0; bank < banks; ++bank)
    {
        std::vector<library::PatchSighting> sightings;
        auto patches = randomPatches (5000 + bank);
        for (int slot = 0; slot < (int) patches.size(); ++slot)
        {
            auto& patch = patches[(size_t) slot];
            // Slots 7, 57 and 107 of each bank get a control character at the fourth name byte: a
            // tab where slot % 100 == 7 (7 and 107) and a line break at 57.
            if (slot % 50 == 7)
                patch.bytes[(size_t) PatchRecord::nameOffset + 3] = (Byte) (slot % 100 == 7 ? '\t' : '\n');
            // The last argument rises by one per sound across banks: bank 0 slot 0 gives 1000,
            // bank 1 slot 0 gives 1128.
            sightings.push_back (library::PatchSighting::of (patch.bytes.data(), { library::SourceKind::file, 0, slot, "/banks/" + juce::String (bank) + ".syx" },
                                                             1000 + bank * 128 + slot));
        }
        // One add per bank, each with its 128 sightings.
        ASSERT_TRUE (sounds.add (sightings).result.wasOk());
    }
}
} // namespace

TEST_F (CommandLineTest, LibrarySearchListsEverySoundOfALargeLibraryOneLineEach)
{
    // More sounds than the listing reads at a time.
    constexpr int banks = 90;
    fillLibrary (libraryFile(), banks);
    constexpr int total = banks * 128;

    auto outcome = run ({ "library", "search", "", "--json" });
    ASSERT_EQ (outcome.exitStatus, 0) << outcome.err;
    const auto json = jsonOf (outcome);
    EXPECT_EQ ((int) json["count"], total);
    // count comes from the query and the rows from the listing; equal sizes together with distinct
    // ids show that the rows neither skip nor repeat a sound.
    ASSERT_EQ (json["sounds"].size(), total) << "the rows do not add up to the count";
    EXPECT_TRUE ((bool) json["ok"]);
    std::set<juce::int64> ids;
    for (const auto& sound : *json["sounds"].getArray())
        ids.insert ((juce::int64) sound["id"]);
    EXPECT_EQ ((int) ids.size(), total) << "a sound was listed twice";

    // Plain: one line of seven fields per sound, whatever its name holds.
    outcome = run ({ "library", "search", "", "--sort", "first-seen" });
    ASSERT_EQ (outcome.exitStatus, 0) << outcome.err;
    ASSERT_TRUE (textOf (outcome.out).endsWith ("\n"));
    // Dropping the final newline keeps fromLines from adding an empty last line, so the line count
    // is the sound count.
    const auto lines = juce::StringArray::fromLines (textOf (outcome.out).dropLastCharacters (1));
    ASSERT_EQ (lines.size(), total);
    for (const auto& line : lines)
        ASSERT_EQ (juce::StringArray::fromTokens (line, "\t", {}).size(), 7) << line;
    // With the first-seen sort, the first line's first field is 1.
    EXPECT_EQ (lines[0].upToFirstOccurrenceOf ("\t", false, false), "1");
    EXPECT_TRUE (textOf (outcome.err).contains (juce::String (total) + " sounds match.")) << outcome.err;
}

TEST_F (CommandLineTest, ASignalStopsALibraryListingAtOnceAndTheProgramEndsByIt)
{
    fillLibrary (libraryFile(), 90);

    for (const bool json : { false, true })
        for (const int signalNumber : { SIGINT, SIGTERM })
        {
            SCOPED_TRACE (std::to_string (signalNumber) + (json ? " json" : " text"));
            std::vector<std::string> words { "library", "search", "" };
            if (json)
                words.push_back ("--json");
            // The test reads the first rows and then nothing: the listing waits mid-way for a
            // reader when the signal comes.
            auto program = start (words);
            // Waits only for the first row; the test then reads no more, so the listing is still
            // running when the signal is sent.
            ASSERT_TRUE (program->waitForOutput (json ? "\"id\"" : "\t", patienceMs));
            program->sendSignal (signalNumber);
            const auto outcome = program->finish (patienceMs);

            ASSERT_TRUE (outcome.ended);
            EXPECT_EQ (outcome.signal, signalNumber) << "exit status " << outcome.exitStatus << "\n" << outcome.err;
            EXPECT_TRUE (textOf (outcome.err).contains ("Cancelled.")) << outcome.err;
            if (json)
            {
                // Still one whole object, saying that the listing was cut short.
                const auto result = jsonOf (outcome);
                // On failure, shows only the last 300 characters of the output, where the closing
                // part of the object is.
                EXPECT_FALSE ((bool) result["ok"]) << outcome.out.substr (outcome.out.size() - std::min<size_t> (outcome.out.size(), 300));
                // count still reports the whole match, although fewer rows were written.
                EXPECT_EQ ((int) result["count"], 90 * 128);
                EXPECT_LT (result["sounds"].size(), 90 * 128);
            }
            else
            {
                EXPECT_LT (juce::StringArray::fromLines (textOf (outcome.out).trimEnd()).size(), 90 * 128);
            }
        }
}

TEST_F (CommandLineTest, TheLibraryCommandsThatReadSayThereIsNoLibraryAndMakeNone)
{
    const std::vector<std::vector<std::string>> cases {
        { "library", "search", "pad" },
        { "library", "search", "", "--json" },
        { "library", "export", "--list", "Gig", "-o", "gig.syx" },
    };
    for (const auto& words : cases)
    {
        SCOPED_TRACE (words[1]);
        const auto outcome = run (words);
        EXPECT_EQ (outcome.exitStatus, 1);
        EXPECT_TRUE (textOf (outcome.err).contains ("There is no patch library yet (" + libraryFile().getFullPathName() + " does not exist)"))
            << outcome.err;
        // Not even the library's parent folder may exist afterwards: a reading command creates
        // nothing.
        EXPECT_FALSE (libraryFile().getParentDirectory().exists()) << "a library was made";
        EXPECT_FALSE (folder.getChildFile ("gig.syx").exists());
    }
    // The JSON form of the same failure says ok is false.
    EXPECT_FALSE ((bool) jsonOf (run ({ "library", "search", "", "--json" }))["ok"]);
}

TEST_F (CommandLineTest, LibrarySearchRefusesTextThatIsNotUtf8AndTakesALeadingMinusAfterTwoDashes)
{
    const ImportFolder banks (folder);
    ASSERT_EQ (run ({ "library", "import", banks.folder.getFullPathName().toStdString() }).exitStatus, 0);

    // Latin-1 bytes, as a shell in another locale passes them: refused, never read as no text
    // (which would list everything).
    for (const std::string text : { "Br\xE4ss", "\xFF\xFE", "pad \xC3" })
    {
        const auto refused = run ({ "library", "search", text, "--json" });
        EXPECT_EQ (refused.exitStatus, 2) << refused.err;
        // Nothing on standard output, not even a JSON object saying it failed.
        EXPECT_TRUE (refused.out.empty()) << refused.out.substr (0, 200);
        EXPECT_TRUE (textOf (refused.err).contains ("is not UTF-8 text")) << refused.err;
    }

    // Without "--", "-rf" is read as an option, a usage error with status 2.
    auto outcome = run ({ "library", "search", "-rf" });
    EXPECT_EQ (outcome.exitStatus, 2);
    EXPECT_TRUE (textOf (outcome.err).contains ("a TEXT that begins with \"-\" goes after \"--\"")) << outcome.err;

    outcome = run ({ "library", "search", "--json", "--", "-rf" });
    EXPECT_EQ (outcome.exitStatus, 0) << outcome.err;
    const auto expected = countNamesContaining (banks.first, "-rf") + countNamesContaining (banks.second, "-rf");
    // At least one name must contain "-rf", or a count of 0 would pass without proving anything.
    ASSERT_GT (expected, 0);
    EXPECT_EQ ((int) jsonOf (outcome)["count"], expected);
}
