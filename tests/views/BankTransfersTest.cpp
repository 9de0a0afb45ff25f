// The bank transfers as the user meets them: Get on the patch and multi pages, the backup from
// the firmware page and the patch page, and the restore, each with its progress window and its
// result, against the simulated synthesizer.

#include "PageDriving.h"
#include "firmware/FirmwareUpdatePage.h"
#include "midi/SysexFrame.h"
#include "store/multi/MultiStore.h"
#include "support/ScriptedInteraction.h"
#include "support/Snapshot.h"
#include "transfer/BackupFolder.h"
#include "transfer/TransferReports.h"
#include "transfer/TransferTestSupport.h"
#include "views/BankChoiceDialog.h"
#include "views/MultiEditorPage.h"
#include "views/PatchEditorPage.h"
#include "views/TransferCoordinator.h"
#include "views/TransferProgressWindow.h"

#include <unistd.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
// A TransferRig with a TransferCoordinator wired to the patch page and the multi page, sharing one
// ScriptedInteraction and one notifier.
struct TransfersRig : TransferRig
{
    TransfersRig()
    {
        page.setTransfers (&transfers);
        multiPage.setTransfers (&transfers);
        page.setSize (1262, 818);
    }

    void click (juce::Button& button)
    {
        // triggerClick only posts the click. Draining the queue runs its handler before the test
        // looks at what happened.
        button.triggerClick();
        drainMessageQueue();
    }

    /** Lets the transfer run until it reports, turning the clock only when nothing moves. */
    void runUntilReported (std::size_t reports)
    {
        // At most 400 turns, ending once the notifier holds the wanted number of reports.
        for (int turn = 0; turn < 400 && notifier.reports.size() < reports; ++turn)
        {
            // Files are read and written off the message thread: nothing to turn the clock for.
            if (transfers.isWorkingOnFiles())
            {
                // While files are being read or written, the transfer waits on real work, not on a
                // timeout. So the loop waits for the files and leaves the clock alone.
                waitForFiles();
                continue;
            }
            const auto shown = interaction.progressShown.size();
            rig.settle();
            // A new report or a new progress update means the transfer is still moving, so the
            // loop settles again instead of turning the clock.
            if (notifier.reports.size() >= reports || interaction.progressShown.size() != shown)
                continue;
            // Nothing moved, so every running session (fetch, backup or restore) is made to check
            // its deadline against the jumped clock.
            clock.advancePastAnyWait();
            if (auto* fetch = transfers.getFetch())
                fetch->getSession().checkTime();
            if (auto* run = transfers.getBackupRun(); run != nullptr && run->getCurrentSession() != nullptr)
                run->getCurrentSession()->checkTime();
            if (auto* run = transfers.getRestoreRun(); run != nullptr && run->getCurrentSession() != nullptr)
                run->getCurrentSession()->checkTime();
        }
        ASSERT_GE (notifier.reports.size(), reports);
    }

    // The wait for file work is capped at 60 s of real time.
    void waitForFiles() { ASSERT_TRUE (pumpUntil ([this] { return ! transfers.isWorkingOnFiles(); }, 60000)); }

    const RecordingNotifier::Report& lastReport() const { return notifier.reports.back(); }

    // Members are built in declaration order, after the TransferRig base. This gives store, clock
    // and notifier before the editing objects, and the coordinator and pages after everything they
    // take.
    MultiStore multis { rig.context, rig.manager, notifier };
    ScriptedInteraction interaction;
    PatchEditing editing { store };
    MultiEdits multiEdits { multis, editing.history };
    TransferCoordinator transfers { rig.manager, rig.context, editing.edits, multiEdits, interaction, notifier, clock };
    PatchEditorPage page { editing.edits, interaction };
    MultiEditorPage multiPage { multiEdits, interaction };
    TemporaryFolder folder;
};
} // namespace

