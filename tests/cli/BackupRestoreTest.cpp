// backup and restore, run as the built program against the simulator: the window's files,
// questions and summaries, and Ctrl+C as the window's Cancel.

#include "CommandLineFixture.h"

#include "store/PatchFile.h"
#include "transfer/BackupFolder.h"

#include <csignal>

using namespace lumo;
using namespace lumo::test;

namespace
{
constexpr Byte device = 17;

/** The simulator of every run here keeps its RAM banks in one file, from one run to the next. */
std::vector<std::string> withSimulator (std::vector<std::string> words)
{
    words.insert (words.end(), { "--simulator", "--simulator-state", "simulator.bin" });
    return words;
}

juce::StringArray stringsOf (const juce::var& list)
{
    juce::StringArray strings;
    if (const auto* items = list.getArray())
        for (const auto& item : *items)
            strings.add (item.toString());
    return strings;
}

/** Patches `from` to `to` (program numbers, `to` excluded) of a bank file. */
Bytes recordsOf (const std::vector<std::uint8_t>& bankFile, int from, int to)
{
    if (bankFile.size() < (size_t) patchfile::recordSize * 128)
        return {};
    return Bytes (bankFile.begin() + from * patchfile::recordSize, bankFile.begin() + to * patchfile::recordSize);
}
} // namespace

TEST_F (CommandLineTest, ABackupRestoredBringsBackTheBanksItSaved)
{
    const auto backup = folder.getChildFile (juce::String::fromUTF8 ("Lumo backup (März) & $HOME"));
    ASSERT_TRUE (backup.createDirectory());
    const auto backupName = backup.getFileName().toStdString();

    const auto saved = run (withSimulator ({ "backup", backupName, "--json" }));
    ASSERT_EQ (saved.exitStatus, 0) << saved.err;
    const auto summary = jsonOf (saved);
    EXPECT_TRUE ((bool) summary["complete"]);
    EXPECT_EQ (summary["folder"].toString(), backup.getFullPathName());
    EXPECT_EQ (stringsOf (summary["saved"]), backupfolder::allFileNames());
    EXPECT_TRUE (stringsOf (summary["notSaved"]).isEmpty());
    for (const auto& name : backupfolder::allFileNames())
        EXPECT_TRUE (backup.getChildFile (name).existsAsFile()) << name;

    // Lumo's banks A and C change after the backup.
    const auto bankA = contentOf (backup.getChildFile ("Lumo Bank A.syx"));
    const auto bankC = contentOf (backup.getChildFile ("Lumo Bank C.syx"));
    const auto changed = folder.getChildFile ("changed.syx");
    writeBytes (changed, patchfile::bankFile (device, randomPatches (31).data()));
    for (const auto* letter : { "A", "C" })
        ASSERT_EQ (run (withSimulator ({ "put-bank", "changed.syx", "--bank", letter })).exitStatus, 0) << letter;

    // Bank C alone is written back, read back and found as its file holds it.
    const auto restoredC = run (withSimulator ({ "restore", backupName, "--banks", "c", "--yes", "--json" }));
    ASSERT_EQ (restoredC.exitStatus, 0) << restoredC.err;
    const auto report = jsonOf (restoredC);
    ASSERT_EQ (report["banks"].size(), 1);
    EXPECT_EQ (report["banks"][0]["bank"].toString(), "C");
    EXPECT_EQ ((int) report["banks"][0]["written"], 128);
    EXPECT_TRUE ((bool) report["banks"][0]["readBack"]);
    EXPECT_EQ (report["banks"][0]["differing"].size(), 0);
    EXPECT_TRUE ((bool) report["complete"]);

    const auto fetched = [&] (const char* letter) {
        EXPECT_EQ (run (withSimulator ({ "get-bank", letter, "-o", "fetched.syx" })).exitStatus, 0) << letter;
        return contentOf (folder.getChildFile ("fetched.syx"));
    };
    EXPECT_EQ (fetched ("C"), bankC);
    EXPECT_EQ (fetched ("A"), contentOf (changed)) << "a bank that was not chosen was written";

    // Without --banks every RAM bank of the backup goes back, and says so.
    const auto restoredAll = run (withSimulator ({ "restore", backupName, "--yes" }));
    ASSERT_EQ (restoredAll.exitStatus, 0) << restoredAll.err;
    for (const auto* letter : { "A", "B", "C", "D", "E", "F", "G" })
        EXPECT_TRUE (textOf (restoredAll.out).contains ("Bank " + juce::String (letter) + ": 128 patches written, read back and identical to the file."))
            << letter << "\n" << restoredAll.out;
    EXPECT_FALSE (textOf (restoredAll.out).contains ("Bank H")) << restoredAll.out;
    EXPECT_EQ (fetched ("A"), bankA);
}

