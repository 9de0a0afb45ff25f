// A full backup from the simulated synthesizer: the files it writes, what the Load buttons make
// of them, and what it leaves alone (the editor banks, the edit buffer, an earlier backup).

#include "midi/SysexFrame.h"
#include "store/multi/MultiStore.h"
#include "transfer/BackupFolder.h"
#include "transfer/BackupRun.h"
#include "transfer/TransferReports.h"
#include "transfer/TransferTestSupport.h"

#include <set>
#include <unistd.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
// Adds to the shared transfer rig the editor-bank tags, a multi store, an empty temporary folder
// for the backup, and a record of the run's result and of every progress report. Tests check the
// tags afterwards: slot 17 of editor bank 1 must still read "B17".
struct BackupRig : TransferRig
{
    BackupRig() { tagEditorBanks(); }

    std::unique_ptr<BackupRun> makeRun()
    {
        // Each run writes into this rig's folder. The tests declare the run after the rig, so the
        // run is destroyed first and these callbacks never reach a destroyed rig.
        auto run = std::make_unique<BackupRun> (rig.manager, rig.context, clock, folder.folder);
        // The result stays empty until the run finishes, and runToEnd stops on that. Tests that
        // replace onProgress later lose the recording of progress.
        run->onFinished = [this] (const BackupResult& r) { result = r; };
        run->onProgress = [this] (const TransferRunProgress& p) { progress.push_back (p); };
        return run;
    }

    /** Runs the backup until it ends, jumping the clock over waits for what never comes. */
    void runToEnd (BackupRun& run)
    {
        run.start();
        // Each turn ends early once a result exists. The 400 turns bound a run that never
        // finishes; the assert below then fails.
        for (int turn = 0; turn < 400 && ! result; ++turn)
        {
            // The files are written on a thread of their own: the result comes when they are.
            if (run.isWritingFiles())
            {
                // While the files are being written, no session is waiting on the clock, so
                // jumping it would do nothing. Instead the message loop is pumped until the result
                // arrives or the limit passes.
                ASSERT_TRUE (pumpUntil ([this] { return result.has_value(); }, 60000));
                break;
            }
            // Only when a whole settle brought nothing does the run wait for what never comes.
            const auto* sessionBefore = run.getCurrentSession();
            const auto bytesBefore = run.getBytesReceived();
            rig.settle();
            if (! result && run.getCurrentSession() == sessionBefore && run.getBytesReceived() == bytesBefore && sessionBefore != nullptr)
            {
                // Moves the simulated clock past any pending wait, then has the session check its
                // time. This way a timeout is reached at once instead of after real seconds. The
                // session is known to be non-null here because it is the same one as before the
                // settle.
                clock.advancePastAnyWait();
                run.getCurrentSession()->checkTime();
            }
        }
        ASSERT_TRUE (result.has_value());
    }

    // Reads the named file from the backup folder.
    Bytes fileBytes (const juce::String& name) const { return contentOf (folder.folder.getChildFile (name)); }

    /** A complete backup into the folder; the next run meets Lumo with these faults. */
    void backUpOnceThen (const SimulatedLumo::Faults& faults)
    {
        auto first = makeRun();
        runToEnd (*first);
        // The first backup must be complete. Otherwise the faults would be tested against a folder
        // that already holds gaps.
        ASSERT_TRUE (result.has_value() && result->isComplete());
        setFaults (faults);
        // Clears the result so that the next runToEnd loop, which runs only while no result
        // exists, does not stop at once.
        result.reset();
    }

    // Built on the same context, manager and notifier as the store, so both stores see the same
    // MIDI traffic.
    MultiStore multis { rig.context, rig.manager, notifier };
    TemporaryFolder folder;
    std::optional<BackupResult> result;
    std::vector<TransferRunProgress> progress;
};
} // namespace

