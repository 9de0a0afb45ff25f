/*
 * Runs patch-bank and multi-bank fetches, backups and restores, one at a time. Each entry point
 * first checks that nothing is running, that no finished transfer is still catching late replies,
 * and that both MIDI ports are there. It then builds the transfer object, opens a progress window
 * whose Cancel reaches that object, and wires the object's progress and finish callbacks to the
 * window and to a final result box. A fetch object is kept after it ends until the next fetch
 * replaces it. A backup's progress is also refreshed by a one-second timer. A restore reads its
 * folder twice through `fileReader`; each reading returns a second callback that carries the
 * result back to this object.
 */
#include "views/TransferCoordinator.h"

#include "common/BankLetter.h"
#include "store/SoundStore.h"
#include "store/multi/MultiStore.h"
#include "transfer/BackupFolder.h"
#include "transfer/FetchProgressText.h"
#include "transfer/TransferReports.h"


namespace lumo
{
namespace
{
    // Used when no output port name is chosen at all; a chosen but absent port gets
    // `notConnectedText` instead.
    const juce::String noOutputText = "No MIDI output is open, so nothing can be asked of Lumo.\n\n"
                                      "Please choose the port connected to Lumo under \"MIDI to Lumo\".";
    const juce::String noInputText = "No MIDI input from Lumo is chosen, so Lumo's answers cannot arrive.\n\n"
                                     "Please choose the port connected to Lumo under \"MIDI from Lumo\".";

    juce::String patchGetTitle (int synthBank) { return "Get Patch Bank " + bankLetter (synthBank) + " from Lumo"; }

