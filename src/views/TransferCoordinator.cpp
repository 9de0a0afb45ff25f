#include "views/TransferCoordinator.h"

#include "store/SoundStore.h"
#include "store/multi/MultiStore.h"
#include "transfer/BackupFolder.h"
#include "transfer/FetchProgressText.h"
#include "transfer/TransferReports.h"

#include <cmath>
#include <map>

namespace lumo
{
namespace
{
    const juce::String noOutputText = "No MIDI output is open, so nothing can be asked of Lumo.\n\n"
                                      "Please choose the port connected to Lumo under \"MIDI to Lumo\".";
    const juce::String noInputText = "No MIDI input from Lumo is chosen, so Lumo's answers cannot arrive.\n\n"
                                     "Please choose the port connected to Lumo under \"MIDI from Lumo\".";

    juce::String patchGetTitle (int synthBank) { return "Get Patch Bank " + transferreport::bankLetter (synthBank) + " from Lumo"; }
} // namespace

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
    stopTimer();
    progress.reset();
    fetch.reset();
    patchFetchStep.reset();
    multiFetchStep.reset();
    backupRun.reset();
    restoreRun.reset();
    masterReference.clear();
}

bool TransferCoordinator::isBusy() const noexcept
{
    return (fetch != nullptr && fetch->getSession().isRunning()) || (backupRun != nullptr && backupRun->isRunning()) || (restoreRun != nullptr && restoreRun->isRunning());
}

juce::String TransferCoordinator::describeTimeLeft (double seconds)
{
    if (seconds < 0.0)
        return {};
    const auto whole = juce::roundToInt (std::ceil (seconds));
    if (whole < 60)
        return "About " + juce::String (juce::jmax (1, whole)) + " s left";
    return "About " + juce::String (whole / 60) + " min " + juce::String (whole % 60) + " s left";
}

bool TransferCoordinator::linkIsReady (const juce::String& title, bool sayWhy)
{
    const bool noOutput = ! manager.hasOutput();
    const bool noInput = manager.getMainInputIndex() == 0;
    if (sayWhy && (noOutput || noInput))
        notifier.warn (title, noOutput ? noOutputText : noInputText);
    return ! noOutput && ! noInput;
}

bool TransferCoordinator::stillCatchingReplies (const juce::String& title)
{
    // A finished backup or restore may still be keeping its late answers from the stores;
    // another transfer now would let them in.
    const bool catching = (fetch != nullptr && fetch->isCatchingReplies()) || (backupRun != nullptr && backupRun->isCatchingReplies())
                          || (restoreRun != nullptr && restoreRun->isCatchingReplies());
    if (catching)
        notifier.inform (title, "Lumo is still sending answers to the last transfer. Please try again in a few seconds.");
    return catching;
}

void TransferCoordinator::report (const juce::String& title, bool complete, const juce::String& text)
{
    if (complete)
        notifier.inform (title, text);
    else
        notifier.warn (title, text);
}

// Get Bank, Get Multi Bank ----------------------------------------------------------------------

void TransferCoordinator::getPatchBank (int editorBank, int synthBank)
{
    const auto title = patchGetTitle (synthBank);
    if (isBusy() || stillCatchingReplies (title))
        return;

    if (! linkIsReady (title, true))
    {
        // The store still does what a Get always did (choose the receive bank, send what it can).
        sounds.requestBank (editorBank, synthBank);
        return;
    }

    fetch.reset(); // the last one has stopped watching
    patchFetchStep = patchEdits.beginBankFetch (editorBank, synthBank);
    fetch = LibrarianFetch::patchBank (manager, context, sounds, editorBank, synthBank, clock, timing);
    progress = interaction.showProgress (title, [this] {
        if (fetch != nullptr)
            fetch->getSession().cancel();
    });
    auto& session = fetch->getSession();
    session.onProgress = [this, synthBank] (const TransferSession::Progress& p) {
        if (progress != nullptr)
            showFetchProgress (transferreport::patchBankProgress (p, synthBank));
    };
    session.onFinished = [this, title, synthBank, editorBank] (const TransferSession::Result& r) {
        finishFetch (title, r.isComplete(), transferreport::patchBankGet (r, synthBank, editorBank));
    };
    session.onProgress ({ 0, 128, 0 });
    session.start();
}