TEST (BackupRun, SavesEveryBankAndTheMultisInFilesTheLoadButtonsReadBackByteForByte)
{
    BackupRig b;
    const auto bankABefore = b.store.getSlot (0, 17);
    const auto editBefore = b.store.getEditBuffer();
    const auto multiBefore = b.multis.getMulti (3);
    // Changes parameter 40 of the edit buffer to 99. The backup must keep this change, not
    // overwrite it with what Lumo sends.
    b.store.setParameter (40, 99, true); // an edit buffer change of the user's own
    const auto editWithChange = b.store.getEditBuffer();
    juce::ignoreUnused (editBefore);

    auto run = b.makeRun();
    b.runToEnd (*run);
    const auto& result = *b.result;

    EXPECT_TRUE (result.isComplete()) << transferreport::backup (result);
    // The 26 bank files, one multi file and one names file.
    EXPECT_EQ (b.folder.files().size(), 28); // 26 banks, the multis, their names
    EXPECT_EQ (result.savedFiles().size(), 28);

    // Nothing of the user's changed.
    for (int bank = 0; bank < 2; ++bank)
        for (int slot : { 0, 17, 127 })
            EXPECT_EQ (tagOf (b.store, bank, slot), juce::String::charToString ((juce::juce_wchar) ('A' + bank)) + juce::String (slot));
    EXPECT_TRUE (b.store.getSlot (0, 17).samePatchAs (bankABefore));
    EXPECT_TRUE (b.store.getEditBuffer().samePatchAs (editWithChange));
    EXPECT_EQ (b.multis.getMulti (3), multiBefore);

    // Each bank file goes through Load into an editor bank and comes out of Save unchanged, and
    // holds exactly the synthesizer's bank.
    const auto copy = b.folder.folder.getChildFile ("copy.syx");
    for (int bank = 0; bank < BackupRun::numBanks; ++bank)
    {
        const auto name = backupfolder::bankFileName (bank);
        const auto file = b.folder.folder.getChildFile (name);
        // 29952 bytes is 128 patches of 234 bytes each.
        ASSERT_EQ (file.getSize(), 29952) << name;
        // Loads into editor bank 1 from slot 0. The round trip then checks Load and Save together:
        // saving that bank back must reproduce the backup file byte for byte.
        b.store.loadPatchFile (1, 0, file);
        for (int program : { 0, 64, 127 })
            EXPECT_EQ (parametersOf (b.store.getSlot (1, program)), b.simulator().getPatch (bank, program)) << name << " " << program;
        b.store.saveBankFile (1, copy);
        EXPECT_EQ (contentOf (copy), b.fileBytes (name)) << name;
    }
    // Checked on bank C's file: its header carries sysex::bankFileBank at byte 6.
    EXPECT_EQ (b.fileBytes ("Lumo Bank C.syx")[6], sysex::bankFileBank);

    const auto multiFile = b.folder.folder.getChildFile ("Lumo Multis.syx");
    // 128 multis of 138 bytes each.
    ASSERT_EQ (multiFile.getSize(), 17664);
    b.multis.loadMultiFile (multiFile);
    for (int n : { 0, 63, 127 })
        EXPECT_EQ (Bytes (b.multis.getMulti (n).bytes.begin(), b.multis.getMulti (n).bytes.end()), b.simulator().getMulti (n)) << n;
    b.multis.saveMultiFile (copy);
    EXPECT_EQ (contentOf (copy), b.fileBytes ("Lumo Multis.syx"));
    b.rig.settle();

    const auto names = b.folder.folder.getChildFile ("Lumo Multi Names.txt").loadFileAsString();
    // Each line is "n: " followed by a patch name. For multi 127 the expected name is that of bank
    // 127 % 26 = 23, slot 127.
    EXPECT_TRUE (names.startsWith ("0: " + SimulatedLumo::initialPatchName (0, 0) + "\n")) << names;
    EXPECT_TRUE (names.contains ("127: " + SimulatedLumo::initialPatchName (127 % 26, 127) + "\n"));

    ASSERT_FALSE (b.progress.empty());
    // The last report must show the run as fully done.
    EXPECT_DOUBLE_EQ (b.progress.back().fraction, 1.0);
    EXPECT_TRUE (transferreport::backup (result).startsWith ("Everything Lumo holds is saved in " + b.folder.folder.getFullPathName()));
}