TEST_F (CommandLineTest, ASecondBackupAsksBeforeReplacingTheFirst)
{
    const auto backup = folder.getChildFile ("backup");
    ASSERT_TRUE (backup.createDirectory());
    ASSERT_EQ (run (withSimulator ({ "backup", "backup" })).exitStatus, 0);
    const auto firstBankB = contentOf (backup.getChildFile ("Lumo Bank B.syx"));

    // Nobody to ask: the earlier backup stays as it was, and Lumo was not even reached.
    const auto state = folder.getChildFile ("simulator.bin");
    ASSERT_TRUE (state.deleteFile());
    const auto refused = run (withSimulator ({ "backup", "backup" }));
    EXPECT_EQ (refused.exitStatus, 2) << refused.err;
    EXPECT_TRUE (textOf (refused.err).contains ("--yes")) << refused.err;
    EXPECT_FALSE (state.exists());

    // Asked on a terminal, and refused there.
    auto asked = start (withSimulator ({ "backup", "backup" }), ProgramRun::Input::terminal);
    ASSERT_TRUE (asked->waitForError ("[y/N]", patienceMs));
    asked->type ("n\n");
    const auto declined = asked->finish (patienceMs);
    EXPECT_EQ (declined.exitStatus, 1) << declined.err;
    EXPECT_TRUE (textOf (declined.err).contains ("already holds a backup of Lumo (28 files")) << declined.err;
    EXPECT_TRUE (textOf (declined.err).contains ("Not confirmed. Nothing was written")) << declined.err;

    // Replaced with --yes: Lumo's bank B changed meanwhile, and the new backup holds the change.
    writeBytes (folder.getChildFile ("changed.syx"), patchfile::bankFile (device, randomPatches (5).data()));
    ASSERT_EQ (run (withSimulator ({ "put-bank", "changed.syx", "--bank", "B" })).exitStatus, 0);
    const auto replaced = run (withSimulator ({ "backup", "backup", "--yes" }));
    EXPECT_EQ (replaced.exitStatus, 0) << replaced.err;
    EXPECT_EQ (contentOf (backup.getChildFile ("Lumo Bank B.syx")), contentOf (folder.getChildFile ("changed.syx")));
    EXPECT_NE (contentOf (backup.getChildFile ("Lumo Bank B.syx")), firstBankB);
    EXPECT_FALSE (backup.getChildFile ("Earlier backup").exists()) << "a whole new backup replaced every file";
}

TEST_F (CommandLineTest, CtrlCDuringABackupWritesNothing)
{
    // An earlier backup's file in the folder, and notes of the user's own.
    const auto backup = folder.getChildFile ("backup");
    ASSERT_TRUE (backup.createDirectory());
    const Bytes earlier = patchfile::bankFile (device, randomPatches (8).data());
    writeBytes (backup.getChildFile ("Lumo Bank D.syx"), earlier);
    const auto notes = juce::String::fromUTF8 ("gig setlist: Bank D, 12 \"Fräulein\"\n");
    ASSERT_TRUE (backup.getChildFile ("notes.txt").replaceWithText (notes, false, false, "\n"));

    // At a 5-pin DIN cable's speed the backup takes minutes: the signal comes in bank A.
    auto program = start ({ "backup", "backup", "--yes", "--simulator", "--simulator-din", "--json" });
    ASSERT_TRUE (program->waitForError ("Bank A: 0 of 128 patches", patienceMs));
    program->sendSignal (SIGINT);
    const auto outcome = program->finish (patienceMs);

    ASSERT_TRUE (outcome.ended);
    EXPECT_EQ (outcome.signal, SIGINT) << "exit status " << outcome.exitStatus << "\n" << outcome.err;
    EXPECT_TRUE (textOf (outcome.err).contains ("The backup was cancelled. Nothing was written to " + backup.getFullPathName() + "."))
        << outcome.err;
    const auto json = jsonOf (outcome);
    EXPECT_TRUE ((bool) json["cancelled"]);
    EXPECT_TRUE (stringsOf (json["saved"]).isEmpty());

    EXPECT_EQ (backup.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2) << "something was left in the folder";
    EXPECT_EQ (contentOf (backup.getChildFile ("Lumo Bank D.syx")), earlier);
    EXPECT_EQ (backup.getChildFile ("notes.txt").loadFileAsString(), notes);
}

