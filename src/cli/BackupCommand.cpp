// lumo-manager backup: everything the synthesizer holds into a folder, through the window's
// Back Up Lumo: the same files, checks, read-back, moving aside of an earlier backup's files,
// and summary.

#include "cli/CommandRun.h"
#include "cli/Commands.h"
#include "cli/TerminalQuestion.h"
#include "transfer/BackupFolder.h"
#include "transfer/BackupRun.h"
#include "transfer/TransferQuestions.h"
#include "transfer/TransferReports.h"

#include <algorithm>

namespace lumo::cli
{
namespace
{
    /** How often the estimate of the time left is brought up to date while no reply comes. */
    constexpr int estimateIntervalMs = 1000;

    // Each name becomes a string element, so the JSON output shows the list as an array of
    // strings.
    juce::var namesOf (const juce::StringArray& names)
    {
        juce::Array<juce::var> list;
        for (const auto& name : names)
            list.add (name);
        return list;
    }

    // notSaved lists each backup file the result did not save, in the order allFileNames gives.
    // earlierBackup is set only when files were moved aside, while movedAside is always present
    // and is empty when nothing moved.
    juce::DynamicObject::Ptr fieldsOf (const BackupResult& r)
    {
        juce::DynamicObject::Ptr fields (new juce::DynamicObject());
        fields->setProperty ("folder", r.folder.getFullPathName());
        fields->setProperty ("complete", r.isComplete());
        fields->setProperty ("cancelled", r.cancelled);
        fields->setProperty ("saved", namesOf (r.savedFiles()));
        juce::StringArray notSaved;
        for (const auto& name : backupfolder::allFileNames())
            if (! r.savedFiles().contains (name))
                notSaved.add (name);
        fields->setProperty ("notSaved", namesOf (notSaved));
        if (! r.earlierFiles.moved.isEmpty())
            fields->setProperty ("earlierBackup", r.earlierFiles.folder.getFullPathName());
        fields->setProperty ("movedAside", namesOf (r.earlierFiles.moved));
        return fields;
    }

    // start checks the folder and settles the question before backUp hands the work to a
    // BackupRun. The run's callbacks report progress and the result, and the timer refreshes the
    // shown estimate between replies.
    class BackupCommandRun final : public CommandRun, private juce::Timer
    {
    public:
        using CommandRun::CommandRun;

        // The timer stops before the members are destroyed, since its callback reads run.
        ~BackupCommandRun() override { stopTimer(); }

        void start() override
        {
            folder = fileNamed (arguments().operands[0]);
            // A folder that is not there yet is made, as the window's chooser can make one, once
            // the backup is about to begin; its parent must be there.
            const bool makeFolder = ! folder.exists() && folder.getParentDirectory().isDirectory();
            // A folder that is about to be made needs no check. Any other folder is tested before
            // the link opens, so a folder that cannot take the backup never reaches the
            // synthesizer.
            if (const auto problem = makeFolder ? juce::String() : whyNotAFolderToFill (folder); problem.isNotEmpty())
                return fail (ExitStatus::failed, problem);

            const auto existing = backupfolder::existingFileNames (folder);
            // Existing backup files need a confirmation unless --yes is given.
            const bool ask = ! existing.isEmpty() && ! arguments().has (option::yes);
            // Without a terminal the question could never be answered, so this ends as wrong usage
            // before anything is opened.
            if (ask && ! TerminalQuestion::canAsk())
                return wrongUsage (folder.getFullPathName() + " already holds a backup, and there is no terminal to ask whether to replace it; "
                                   "give --yes to replace it without asking");

            link = openLink (true);
            // When no link could be opened, start ends here without a message of its own, and no
            // folder has been made yet.
            if (link == nullptr)
                return;

            // The folder is made only once the link is open, so a link that fails leaves no new
            // folder behind.
            if (makeFolder)
            {
                if (const auto made = folder.createDirectory(); made.failed())
                    return fail (ExitStatus::failed, "The folder " + folder.getFullPathName() + " could not be made: " + made.getErrorMessage());
                // Remembered so that finished removes the folder only when this run made it.
                madeFolder = true;
            }
            if (! ask)
                return backUp();
            // The answer arrives later through the callback, and backUp runs only on yes.
            question.ask (transferquestion::replaceBackup (folder, existing).message, [this] (bool yes) {
                if (yes)
                    backUp();
                else
                    fail (ExitStatus::failed, "Not confirmed. Nothing was written to " + folder.getFullPathName() + ".");
            });
        }

        void cancel() override
        {
            // Once its files are being written the backup finishes them: it never leaves half.
            if (run != nullptr && run->isWritingFiles())
                return progress().say ("The files are being written; the backup finishes them first.");
            // A running backup is cancelled through the run. Without a run only the question can
            // be pending, so the question is stopped and the command fails here.
            if (run != nullptr)
                return run->cancel();
            question.stop();
            fail (ExitStatus::failed, "Cancelled. Nothing was written to " + folder.getFullPathName() + ".");
        }