TEST (BackupRun, TheEstimateStartsAtTheLinksSpeedAndFollowsWhatArrives)
{
    BackupRig b;
    SimulatedLumo::Faults faults;
    // Bank B never answers, so the run sits there while the estimate is read.
    faults.silentBank = 1; // the run waits in bank B
    b.setFaults (faults);

    auto run = b.makeRun();
    run->start();
    ASSERT_FALSE (b.progress.empty());
    // The three terms are 26 × 128 × 234 = 778752 bytes of banks, 128 × 138 = 17664 bytes of
    // multis, and 128 × 32 = 4096 more, for 800512 bytes in total.
    const auto wholeRunBytes = 26.0 * 128 * 234 + 128 * 138 + 128 * 32;
    // MIDI over DIN runs at 31250 baud with 10 bits per byte, which is 3125 bytes a second. 800512
    // / 3125 ≈ 256.2 s.
    EXPECT_NEAR (b.progress.front().secondsLeft, wholeRunBytes / 3125.0, 0.5); // about 4 min 16 s over DIN
    EXPECT_EQ (b.progress.front().stage, "Bank A: 0 of 128 patches");

    // Ten seconds later, with bank A in, the rate measured so far counts.
    b.rig.settle();
    // Bank A's 29952 bytes arrived in 10 s, a rate of 2995.2 bytes a second. The time left becomes
    // (800512 − 29952) / 2995.2 ≈ 257.3 s, and the fraction done becomes 29952 / 800512 ≈ 0.037.
    b.clock.advanceMs (10000.0);
    const auto now = run->currentProgress();
    EXPECT_EQ (now.stage, "Bank B: 0 of 128 patches");
    EXPECT_NEAR (now.fraction, 128 * 234 / wholeRunBytes, 1e-9);
    EXPECT_NEAR (now.secondsLeft, (wholeRunBytes - 128 * 234) / (128 * 234 / 10.0), 0.01);
    // Ends the run that is stalled in bank B before the rig goes away.
    run->cancel();
    b.rig.settle();
}

TEST (BackupRun, CancelWritesNothingAndKeepsTheRepliesAlreadyAskedForFromTheEditorBanks)
{
    BackupRig b;
    // An earlier backup in the folder stays as it was.
    const Bytes earlier { 0xF0, 0x7D, 0x22, 0x11, 0x00, 0x00, 0x7E, 0x00, 0xF7 };
    // A 9-byte file already stands under bank A's name. A cancelled run must neither replace it
    // nor leave a temporary file beside it.
    b.folder.folder.getChildFile ("Lumo Bank A.syx").replaceWithData (earlier.data(), earlier.size());

    // Bank C's replies are slow: cancel while they are on their way.
    auto run = b.makeRun();
    // This replaces the rig's progress recorder. Bank C's replies are slowed to 5 each as it
    // starts, and the cancel comes once one of them has arrived, so more requested replies are
    // still on their way.
    run->onProgress = [&] (const TransferRunProgress& p) {
        if (p.stage.startsWith ("Bank C: 0 of"))
            b.simulator().setReplyDelayMs (5.0);
        if (p.stage.startsWith ("Bank C: 1 of"))
            run->cancel();
    };
    run->start();
    // Real time for the delayed replies to start coming in after the cancel.
    juce::Thread::sleep (100);
    b.rig.settle();
    ASSERT_TRUE (b.result.has_value());
    EXPECT_TRUE (b.result->cancelled);
    // The cancelled run still catches replies to requests it already sent, so they do not land in
    // the editor banks.
    EXPECT_TRUE (run->isCatchingReplies()); // answers to bank C's requests may still come

    // All late replies are let through before the stores are checked. Removing the delay
    // afterwards keeps it from affecting later traffic.
    b.simulator().waitUntilIdle (10000);
    b.rig.settle();
    b.simulator().setReplyDelayMs (0.0);

    EXPECT_EQ (b.folder.files().size(), 1); // no new file, no temporary file
    EXPECT_EQ (b.fileBytes ("Lumo Bank A.syx"), earlier);
    // The editor banks keep their tags although bank C's late replies arrived during the wait.
    for (int slot : { 0, 5, 127 })
    {
        EXPECT_EQ (tagOf (b.store, 0, slot), "A" + juce::String (slot));
        EXPECT_EQ (tagOf (b.store, 1, slot), "B" + juce::String (slot));
    }
    EXPECT_EQ (transferreport::backup (*b.result), "The backup was cancelled. Nothing was written to " + b.folder.folder.getFullPathName() + ".");

    // Once the wait for them is over, replies reach the stores again.
    b.clock.advancePastAnyWait();
    b.rig.settle();
    b.rig.settle();
    pumpFor (200);
    EXPECT_FALSE (run->isCatchingReplies());
}