TEST_F (CommandLineTest, CtrlCDuringARestoreStopsAtTheNextPatchAndSaysWhichWereWritten)
{
    const auto backup = folder.getChildFile ("backup");
    ASSERT_TRUE (backup.createDirectory());
    const auto saved = patchfile::bankFile (device, randomPatches (77).data());
    writeBytes (backup.getChildFile ("Lumo Bank E.syx"), saved);
    ASSERT_EQ (run (withSimulator ({ "get-bank", "E", "-o", "before.syx" })).exitStatus, 0);
    const auto before = contentOf (folder.getChildFile ("before.syx"));

    // Over DIN each patch takes 75 ms: the signal comes while the bank is being written.
    auto program = start (withSimulator ({ "restore", "backup", "--yes", "--simulator-din", "--json" }));
    ASSERT_TRUE (program->waitForError ("Bank E: writing", patienceMs));
    program->sendSignal (SIGINT);
    const auto outcome = program->finish (patienceMs);

    ASSERT_TRUE (outcome.ended);
    EXPECT_EQ (outcome.signal, SIGINT) << "exit status " << outcome.exitStatus << "\n" << outcome.err;
    const auto json = jsonOf (outcome);
    EXPECT_TRUE ((bool) json["cancelled"]);
    ASSERT_EQ (json["banks"].size(), 1);
    const int written = json["banks"][0]["written"];
    ASSERT_GT (written, 0);
    ASSERT_LT (written, 128);
    EXPECT_TRUE (textOf (outcome.err).contains ("The restore was cancelled.\n\nBank E: " + juce::String (written)
                                                + " of 128 patches written before Cancel (patches 0 to " + juce::String (written - 1) + ")"))
        << outcome.err;

    // Lumo holds exactly that: the file's patches up to there, its own after.
    ASSERT_EQ (run (withSimulator ({ "get-bank", "E", "-o", "after.syx" })).exitStatus, 0);
    const auto after = contentOf (folder.getChildFile ("after.syx"));
    EXPECT_EQ (recordsOf (after, 0, written), Bytes (saved.begin(), saved.begin() + written * patchfile::recordSize));
    EXPECT_EQ (recordsOf (after, written, 128), recordsOf (before, written, 128));
}