void TransferCoordinator::getMultiBank()
{
    if (isBusy() || stillCatchingReplies (multiGetTitle))
        return;

    if (! linkIsReady (multiGetTitle, true))
    {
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
    progress->show (text.fraction, text.stage, text.note);
}

void TransferCoordinator::finishFetch (const juce::String& title, bool complete, const juce::String& text)
{
    // The fetch stays until the next transfer: answers to its requests may still come, and
    // a Get started before they are over would count them as its own.
    progress.reset();
    fetch->release();
    // Whatever arrived is one step, also when the fetch was cancelled or fell short; late
    // answers are kept from the stores by the released fetch, so nothing lands after it.
    patchFetchStep.reset();
    multiFetchStep.reset();
    report (title, complete, text);
}

// Backup ---------------------------------------------------------------------------------------

void TransferCoordinator::backUp()
{
    if (isBusy() || stillCatchingReplies (backupTitle) || ! linkIsReady (backupTitle, true))
        return;

    const auto folder = interaction.chooseFolder ("Choose a folder for the backup of Lumo");
    if (! folder.has_value())
        return;
    if (! folder->isDirectory())
        return notifier.warn (backupTitle, "\"" + folder->getFullPathName() + "\" is not a folder that can be written to.");

    const auto existing = backupfolder::existingFileNames (*folder);

    if (existing.isEmpty())
        return startBackup (*folder);

    juce::WeakReference<TransferCoordinator> self (this);
    const auto chosen = *folder;
    interaction.askOkCancel ({ backupTitle,
                               juce::String ("The folder ") + chosen.getFullPathName() + " already holds a backup of Lumo ("
                                   + juce::String (existing.size()) + (existing.size() == 1 ? " file, \"" : " files, such as \"") + existing[0]
                                   + "\").\n\nReplace it with a new backup? Its files are replaced only at the end, by complete new ones; "
                                     "any that the new backup cannot replace are moved into a folder \"Earlier backup\" inside it, so that "
                                     "the two backups never mix.",
                               "Yes, replace the backup",
                               {} },
                             [self, chosen] {
                                 if (auto* coordinator = self.get())
                                     if (! coordinator->isBusy())
                                         coordinator->startBackup (chosen);
                             });
}

void TransferCoordinator::startBackup (const juce::File& folder)
{
    backupRun = std::make_unique<BackupRun> (manager, context, clock, folder, timing);
    progress = interaction.showProgress (backupTitle, [this] {
        if (backupRun != nullptr)
            backupRun->cancel();
    });
    backupRun->onProgress = [this] (const TransferRunProgress& p) { showRunProgress (p); };
    backupRun->onFinished = [this] (const BackupResult& r) {
        stopTimer();
        progress.reset();
        report (backupTitle, r.isComplete(), transferreport::backup (r));
    };
    // The estimate moves on even while no reply comes.
    startTimer (1000);
    backupRun->start();
}

void TransferCoordinator::showRunProgress (const TransferRunProgress& p)
{
    if (progress != nullptr)
        progress->show (p.fraction, p.stage, describeTimeLeft (p.secondsLeft));
}

void TransferCoordinator::timerCallback()
{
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

    const auto folder = interaction.chooseFolder ("Choose the folder of a Lumo backup to restore from");
    if (! folder.has_value())
        return;

    BankChoice choice;
    choice.folder = *folder;
    std::map<int, std::vector<PatchRecord>> files;
    for (int bank = 0; bank < backupfolder::numRamBanks; ++bank)
    {
        auto file = backupfolder::readBankFile (*folder, bank);
        if (file.status == backupfolder::BankFile::Status::complete)
        {
            choice.available.push_back (bank);
            files[bank] = std::move (file.patches);
        }
        else if (file.status == backupfolder::BankFile::Status::unusable)
        {
            choice.notOffered.add ("Bank " + transferreport::bankLetter (bank) + ": \"" + backupfolder::bankFileName (bank) + "\" " + file.problem);
        }
    }

    if (choice.available.empty())
        return notifier.warn (restoreTitle,
                              "There is no bank file of a RAM bank (\"" + backupfolder::bankFileName (0) + "\" to \"" + backupfolder::bankFileName (6)
                                  + "\") in " + folder->getFullPathName() + " that can be written back."
                                  + (choice.notOffered.isEmpty() ? juce::String() : "\n\n" + choice.notOffered.joinIntoString ("\n")));

    const auto chosen = interaction.chooseBanks (choice);
    if (! chosen.has_value() || chosen->empty())
        return;

    std::vector<int> banks;
    for (auto bank : *chosen)
        if (files.count (bank) > 0) // only banks that were offered, all of them RAM banks
            banks.push_back (bank);
    if (banks.empty())
        return;

    const auto names = transferreport::bankList (banks);
    const auto several = banks.size() > 1;
    juce::WeakReference<TransferCoordinator> self (this);
    const auto from = *folder;
    interaction.askOkCancel ({ juce::String ("Restore Lumo ") + (several ? "Banks " : "Bank ") + names,
                               "This will overwrite ALL the Patches in Lumo's " + juce::String (several ? "Banks " : "Bank ") + names + " with the files in "
                                   + from.getFullPathName() + ".\n\nPlease confirm you want to overwrite these Patches.",
                               several ? "Yes, Overwrite Banks" : "Yes, Overwrite Bank",
                               {} },
                             [self, from, banks] {
                                 if (auto* coordinator = self.get())
                                     if (! coordinator->isBusy())
                                         coordinator->startRestore (from, banks);
                             });
}

void TransferCoordinator::startRestore (const juce::File& folder, const std::vector<int>& banks)
{
    // Read again: the files may have changed while the question was open.
    std::vector<RestoreBank> toWrite;
    for (auto bank : banks)
    {
        auto file = backupfolder::readBankFile (folder, bank);
        if (file.status != backupfolder::BankFile::Status::complete)
            return notifier.warn (restoreTitle, "\"" + backupfolder::bankFileName (bank) + "\" " + (file.problem.isNotEmpty() ? file.problem : "is gone")
                                                    + " now, so nothing was written.");
        toWrite.push_back ({ bank, std::move (file.patches) });
    }

    restoreRun = std::make_unique<RestoreRun> (manager, context, clock, std::move (toWrite), timing);
    progress = interaction.showProgress (restoreTitle, [this] {
        if (restoreRun != nullptr)
            restoreRun->cancel();
    });
    restoreRun->onProgress = [this] (const TransferRunProgress& p) { showRunProgress (p); };
    restoreRun->onFinished = [this] (const RestoreResult& r) {
        progress.reset();
        report (restoreTitle, r.isComplete(), transferreport::restore (r));
    };
    restoreRun->start();
}
} // namespace lumo