TEST (BackupRun, ACancelWhileTheFilesAreWrittenComesTooLateAndEveryFileIsFinished)
{
    BackupRig b;
    auto run = b.makeRun();
    bool cancelledWhileWriting = false;
    // This replaces the progress recorder. The cancel is issued at the first report of the
    // file-saving stage, while the writer thread runs.
    run->onProgress = [&] (const TransferRunProgress& p) {
        if (! p.stage.startsWith ("Saving the files in "))
            return;
        EXPECT_TRUE (run->isWritingFiles());
        EXPECT_TRUE (run->isRunning());
        EXPECT_FALSE (b.result.has_value()); // the result waits for the files
        run->cancel();
        cancelledWhileWriting = true;
    };
    // runToEnd sees isWritingFiles and waits for the writer rather than the clock.
    b.runToEnd (*run);

    EXPECT_TRUE (cancelledWhileWriting);
    EXPECT_FALSE (run->isRunning());
    // The cancel came too late, so the result is complete and all 28 files exist.
    EXPECT_TRUE (b.result->isComplete()) << transferreport::backup (*b.result);
    EXPECT_EQ (b.folder.files().size(), 28);
    for (const auto& name : backupfolder::allFileNames())
        EXPECT_TRUE (b.folder.folder.getChildFile (name).existsAsFile()) << name;
}

TEST (BackupRun, ACancelBetweenTwoBanksStopsTheRunBeforeTheNextBank)
{
    BackupRig b;
    // The Cancel arrives in the turn of the message loop after bank A's last reply, before
    // the run has moved on to bank B.
    auto run = b.makeRun();
    run->onProgress = [&] (const TransferRunProgress& p) {
        // Posting the cancel delivers it in the message-loop turn after bank A's last reply. This
        // is the gap before the run asks for bank B.
        if (p.stage.startsWith ("Bank A: 128 of"))
            juce::MessageManager::callAsync ([&run] { run->cancel(); });
    };
    run->start();
    b.rig.settle();

    ASSERT_TRUE (b.result.has_value());
    EXPECT_TRUE (b.result->cancelled);
    EXPECT_EQ (b.folder.files().size(), 0);
    // Nothing of bank B was asked for.
    const auto requests = b.simulator().getReceivedFrames();
    // A patch request for bank B has the request command at byte 4 and bank index 1 at byte 6. The
    // size check keeps the byte 6 read in range.
    EXPECT_TRUE (std::none_of (requests.begin(), requests.end(), [] (const Bytes& f) {
        return f.size() > 6 && f[4] == sysex::command::patchRequest && f[6] == 1;
    }));
    EXPECT_EQ (transferreport::backup (*b.result), "The backup was cancelled. Nothing was written to " + b.folder.folder.getFullPathName() + ".");
}

TEST (BackupRun, ABankThatStopsAnsweringEndsTheBackupWithWhatWasSaved)
{
    BackupRig b;
    SimulatedLumo::Faults faults;
    faults.silentBank = 3; // bank D
    // 1 × 128 + 20 = 148, which is bank B slot 20. It is lost once and fetched again, so bank B is
    // still saved.
    faults.loseReplyOnce = { 1 * 128 + 20 }; // and one lost reply in bank B, fetched again
    b.setFaults (faults);

    auto run = b.makeRun();
    b.runToEnd (*run);
    const auto& result = *b.result;

    EXPECT_FALSE (result.isComplete());
    // Banks A to C were fetched before bank D went silent. Nothing after D was asked for.
    EXPECT_EQ (result.savedFiles(), (juce::StringArray { "Lumo Bank A.syx", "Lumo Bank B.syx", "Lumo Bank C.syx" }));
    EXPECT_EQ (b.folder.files().size(), 3);
    EXPECT_EQ (transferreport::backup (result),
               "Saved in " + b.folder.folder.getFullPathName() + ":\n"
               "the bank files of Banks A to C\n\n"
               "Missing:\n"
               "Bank D: not saved, nothing arrived.\n"
               "Banks E to Z, the multis and their names were not asked for.\n\n"
               "Lumo stopped answering: nothing came back for Bank D.");
}