    private:
        void backUp()
        {
            progress().say ("Backing up everything Lumo holds into " + folder.getFullPathName() + " (on \"" + link->getOutputName() + "\")");
            run = std::make_unique<BackupRun> (link->getManager(), *link, clock, folder);
            run->onProgress = [this] (const TransferRunProgress& p) { show (p); };
            run->onFinished = [this] (const BackupResult& r) { finished (r); };
            // The estimate moves on even while no reply comes.
            startTimer (estimateIntervalMs);
            // Started only after both callbacks are set, so no report from the run is missed.
            run->start();
        }

        // The time left is formatted by transferreport::timeLeft from the run's own estimate.
        void show (const TransferRunProgress& p) { progress().show (p.fraction, p.stage, {}, transferreport::timeLeft (p.secondsLeft)); }

        void timerCallback() override
        {
            // Runs only while the backup is running, so no progress line follows the run's end.
            if (run != nullptr && run->isRunning())
                show (run->currentProgress());
        }

        void finished (const BackupResult& r)
        {
            // Stopped first, so no progress line follows the summary.
            stopTimer();
            // A backup that wrote nothing leaves no empty folder of its own making behind.
            if (madeFolder && r.savedFiles().isEmpty() && folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0)
                folder.deleteFile();
            const auto summary = transferreport::backup (r);
            const auto fields = fieldsOf (r);
            if (r.isComplete())
                return succeed (summary, fields);

            // A part whose fetch got any reply shows that the synthesizer was reached.
            const bool answered = std::any_of (r.parts.begin(), r.parts.end(), [] (const BackupResult::Part& p) { return p.fetch.anyReply; });
            // No reply at all, without a cancel, ends as notReached, with advice about the link
            // added to the summary. Every other incomplete backup ends as failed.
            if (! r.cancelled && ! answered)
                return fail (ExitStatus::notReached, summary + "\n" + noAnswerAdvice (*link), fields);
            fail (ExitStatus::failed, summary, fields);
        }

        /** Why the backup cannot go into that folder, which exists or cannot be made. */
        static juce::String whyNotAFolderToFill (const juce::File& folder)
        {
            // The same test as makeFolder in start, seen from the other side: a missing folder
            // whose parent is also missing cannot be made.
            if (! folder.exists() && ! folder.getParentDirectory().isDirectory())
                return "there is no folder " + folder.getParentDirectory().getFullPathName() + " to make " + folder.getFileName()
                       + " in. Nothing was asked of Lumo.";
            // Otherwise the folder exists, and backupfolder decides whether it can take a backup.
            return backupfolder::whyNotABackupFolder (folder);
        }

        juce::File folder;
        /** This run made the folder (it did not exist). */
        bool madeFolder = false;
        SystemTransferClock clock;
        TerminalQuestion question;
        // The run goes before the link whose manager it uses.
        std::unique_ptr<Link> link;
        std::unique_ptr<BackupRun> run;
    };
} // namespace

// The command table entry has one FOLDER operand and the --yes option. usesLink is true, so the
// port and device options apply, and a factory makes a BackupCommandRun for each run.
Command backupCommand()
{
    return { "backup",
             "save everything Lumo holds into a folder",
             "Saves everything Lumo holds into a folder, as the window's Back Up Lumo does (a folder\n"
             "that does not exist yet is made, in one that does; a backup that saves nothing leaves\n"
             "none behind):\n"
             "its 26 banks as bank files \"Lumo Bank A.syx\" to \"Lumo Bank Z.syx\", its 128 multis as\n"
             "\"Lumo Multis.syx\" and their names as \"Lumo Multi Names.txt\". Every patch and multi is\n"
             "checked as it arrives and asked for again when missing; the files are written only at\n"
             "the end, each through a temporary file, and read back. A bank that did not arrive whole\n"
             "is not saved, and the summary says which patches were missing. A folder that holds an\n"
             "earlier backup is replaced only after a confirmation on the terminal (--yes: without\n"
             "asking; without a terminal --yes is needed); that backup's files which the new one does\n"
             "not replace are moved into a folder \"Earlier backup\" inside it, so the two never mix.\n"
             "Ctrl+C cancels the backup as the window's Cancel does, and nothing is written; once the\n"
             "files are being written, they are finished.\n"
             "With --json: \"folder\", \"complete\", \"cancelled\", \"saved\" and \"notSaved\" (file\n"
             "names), \"movedAside\" (file names) and \"earlierBackup\" (the folder they went to).",
             { { "FOLDER", ValueKind::folder } },
             { confirmationOption ("replace an earlier backup in the folder without asking") },
             true,
             [] (CommandContext& context) { return std::make_unique<BackupCommandRun> (context); } };
}
} // namespace lumo::cli