TEST (BankTransfers, GetBankShowsProgressAsksAgainForLostRepliesAndSaysWhatArrived)
{
    TransfersRig t;
    t.tagEditorBanks();
    SimulatedLumo::Faults faults;
    faults.loseReplyOnce = { 2 * 128 + 5, 2 * 128 + 9, 2 * 128 + 77 };
    t.setFaults (faults);

    // Selector ids start at 1, so id 3 is Bank C.
    t.page.getTargetBankSelector().setSelectedId (3, juce::sendNotificationSync); // bank C
    t.click (t.page.getBankControls (0).get);
    // Confirms the question the Get asks first; the progress window opens only after that.
    ASSERT_TRUE (t.interaction.answer (true));
    EXPECT_TRUE (t.interaction.progressOpen);
    EXPECT_EQ (t.interaction.progressTitles.back(), "Get Patch Bank C from Lumo");

    t.runUntilReported (1);
    EXPECT_FALSE (t.interaction.progressOpen);
    EXPECT_EQ (t.lastReport().kind, UserNotifier::Kind::information);
    EXPECT_EQ (t.lastReport().title, "Get Patch Bank C from Lumo");
    EXPECT_EQ (t.lastReport().message, "Bank C: 128 of 128 patches received into Editor Bank A.");
    // Progress starts at 0 of 128 and ends at 128. The lost slots 5, 9 and 77 arrived on the
    // second asking, which is shown by their tags below.
    EXPECT_EQ (t.interaction.progressShown.front().stage, "Bank C: 0 of 128 patches received");
    EXPECT_EQ (t.interaction.progressShown.back().stage, "Bank C: 128 of 128 patches received");
    for (int slot : { 5, 9, 77 })
        EXPECT_EQ (tagOf (t.store, 0, slot), SimulatedLumo::initialPatchName (2, slot));
}

TEST (BankTransfers, GetWithoutAnOutputSaysSoInsteadOfWaiting)
{
    TransfersRig t;
    t.rig.manager.openOutput (-1);
    t.click (t.page.getBankControls (1).get);
    t.interaction.answer (true);

    // Without an output no progress window opens; the user gets a warning at once.
    EXPECT_TRUE (t.interaction.progressTitles.empty());
    ASSERT_EQ (t.notifier.reports.size(), 1u);
    EXPECT_EQ (t.lastReport().kind, UserNotifier::Kind::warning);
    EXPECT_TRUE (t.lastReport().message.startsWith ("No MIDI output is open"));
    // The store's receive bank is set to Editor Bank B (1) even though nothing is asked.
    EXPECT_EQ (t.store.getReceiveBank(), 1); // the store chose its receive bank, as a Get always does

    t.multiPage.getBank();
    t.interaction.answer (true);
    EXPECT_EQ (t.lastReport().title, "Get Multis from Lumo");
    EXPECT_TRUE (t.lastReport().message.startsWith ("No MIDI output is open"));
}

TEST (BankTransfers, GetMultiBankCancelledMidwayTellsWhatCame)
{
    TransfersRig t;
    t.multiPage.getBank();
    t.interaction.answer (true);
    EXPECT_EQ (t.interaction.progressTitles.back(), "Get Multis from Lumo");
    // Cancelling at once still gives one report, and it starts with "Cancelled. ".
    t.interaction.cancelProgress();
    t.rig.settle();

    ASSERT_EQ (t.notifier.reports.size(), 1u);
    EXPECT_TRUE (t.lastReport().message.startsWith ("Cancelled. ")) << t.lastReport().message;
    EXPECT_FALSE (t.interaction.progressOpen);
}

TEST (BankTransfers, AGetRightAfterACancelledOneWaitsUntilTheFirstOnesAnswersAreIn)
{
    TransfersRig t;
    t.tagEditorBanks();
    // Bank C's replies trickle in; the user cancels once the first has come.
    t.simulator().setReplyDelayMs (4.0);
    t.page.getTargetBankSelector().setSelectedId (3, juce::sendNotificationSync);
    t.click (t.page.getBankControls (0).get);
    ASSERT_TRUE (t.interaction.answer (true));
    ASSERT_TRUE (pumpUntil ([&] { return t.transfers.getFetch()->getSession().getProgress().received > 0; }));
    t.interaction.cancelProgress();
    drainMessageQueue();
    ASSERT_EQ (t.notifier.reports.size(), 1u);
    EXPECT_TRUE (t.lastReport().message.startsWith ("Cancelled. ")) << t.lastReport().message;

    // At once a Get of bank D into the same editor bank, from a synthesizer that no longer
    // answers: it must wait, since under a new Get bank C's late replies would land in Editor
    // Bank A, and a report that the bank is unchanged would be false.
    SimulatedLumo::Faults faults;
    // Bank D (3) is made silent, so any reply that lands now can only be Bank C's.
    faults.silentBank = 3;
    t.setFaults (faults);
    t.page.getTargetBankSelector().setSelectedId (4, juce::sendNotificationSync);
    t.click (t.page.getBankControls (0).get);
    t.interaction.answer (true);
    ASSERT_EQ (t.notifier.reports.size(), 2u);
    EXPECT_EQ (t.lastReport().title, "Get Patch Bank D from Lumo");
    EXPECT_EQ (t.lastReport().message, "Lumo is still sending answers to the last transfer. Please try again in a few seconds.");
    // Only the first Get's window was ever opened: the refused Get showed none.
    EXPECT_EQ (t.interaction.progressTitles.size(), 1u);

    t.simulator().waitUntilIdle (10000);
    t.rig.settle();
    // The rest of Bank C's replies have all come. Slot 127 still holds its tag, because the
    // cancelled fetch was still catching them.
    EXPECT_EQ (tagOf (t.store, 0, 127), "A127"); // the late replies were kept out

    // Once the wait for them is over, a Get runs again, and what it says is true.
    t.clock.advancePastAnyWait();
    // Once the jumped clock ends the catching wait, a new Get is allowed.
    ASSERT_TRUE (pumpUntil ([&] { return ! t.transfers.getFetch()->isCatchingReplies(); }));
    t.click (t.page.getBankControls (0).get);
    t.interaction.answer (true);
    EXPECT_EQ (t.interaction.progressTitles.size(), 2u);
    // The three reports are the cancel, the refusal and this Get's result.
    t.runUntilReported (3);
    EXPECT_TRUE (t.lastReport().message.startsWith ("Lumo did not answer: none of the 128 patches of Bank D arrived, so Editor Bank A is unchanged."))
        << t.lastReport().message;
    EXPECT_EQ (tagOf (t.store, 0, 127), "A127");
}