TEST (BackupRun, WithoutAnOutputItSaysSoAndWritesNothing)
{
    BackupRig b;
    // Opening index -1 leaves the rig with no MIDI output, as the stop reason below confirms.
    b.rig.manager.openOutput (-1);
    auto run = b.makeRun();
    run->start();
    // The run ends without any MIDI exchange, so draining the queue is enough to deliver the
    // result.
    drainMessageQueue();
    ASSERT_TRUE (b.result.has_value());
    EXPECT_EQ (b.result->stopReason, "No MIDI output is open, so nothing could be asked of Lumo.");
    EXPECT_EQ (b.folder.files().size(), 0);
}

TEST (BackupRun, ANameThatNeverComesIsMarkedInTheNamesFileAndTheSummary)
{
    BackupRig b;
    // Multi 5 plays a patch of a bank Lumo does not have: nobody can name it.
    auto multi = SimulatedLumo::initialMulti (5);
    // Byte 4 is set to 30. Per the comment above, this makes the multi play a patch from a bank
    // Lumo does not have, so no name can come back for it.
    multi[4] = 30;
    b.simulator().setMulti (5, multi);

    auto run = b.makeRun();
    b.runToEnd (*run);
    const auto& result = *b.result;

    EXPECT_FALSE (result.isComplete());
    // All 28 files are still written. Only the missing name makes the backup incomplete.
    EXPECT_EQ (result.savedFiles().size(), 28);
    const auto names = b.folder.folder.getChildFile ("Lumo Multi Names.txt").loadFileAsString();
    EXPECT_TRUE (names.contains ("\n5: (name not received)\n")) << names;
    EXPECT_TRUE (names.contains ("\n6: " + SimulatedLumo::initialPatchName (6, 6) + "\n"));
    EXPECT_TRUE (transferreport::backup (result).contains (
        "Multi names: 1 of 128 did not arrive; \"Lumo Multi Names.txt\" marks them \"(name not received)\"."))
        << transferreport::backup (result);
}