TEST_F (CommandLineTest, RestoreWritesOnlyWholeRamBanksAndOnlyWhenConfirmed)
{
    // A backup folder with a damaged bank D beside an intact bank B, and an odd file.
    const auto backup = folder.getChildFile ("backup");
    ASSERT_TRUE (backup.createDirectory());
    writeBytes (backup.getChildFile ("Lumo Bank B.syx"), patchfile::bankFile (device, randomPatches (2).data()));
    auto damaged = patchfile::bankFile (device, randomPatches (4).data());
    damaged[(size_t) patchfile::recordSize * 9 + 50] ^= 0x01;
    writeBytes (backup.getChildFile ("Lumo Bank D.syx"), damaged);
    ASSERT_TRUE (backup.getChildFile ("Lumo Bank H.syx").replaceWithText ("not a bank"));
    ASSERT_TRUE (folder.getChildFile ("empty").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("a file").replaceWithText ("x"));

    const struct
    {
        std::vector<std::string> words;
        int status;
        const char* says;
    } cases[] = {
        { { "restore", "backup" }, 2, "--yes" },
        { { "restore", "backup", "--banks", "H", "--yes" }, 2, "Bank H is in Lumo's Flash ROM" },
        { { "restore", "backup", "--banks", "A-Z", "--yes" }, 2, "Flash ROM" },
        { { "restore", "backup", "--banks", "B,,C", "--yes" }, 2, "--banks takes" },
        { { "restore", "backup", "--banks", "C-A", "--yes" }, 2, "--banks takes" },
        { { "restore", "backup", "--banks", "D", "--yes" }, 1, "Bank D: \"Lumo Bank D.syx\" 1 patch is damaged. Nothing was written" },
        { { "restore", "backup", "--banks", "B,F", "--yes" }, 1, "Bank F: there is no \"Lumo Bank F.syx\"" },
        { { "restore", "empty", "--yes" }, 1, "There is no bank file of a RAM bank" },
        { { "restore", "no such folder", "--yes" }, 1, "there is no folder" },
        { { "restore", "a file", "--yes" }, 1, "there is no folder" },
        { { "backup", "a file" }, 1, "is not a folder that can be written to" },
        // Only the last folder of a path is made: a mistyped path is not made whole.
        { { "backup", "no such folder/backup" }, 1, "there is no folder" },
    };

    const auto state = folder.getChildFile ("simulator.bin");
    for (const auto& c : cases)
    {
        std::string line;
        for (const auto& w : c.words)
            line += w + " ";
        SCOPED_TRACE (line);
        const auto outcome = run (withSimulator (c.words));
        EXPECT_EQ (outcome.exitStatus, c.status) << outcome.err;
        EXPECT_TRUE (textOf (outcome.err).contains (c.says)) << outcome.err;
        EXPECT_TRUE (outcome.out.empty()) << outcome.out;
        // Lumo was never reached: the simulator was not even made.
        EXPECT_FALSE (state.exists());
    }

    // Asked on a terminal, naming the banks: Return alone is a no.
    auto asked = start (withSimulator ({ "restore", "backup" }), ProgramRun::Input::terminal);
    ASSERT_TRUE (asked->waitForError ("[y/N]", patienceMs));
    asked->type ("\n");
    const auto declined = asked->finish (patienceMs);
    EXPECT_EQ (declined.exitStatus, 1) << declined.err;
    EXPECT_TRUE (textOf (declined.err).contains ("This will overwrite ALL the Patches in Lumo's Bank B with the files in " + folder.getChildFile ("backup").getFullPathName()))
        << declined.err;
    EXPECT_TRUE (textOf (declined.err).contains ("Not confirmed. Nothing was written to Lumo.")) << declined.err;
    ASSERT_EQ (run (withSimulator ({ "get-bank", "B", "-o", "b.syx" })).exitStatus, 0);
    EXPECT_NE (contentOf (folder.getChildFile ("b.syx")), contentOf (backup.getChildFile ("Lumo Bank B.syx")));

    auto confirmed = start (withSimulator ({ "restore", "backup" }), ProgramRun::Input::terminal);
    ASSERT_TRUE (confirmed->waitForError ("[y/N]", patienceMs));
    confirmed->type ("Y\n");
    const auto restored = confirmed->finish (patienceMs);
    EXPECT_EQ (restored.exitStatus, 0) << restored.err;
    EXPECT_EQ (textOf (restored.out).trim(), "Bank B: 128 patches written, read back and identical to the file.");
}

TEST_F (CommandLineTest, ABackupMakesItsFolderWhenTheFolderAboveIsThere)
{
    // A folder that is not there yet is made, and filled.
    const auto fresh = folder.getChildFile (juce::String::fromUTF8 ("new backup (Décembre)"));
    const auto saved = run (withSimulator ({ "backup", fresh.getFileName().toStdString(), "--json" }));
    ASSERT_EQ (saved.exitStatus, 0) << saved.err;
    EXPECT_TRUE ((bool) jsonOf (saved)["complete"]);
    for (const auto& name : backupfolder::allFileNames())
        EXPECT_TRUE (fresh.getChildFile (name).existsAsFile()) << name;

    // A port that is not there: nothing asked, and no folder made.
    const auto unreached = run ({ "backup", "unreached", "--port", "No Such Port" });
    EXPECT_EQ (unreached.exitStatus, 3) << unreached.err;
    EXPECT_FALSE (folder.getChildFile ("unreached").exists());

    // A backup cancelled before it saved anything takes the folder it made away again.
    auto program = start ({ "backup", "cancelled", "--simulator", "--simulator-din" });
    ASSERT_TRUE (program->waitForError ("Bank A: 0 of 128 patches", patienceMs));
    EXPECT_TRUE (folder.getChildFile ("cancelled").isDirectory());
    program->sendSignal (SIGINT);
    const auto outcome = program->finish (patienceMs);
    ASSERT_TRUE (outcome.ended);
    EXPECT_EQ (outcome.signal, SIGINT) << outcome.err;
    EXPECT_FALSE (folder.getChildFile ("cancelled").exists());
}