namespace
{
// One tag per slot of an editor bank, so whole banks can be compared.
std::vector<juce::String> editorBankTags (const SoundStore& store, int bank)
{
    std::vector<juce::String> tags;
    for (int slot = 0; slot < SoundStore::numSlots; ++slot)
        tags.push_back (tagOf (store, bank, slot));
    return tags;
}

// A copy of every multi in the store, in order.
std::vector<MultiRecord> multiBankOf (const MultiStore& multis)
{
    std::vector<MultiRecord> bank;
    for (int n = 0; n < MultiStore::numMultis; ++n)
        bank.push_back (multis.getMulti (n));
    return bank;
}
} // namespace

TEST (BankTransfers, ACancelledGetIsOneStepAndNothingLandsAfterItSoOneUndoRestoresTheBank)
{
    TransfersRig t;
    t.tagEditorBanks();
    const auto bankA = editorBankTags (t.store, 0);
    const auto multisBefore = multiBankOf (t.multis);
    // Bank C's replies trickle in; the user cancels once some have come.
    t.simulator().setReplyDelayMs (20.0);
    t.page.getTargetBankSelector().setSelectedId (3, juce::sendNotificationSync);
    t.click (t.page.getBankControls (0).get);
    ASSERT_TRUE (t.interaction.answer (true));
    // The cancel comes once more than two replies are in, so the Get ends part-way.
    ASSERT_TRUE (pumpUntil ([&] { return t.transfers.getFetch()->getSession().getProgress().received > 2; }));
    t.interaction.cancelProgress();
    drainMessageQueue();
    ASSERT_EQ (t.notifier.reports.size(), 1u);
    ASSERT_TRUE (t.lastReport().message.startsWith ("Cancelled. ")) << t.lastReport().message;
    const auto received = t.transfers.getFetch()->getSession().getProgress().received;
    // The cancelled Get stands as one undo step with this description.
    EXPECT_EQ (t.editing.history.getUndoDescription(), "get Bank C into Editor Bank A");

    // While the rest of the answers are on their way the user copies B10 over A126.
    t.editing.edits.movePatch (1, 10, 0, 126, true);
    ASSERT_TRUE (t.simulator().waitUntilIdle (20000));
    t.rig.settle();

    // The bank holds what the report said arrived, and the copy.
    auto expected = bankA;
    // Expects the first `received` slots to hold Bank C's patches, which assumes the replies
    // arrived in slot order. The rest keep their old tags, apart from the copy.
    for (int slot = 0; slot < received; ++slot)
        expected[(size_t) slot] = SimulatedLumo::initialPatchName (2, slot);
    expected[126] = "B10";
    EXPECT_EQ (editorBankTags (t.store, 0), expected);

    ASSERT_TRUE (t.editing.history.undo()); // the copy
    // The second undo takes back the whole Get, and with it every slot it filled.
    ASSERT_TRUE (t.editing.history.undo()); // the Get
    EXPECT_EQ (editorBankTags (t.store, 0), bankA);
    EXPECT_FALSE (t.editing.history.canUndo());

    // The same for the multis.
    t.clock.advancePastAnyWait();
    ASSERT_TRUE (pumpUntil ([&] { return ! t.transfers.getFetch()->isCatchingReplies(); }));
    t.multiPage.getBank();
    ASSERT_TRUE (t.interaction.answer (true));
    ASSERT_TRUE (pumpUntil ([&] { return t.transfers.getFetch()->getSession().getProgress().received > 2; }));
    t.interaction.cancelProgress();
    drainMessageQueue();
    ASSERT_TRUE (t.lastReport().message.startsWith ("Cancelled. ")) << t.lastReport().message;
    EXPECT_EQ (t.editing.history.getUndoDescription(), "get the multis from Lumo");
    const auto multisReceived = t.transfers.getFetch()->getSession().getProgress().received;
    ASSERT_TRUE (t.simulator().waitUntilIdle (20000));
    t.rig.settle();
    const auto multisAfter = multiBankOf (t.multis);
    // The last multi that arrived changed, while multi 127, whose reply came after the cancel, did
    // not.
    EXPECT_NE (multisAfter[(size_t) multisReceived - 1], multisBefore[(size_t) multisReceived - 1]);
    EXPECT_EQ (multisAfter[127], multisBefore[127]);
    ASSERT_TRUE (t.editing.history.undo());
    EXPECT_EQ (multiBankOf (t.multis), multisBefore);
}