TEST (BackupRun, LinksUnderItsNamesAreReplacedNeverFollowedAndTheSummarySaysSo)
{
    BackupRig b;
    TemporaryFolder elsewhere;
    const auto outside = elsewhere.folder.getChildFile ("my own bank C.syx");
    // A 29952-byte file of 0x42 bytes, the size of a bank file, outside the backup folder. It must
    // stay untouched although a link points to it.
    const Bytes mine (29952, 0x42);
    outside.replaceWithData (mine.data(), mine.size());
    const auto at = [&] (const char* name) { return b.folder.folder.getChildFile (name).getFullPathName(); };
    ASSERT_EQ (::symlink (outside.getFullPathName().toRawUTF8(), at ("Lumo Bank C.syx").toRawUTF8()), 0);
    // A relative link to a folder that does not exist. Following it would create "older".
    ASSERT_EQ (::symlink ("older/Lumo Bank D.syx", at ("Lumo Bank D.syx").toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("/dev/null", at ("Lumo Bank E.syx").toRawUTF8()), 0);
    ASSERT_TRUE (juce::File (at ("Lumo Bank F.syx")).createDirectory());
    // A folder with content under bank F's name. It must be left alone, file and all.
    juce::File (at ("Lumo Bank F.syx")).getChildFile ("keep me.txt").replaceWithText ("mine");

    auto run = b.makeRun();
    b.runToEnd (*run);
    const auto& result = *b.result;
    const auto summary = transferreport::backup (result);

    EXPECT_EQ (contentOf (outside), mine) << "the file the link named was overwritten";
    EXPECT_FALSE (b.folder.folder.getChildFile ("older").exists());
    for (int bank : { 2, 3, 4 })
    {
        const auto file = b.folder.folder.getChildFile (backupfolder::bankFileName (bank));
        EXPECT_FALSE (file.isSymbolicLink()) << file.getFileName();
        EXPECT_EQ (file.getSize(), 29952) << file.getFileName();
        EXPECT_EQ (backupfolder::readBankFile (b.folder.folder, bank).status, backupfolder::BankFile::Status::complete);
    }
    EXPECT_TRUE (juce::File (at ("Lumo Bank F.syx")).getChildFile ("keep me.txt").existsAsFile());
    // 28 files less bank F.
    EXPECT_EQ (result.savedFiles().size(), 27);

    EXPECT_TRUE (summary.contains ("Bank F: \"Lumo Bank F.syx\" could not be written (a folder has that name and was left alone).")) << summary;
    EXPECT_TRUE (summary.contains ("Symbolic links that stood under these names were replaced by the backup's files; what they pointed to is unchanged:\n"
                                   "\"Lumo Bank C.syx\" (to " + outside.getFullPathName() + ")\n"
                                   "\"Lumo Bank D.syx\" (to older/Lumo Bank D.syx)\n"
                                   "\"Lumo Bank E.syx\" (to /dev/null)"))
        << summary;
}

TEST (BackupRun, ASecondBackupMissingABankMovesTheEarlierFileAsideAndSaysSo)
{
    BackupRig b;
    // Then Lumo changes, and one patch of bank D never arrives, even when asked again.
    SimulatedLumo::Faults faults;
    // 3 × 128 + 20 = 404, which is bank D slot 20. Listing it three times makes it fail on the
    // retries too, so bank D stays incomplete.
    faults.loseReplyOnce = { 3 * 128 + 20, 3 * 128 + 20, 3 * 128 + 20 };
    b.backUpOnceThen (faults);
    const auto earlierD = b.fileBytes ("Lumo Bank D.syx");
    // Lumo's content changes between the two backups. The check on bank A below proves its file is
    // the new one.
    b.simulator().setPatch (3, 7, SimulatedLumo::initialPatch (9, 9));
    b.simulator().setPatch (0, 1, SimulatedLumo::initialPatch (8, 8));

    auto second = b.makeRun();
    b.runToEnd (*second);
    const auto& result = *b.result;
    const auto summary = transferreport::backup (result);

    EXPECT_EQ (result.savedFiles().size(), 27) << summary;
    // Restore finds no bank D in the folder: the old one is not offered as part of the new backup.
    EXPECT_EQ (backupfolder::readBankFile (b.folder.folder, 3).status, backupfolder::BankFile::Status::missing);
    const auto aside = b.folder.folder.getChildFile ("Earlier backup");
    EXPECT_EQ (contentOf (aside.getChildFile ("Lumo Bank D.syx")), earlierD);
    // Only bank D's earlier file is moved aside. Banks the new backup replaced are not.
    EXPECT_EQ (aside.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    const auto bankA = b.fileBytes ("Lumo Bank A.syx");
    // Patch 1 starts after patch 0's 234 bytes. Its 224 parameter bytes follow an 8-byte header.
    EXPECT_EQ (Bytes (bankA.begin() + 234 + 8, bankA.begin() + 234 + 8 + 224), SimulatedLumo::initialPatch (8, 8)); // the new backup's

    EXPECT_TRUE (summary.contains ("Bank D: not saved, 1 of 128 did not arrive intact (20).")) << summary;
    EXPECT_TRUE (summary.contains ("The file of the earlier backup that this one did not replace was moved into " + aside.getFullPathName()
                                   + ", so that the two backups do not mix: the bank file of Bank D."))
        << summary;
}

TEST (BackupRun, ABackupThatStopsMovesEveryEarlierFileItDidNotReplaceAside)
{
    BackupRig b;
    SimulatedLumo::Faults faults;
    faults.silentBank = 3;
    b.backUpOnceThen (faults);
    // An odd file already has the name the earlier files would go to; a link to an earlier
    // bank file is moved with them.
    b.folder.folder.getChildFile ("Earlier backup").replaceWithText ("someone else's notes");
    b.folder.folder.getChildFile ("Lumo Bank Z.syx").moveFileTo (b.folder.folder.getChildFile ("z.syx"));
    // Bank Z becomes a relative link to "z.syx" next to it. It is moved along with the plain
    // files.
    ASSERT_EQ (::symlink ("z.syx", b.folder.folder.getChildFile ("Lumo Bank Z.syx").getFullPathName().toRawUTF8()), 0);


    auto second = b.makeRun();
    b.runToEnd (*second);
    const auto summary = transferreport::backup (*b.result);

    const auto aside = b.folder.folder.getChildFile ("Earlier backup 2");
    EXPECT_EQ (b.folder.folder.getChildFile ("Earlier backup").loadFileAsString(), "someone else's notes");
    for (const auto& name : backupfolder::allFileNames())
    {
        // Bank D is silent on the second run, so only banks A to C are replaced. Every other file
        // of the first backup moves aside.
        const bool saved = name == "Lumo Bank A.syx" || name == "Lumo Bank B.syx" || name == "Lumo Bank C.syx";
        EXPECT_EQ (b.folder.folder.getChildFile (name).existsAsFile(), saved) << name;
        EXPECT_EQ (aside.getChildFile (name).exists(), ! saved) << name;
    }
    // The link still names the same file from its new place.
    EXPECT_TRUE (aside.getChildFile ("Lumo Bank Z.syx").isSymbolicLink());
    // Reading bank Z from the folder aside, through the moved link, still gives a complete bank.
    EXPECT_EQ (backupfolder::readBankFile (aside, 25).status, backupfolder::BankFile::Status::complete);
    EXPECT_TRUE (summary.contains ("The files of the earlier backup that this one did not replace were moved into " + aside.getFullPathName()
                                   + ", so that the two backups do not mix: the bank files of Banks D to Z, \"Lumo Multis.syx\" and \"Lumo Multi Names.txt\"."))
        << summary;
}

TEST (BackupRun, WhenTheMultisCannotBeWrittenTheNamesLineSaysWhyTheirFileWasNotWritten)
{
    BackupRig b;
    // A folder under the multis' name keeps the multi file from being written. The names file is
    // then not written either.
    ASSERT_TRUE (b.folder.folder.getChildFile ("Lumo Multis.syx").createDirectory());

    auto run = b.makeRun();
    b.runToEnd (*run);
    const auto summary = transferreport::backup (*b.result);

    // The 26 bank files only.
    EXPECT_EQ (b.result->savedFiles().size(), 26);
    // The reason for the names file must be spelled out, never left as empty parentheses.
    EXPECT_FALSE (summary.contains ("()")) << summary;
    EXPECT_TRUE (summary.contains ("Multis: \"Lumo Multis.syx\" could not be written (a folder has that name and was left alone).\n"
                                   "Multi names: \"Lumo Multi Names.txt\" was not written, because the multis it names could not be saved."))
        << summary;
}

TEST (BackupRun, EveryPatchOfEachSavedBankIsSeenWithTheBackupFolderAsItsSource)
{
    // Records every sighting with a copy of the patch's 224 parameter bytes, because the pointer
    // is only read during the call.
    struct Sightings final : PatchSightings
    {
        void patchSeen (const Byte* patch224, const PatchSource& source) override
        {
            seen.push_back ({ Bytes (patch224, patch224 + PatchRecord::numParameters), source });
        }
        std::vector<std::pair<Bytes, PatchSource>> seen;
    } sightings;

    BackupRig b;
    auto run = b.makeRun();
    run->setPatchSightings (&sightings);
    b.runToEnd (*run);
    ASSERT_TRUE (b.result->isComplete());

    // 26 banks of 128 patches, which is 3328 sightings.
    ASSERT_EQ (sightings.seen.size(), (size_t) BackupRun::numBanks * 128);
    std::set<std::pair<int, int>> places;
    for (const auto& [patch, source] : sightings.seen)
    {
        EXPECT_EQ (source.kind, SourceKind::backup);
        EXPECT_EQ (source.path, b.folder.folder.getFullPathName());
        places.insert ({ source.bank, source.slot });
        EXPECT_EQ (patch, b.simulator().getPatch (source.bank, source.slot));
    }
    // The set holds as many places as there were sightings, so no bank and slot was reported
    // twice.
    EXPECT_EQ (places.size(), sightings.seen.size()) << "every bank and slot once";
}