    /** A port that is chosen but not there: the user may simply have to plug it in. */
    juce::String notConnectedText (const juce::String& port, const juce::String& selector)
    {
        return "\"" + port + "\", chosen under \"" + selector + "\", is not connected, so Lumo cannot be reached.\n\n"
               "Please connect it (it is opened as soon as it appears), or choose another port under \"" + selector + "\".";
    }
} // namespace

// `sounds` and `multis` are the stores of the two edit histories, so what a fetch writes lands in
// the store whose edits are recorded.
TransferCoordinator::TransferCoordinator (MidiManager& m,
                                          const DeviceContext& c,
                                          PatchEdits& pe,
                                          MultiEdits& me,
                                          UserInteraction& i,
                                          UserNotifier& n,
                                          const TransferClock& cl,
                                          TransferTiming t)
    : manager (m),
      context (c),
      patchEdits (pe),
      multiEdits (me),
      sounds (pe.getStore()),
      multis (me.getStore()),
      interaction (i),
      notifier (n),
      clock (cl),
      timing (t)
{
}

TransferCoordinator::~TransferCoordinator()
{
    // The timer is stopped first so that `timerCallback` cannot reach a `backupRun` while it is
    // being destroyed; the progress window goes before the transfers its Cancel callback points
    // at.
    stopTimer();
    progress.reset();
    fetch.reset();
    patchFetchStep.reset();
    multiFetchStep.reset();
    backupRun.reset();
    restoreRun.reset();
    // Clearing the weak-reference master makes every pending `askOkCancel` callback find
    // `self.get()` null, so none of them reaches a destroyed coordinator.
    masterReference.clear();
}

bool TransferCoordinator::isBusy() const noexcept
{
    // A fetch counts as busy only while its session runs; a finished fetch that is still kept does
    // not block. `fileReader` covers the restore's file reading between its dialogs.
    return (fetch != nullptr && fetch->getSession().isRunning()) || (backupRun != nullptr && backupRun->isRunning())
           || (restoreRun != nullptr && restoreRun->isRunning()) || fileReader.isBusy();
}

bool TransferCoordinator::linkIsReady (const juce::String& title, bool sayWhy)
{
    // The output is checked before the input, so when both are missing only the output warning is
    // shown. The result ignores `sayWhy`: it is true only when both ports are present.
    const bool noOutput = ! manager.hasOutput();
    const bool noInput = ! manager.isMainInputConnected();
    if (sayWhy && noOutput)
        notifier.warn (title, manager.getOutputName().isEmpty() ? noOutputText : notConnectedText (manager.getOutputName(), "MIDI to Lumo"));
    else if (sayWhy && noInput)
        notifier.warn (title, manager.getMainInputName().isEmpty() ? noInputText : notConnectedText (manager.getMainInputName(), "MIDI from Lumo"));
    return ! noOutput && ! noInput;
}

bool TransferCoordinator::stillCatchingReplies (const juce::String& title)
{
    // A finished backup or restore may still be keeping its late answers from the stores;
    // another transfer now would let them in.
    const bool catching = (fetch != nullptr && fetch->isCatchingReplies()) || (backupRun != nullptr && backupRun->isCatchingReplies())
                          || (restoreRun != nullptr && restoreRun->isCatchingReplies());
    // The caller stops on true; the user is told so, unlike the silent return on `isBusy`.
    if (catching)
        notifier.inform (title, "Lumo is still sending answers to the last transfer. Please try again in a few seconds.");
    return catching;
}

void TransferCoordinator::report (const juce::String& title, bool complete, const juce::String& text)
{
    // A complete transfer gets an information box, a partial or cancelled one a warning.
    if (complete)
        notifier.inform (title, text);
    else
        notifier.warn (title, text);
}

// Get Bank, Get Multi Bank ----------------------------------------------------------------------

void TransferCoordinator::getPatchBank (int editorBank, int synthBank)
{
    const auto title = patchGetTitle (synthBank);
    // `isBusy` is tested first, so a click during a running transfer returns without any message.
    if (isBusy() || stillCatchingReplies (title))
        return;

    if (! linkIsReady (title, true))
    {
        // The store still does what a Get always did (choose the receive bank, send what it can).
        sounds.requestBank (editorBank, synthBank);
        // No fetch object, history step or progress window exists on this path.
        return;
    }

    fetch.reset(); // the last one has stopped watching
    // The history step is opened before the fetch object exists or starts, so every answer it
    // stores falls inside the step.
    patchFetchStep = patchEdits.beginBankFetch (editorBank, synthBank);
    fetch = LibrarianFetch::patchBank (manager, context, sounds, editorBank, synthBank, clock, timing);
    progress = interaction.showProgress (title, [this] {
        // The check guards against a cancel arriving when no fetch object is held.
        if (fetch != nullptr)
            fetch->getSession().cancel();
    });
    auto& session = fetch->getSession();
    session.onProgress = [this, synthBank] (const TransferSession::Progress& p) {
        // `progress` is reset in `finishFetch`, and a progress call after that must not reach a
        // window that is gone.
        if (progress != nullptr)
            showFetchProgress (transferreport::patchBankProgress (p, synthBank));
    };
    // `title` is captured by value because the local string is gone by the time the session
    // finishes.
    session.onFinished = [this, title, synthBank, editorBank] (const TransferSession::Result& r) {
        finishFetch (title, r.isComplete(), transferreport::patchBankGet (r, synthBank, editorBank));
    };
    // Calling the handler once by hand fills the window before the first reply arrives.
    session.onProgress ({ 0, 128, 0 });
    session.start();
}

void TransferCoordinator::getMultiBank()
{
    if (isBusy() || stillCatchingReplies (multiGetTitle))
        return;

    if (! linkIsReady (multiGetTitle, true))
    {
        // As with a patch bank, the store's own request still runs after the warning.
        multis.requestMultiBank();
        return;
    }

    fetch.reset(); // the last one has stopped watching
    multiFetchStep = multiEdits.beginBankFetch();
    fetch = LibrarianFetch::multiBank (manager, context, multis, clock, timing);
    progress = interaction.showProgress (multiGetTitle, [this] {
        if (fetch != nullptr)
            fetch->getSession().cancel();
    });
    auto& session = fetch->getSession();
    session.onProgress = [this] (const TransferSession::Progress& p) {
        if (progress != nullptr)
            showFetchProgress (transferreport::multiBankProgress (p));
    };
    session.onFinished = [this] (const TransferSession::Result& r) {
        finishFetch (multiGetTitle, r.isComplete(), transferreport::multiBankGet (r));
    };
    session.onProgress ({ 0, 128, 0 });
    session.start();
}

void TransferCoordinator::showFetchProgress (const transferreport::FetchProgressText& text)
{
    // Callers check `progress` for null before calling this.
    progress->show (text.fraction, text.stage, text.note);
}

void TransferCoordinator::finishFetch (const juce::String& title, bool complete, const juce::String& text)
{
    // The fetch stays until the next transfer: answers to its requests may still come, and
    // a Get started before they are over would count them as its own.
    progress.reset();
    fetch->release();
    // Whatever arrived is one step, also when the fetch was cancelled or fell short; answers
    // that come after the session's end are kept from the stores by the fetch's tap (see
    // SessionReplyTap), so the step, the report and the bank agree and one Undo restores it.
    patchFetchStep.reset();
    multiFetchStep.reset();
    report (title, complete, text);
}

// Backup ---------------------------------------------------------------------------------------

void TransferCoordinator::backUp()
{
    // The link is checked last, so its warning only appears when a backup could otherwise start.
    if (isBusy() || stillCatchingReplies (backupTitle) || ! linkIsReady (backupTitle, true))
        return;

    const auto folder = interaction.chooseFolder ("Choose a folder for the backup of Lumo", chooser::backupFolder);
    if (! folder.has_value())
        return;
    // A non-empty reason means the folder is refused; the warning is shown and nothing is written.
    if (const auto problem = backupfolder::whyNotABackupFolder (*folder); problem.isNotEmpty())
        return notifier.warn (backupTitle, problem);

    const auto existing = backupfolder::existingFileNames (*folder);

    // With no earlier backup in the folder, no question is asked.
    if (existing.isEmpty())
        return startBackup (*folder);

    // `askOkCancel` returns at once, so the coordinator may be destroyed, or another transfer may
    // have started, before OK is clicked; the weak reference and the second `isBusy` check cover
    // both.
    juce::WeakReference<TransferCoordinator> self (this);
    const auto chosen = *folder;
    const auto question = transferquestion::replaceBackup (chosen, existing);
    interaction.askOkCancel ({ question.title, question.message, question.okText, {} }, [self, chosen] {
        if (auto* coordinator = self.get())
            if (! coordinator->isBusy())
                coordinator->startBackup (chosen);
    });
}

void TransferCoordinator::startBackup (const juce::File& folder)
{
    // A new run replaces the previous backup run, which is no longer running because `backUp`
    // checked `isBusy`.
    backupRun = std::make_unique<BackupRun> (manager, context, clock, folder, timing);
    // The sound store's patch sightings go to the run before it starts.
    backupRun->setPatchSightings (sounds.getPatchSightings());
    progress = interaction.showProgress (backupTitle, [this] {
        if (backupRun != nullptr)
            backupRun->cancel();
    });
    backupRun->onProgress = [this] (const TransferRunProgress& p) { showRunProgress (p); };
    backupRun->onFinished = [this] (const BackupResult& r) {
        // The timer is stopped here so that it cannot overwrite the closing window with a stale
        // estimate.
        stopTimer();
        progress.reset();
        report (backupTitle, r.isComplete(), transferreport::backup (r));
    };
    // The estimate moves on even while no reply comes.
    startTimer (1000);
    // The timer starts before the run, so the first second already has a refresh scheduled.
    backupRun->start();
}

void TransferCoordinator::showRunProgress (const TransferRunProgress& p)
{
    // A timer tick or late progress call may come after `progress` was reset.
    if (progress != nullptr)
        progress->show (p.fraction, p.stage, transferreport::timeLeft (p.secondsLeft));
}

void TransferCoordinator::timerCallback()
{
    // The timer stops itself once the backup has ended for any reason.
    if (backupRun != nullptr && backupRun->isRunning())
        showRunProgress (backupRun->currentProgress());
    else
        stopTimer();
}

// Restore --------------------------------------------------------------------------------------

void TransferCoordinator::restore()
{
    if (isBusy() || stillCatchingReplies (restoreTitle) || ! linkIsReady (restoreTitle, true))
        return;

    const auto folder = interaction.chooseFolder ("Choose the folder of a Lumo backup to restore from", chooser::restoreFolder);
    if (! folder.has_value())
        return;

    // The folder is copied into the job, so the reading does not depend on `folder` after
    // `restore` returns.
    fileReader.start ([this, from = *folder] {
        auto offer = restorechoice::readOffer (from);
        return [this, offer] { offerBanks (offer); };
    });
}

void TransferCoordinator::offerBanks (const restorechoice::Offer& offer)
{
    // With nothing to offer, the warning lists the reasons and no bank dialog appears.
    if (offer.available.empty())
        return notifier.warn (restoreTitle, restorechoice::nothingOffered (offer));

    const auto chosen = interaction.chooseBanks ({ offer.folder, offer.available, offer.notOffered });
    // A cancelled dialog and an empty selection both end the restore silently.
    if (! chosen.has_value() || chosen->empty())
        return;

    std::vector<int> banks;
    for (auto bank : *chosen)
        if (offer.offers (bank)) // only banks that were offered, all of them RAM banks
            banks.push_back (bank);
    // If the filter removed every chosen bank, nothing is asked or written.
    if (banks.empty())
        return;

    // Same pattern as the backup question: the coordinator may be gone or busy by the time OK is
    // clicked.
    juce::WeakReference<TransferCoordinator> self (this);
    const auto from = offer.folder;
    const auto question = transferquestion::overwriteBanks (from, banks);
    interaction.askOkCancel ({ question.title, question.message, question.okText, {} }, [self, from, banks] {
        if (auto* coordinator = self.get())
            if (! coordinator->isBusy())
                coordinator->readChosenBanks (from, banks);
    });
}

void TransferCoordinator::readChosenBanks (const juce::File& folder, const std::vector<int>& banks)
{
    // Read again: the files may have changed while the question was open.
    fileReader.start ([this, folder, banks] {
        auto chosen = restorechoice::readChosen (folder, banks);
        // The reading's result is copied into the returned callback, which starts the restore with
        // it.
        return [this, chosen] { startRestore (chosen); };
    });
}

void TransferCoordinator::startRestore (restorechoice::Chosen chosen)
{
    // A reading problem, such as a file that changed since the offer, stops the restore before any
    // bank is written.
    if (chosen.problem.isNotEmpty())
        return notifier.warn (restoreTitle, chosen.problem);

    // The chosen banks are moved into the run, which owns them from here on.
    restoreRun = std::make_unique<RestoreRun> (manager, context, clock, std::move (chosen.banks), timing);
    progress = interaction.showProgress (restoreTitle, [this] {
        if (restoreRun != nullptr)
            restoreRun->cancel();
    });
    restoreRun->onProgress = [this] (const TransferRunProgress& p) { showRunProgress (p); };
    // Unlike the backup, the restore has no timer to stop; only the window is closed before the
    // report.
    restoreRun->onFinished = [this] (const RestoreResult& r) {
        progress.reset();
        report (restoreTitle, r.isComplete(), transferreport::restore (r));
    };
    restoreRun->start();
}
} // namespace lumo