TEST (BankTransfers, BackUpFromTheFirmwarePageAndRestoreABankFromTheBackup)
{
    TransfersRig t;
    t.tagEditorBanks();
    FirmwareUpdatePage firmware (t.rig.context, t.rig.manager, t.notifier);
    // The backup button stays disabled until an action is set for it.
    EXPECT_FALSE (firmware.getBackupButton().isEnabled());
    firmware.setBackupAction ([&] { t.transfers.backUp(); });
    EXPECT_TRUE (firmware.getBackupButton().isEnabled());

    t.interaction.foldersToChoose.push_back (t.folder.folder);
    t.click (firmware.getBackupButton());
    EXPECT_EQ (t.interaction.folderTitles.back(), "Choose a folder for the backup of Lumo");
    EXPECT_EQ (t.interaction.progressTitles.back(), "Back Up Lumo");
    t.runUntilReported (1);
    // The steps are where they were: the backup is no step of the update.
    EXPECT_FALSE (firmware.getStepLabel (1).isEnabled());
    EXPECT_FALSE (firmware.getStepToggle (2).isVisible());
    EXPECT_EQ (t.lastReport().kind, UserNotifier::Kind::information) << t.lastReport().message;
    EXPECT_TRUE (t.lastReport().message.startsWith ("Everything Lumo holds is saved in"));
    // The backup left 28 files in the chosen folder.
    EXPECT_EQ (t.folder.files().size(), 28);
    // At least one progress update carried an estimate of the time left.
    EXPECT_TRUE (std::any_of (t.interaction.progressShown.begin(), t.interaction.progressShown.end(), [] (const auto& shown) {
        return shown.timeLeft.startsWith ("About ");
    }));
    EXPECT_EQ (t.interaction.progressShown.back().stage, "Saving the files in " + t.folder.folder.getFullPathName());
    // The backup left the editor banks untouched.
    EXPECT_EQ (tagOf (t.store, 0, 64), "A64");

    // A second backup into the same folder asks before replacing it.
    t.interaction.foldersToChoose.push_back (t.folder.folder);
    t.click (t.page.getBackupButton());
    ASSERT_EQ (t.interaction.pending.size(), 1u);
    EXPECT_EQ (t.interaction.asked.back().okText, "Yes, replace the backup");
    // Declining the question leaves the earlier backup in place.
    t.interaction.answer (false);

    // The synthesizer's bank C changes; the restore puts the saved one back, after naming it.
    t.simulator().setPatch (2, 10, SimulatedLumo::initialPatch (5, 5));
    SimulatedLumo::Faults faults;
    faults.corruptDumpAt = 2 * 128 + 42;
    t.setFaults (faults);
    t.interaction.foldersToChoose.push_back (t.folder.folder);
    // The bank choice will answer with Bank C (2) alone.
    t.interaction.bankAnswers.push_back (std::vector<int> { 2 });
    t.click (t.page.getRestoreButton());
    // The folder is read off the message thread, so the bank choice appears only after the file
    // work is done.
    t.waitForFiles();
    ASSERT_EQ (t.interaction.bankChoices.size(), 1u);
    EXPECT_EQ (t.interaction.bankChoices.back().available, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6 }));
    ASSERT_EQ (t.interaction.pending.size(), 1u);
    EXPECT_EQ (t.interaction.asked.back().title, "Restore Lumo Bank C");
    EXPECT_EQ (t.interaction.asked.back().message,
               "This will overwrite ALL the Patches in Lumo's Bank C with the files in " + t.folder.folder.getFullPathName()
                   + ".\n\nPlease confirm you want to overwrite these Patches.");
    t.interaction.answer (true);
    t.runUntilReported (2);
    EXPECT_EQ (t.lastReport().kind, UserNotifier::Kind::warning);
    // The differing patch is named as the backup file holds it, with the simulator's own name.
    EXPECT_TRUE (t.lastReport().message.startsWith ("Bank C: 128 patches written and read back; 1 patch differs from the file: 42 (\"Sim C042\")."))
        << t.lastReport().message;
    // Slot 10 is back to its saved content.
    EXPECT_EQ (t.simulator().getPatch (2, 10), SimulatedLumo::initialPatch (2, 10));
}

TEST (BankTransfers, TheProgressWindowAndTheBankChoiceAreReadable)
{
    TransferProgressPanel panel ([] {});
    // 158.2 s shows as 2 min 39 s, and 0.2 s shows as 1 s. So the time left is rounded up.
    panel.show (0.37, "Bank J: 57 of 128 patches", transferreport::timeLeft (158.2));
    auto image = renderComponent (panel);
    EXPECT_TRUE (showsMoreThanOneColour (image));
    saveScreenshot (image, "transfer-progress");
    EXPECT_EQ (panel.getTimeLabel().getText(), "About 2 min 39 s left");
    EXPECT_EQ (transferreport::timeLeft (0.2), "About 1 s left");

    BankChoice choice;
    choice.folder = juce::File ("/home/user/Lumo backup");
    choice.available = { 0, 1, 2, 4, 5, 6 };
    choice.notOffered.add ("Bank D: \"Lumo Bank D.syx\" 1 patch is damaged");
    BankChoiceDialog dialog (choice);
    // One switch per available bank: six banks give six switches.
    EXPECT_EQ (dialog.getNumSwitches(), 6);
    dialog.getSwitch (1).setToggleState (true, juce::dontSendNotification);
    dialog.getSwitch (4).setToggleState (true, juce::dontSendNotification);
    // Switches follow the available list, not bank numbers. Switch 1 is bank 1, and switch 4 is
    // available[4], bank 5.
    EXPECT_EQ (dialog.chosenBanks(), (std::vector<int> { 1, 5 }));
    auto& window = dialog.getWindow();
    // Every visible child of the dialog's window must lie within its bounds.
    for (auto* child : window.getChildren())
    {
        if (! child->isVisible())
            continue;
        EXPECT_TRUE (window.getLocalBounds().contains (child->getBounds())) << child->getBounds().toString();
    }
    saveScreenshot (renderComponent (window), "restore-bank-choice");

    TransfersRig t;
    FirmwareUpdatePage firmware (t.rig.context, t.rig.manager, t.notifier);
    firmware.setBackupAction ([] {});
    firmware.setSize (1272, 800);
    saveScreenshot (renderComponent (firmware), "firmware-page-with-backup");
    saveScreenshot (renderComponent (t.page), "patch-page-with-backup");
}

TEST (BankTransfers, ADanglingLinkUnderABackupNameCountsAsAnEarlierBackup)
{
    TransfersRig t;
    // A link under a backup file's name whose target does not exist.
    ASSERT_EQ (::symlink ("moved away/Lumo Bank Q.syx", t.folder.folder.getChildFile ("Lumo Bank Q.syx").getFullPathName().toRawUTF8()), 0);
    t.folder.folder.getChildFile ("notes.txt").replaceWithText ("not part of any backup");

    t.interaction.foldersToChoose.push_back (t.folder.folder);
    t.click (t.page.getBackupButton());
    ASSERT_EQ (t.interaction.pending.size(), 1u);
    EXPECT_EQ (t.interaction.asked.back().okText, "Yes, replace the backup");
    // The dangling link counts as a file of an earlier backup, so the question names it. notes.txt
    // does not count, which leaves "1 file".
    EXPECT_TRUE (t.interaction.asked.back().message.contains ("(1 file, \"Lumo Bank Q.syx\")")) << t.interaction.asked.back().message;
    // No progress window opens before the question is answered.
    EXPECT_TRUE (t.interaction.progressTitles.empty());
    t.interaction.answer (false);
}
