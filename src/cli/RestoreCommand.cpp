// lumo-manager restore: RAM banks from a backup folder back into the synthesizer, through the
// window's Restore Lumo: the same offered banks, checks, question, writing and read-back, and
// the same summary.

#include "common/BankLetter.h"
#include "cli/CommandRun.h"
#include "cli/Commands.h"
#include "cli/TerminalQuestion.h"
#include "common/BackgroundJob.h"
#include "common/BankLetter.h"
#include "transfer/BackupFolder.h"
#include "transfer/RestoreChoice.h"
#include "transfer/RestoreRun.h"
#include "transfer/TransferQuestions.h"
#include "transfer/TransferReports.h"

#include <algorithm>

namespace lumo::cli
{
namespace
{
    constexpr const char* banksOption = "--banks";

    // Turns a list of program numbers into a JSON array. An empty vector gives an empty array, not
    // a missing field.
    juce::var numbers (const std::vector<int>& items)
    {
        juce::Array<juce::var> list;
        for (auto item : items)
            list.add (item);
        return list;
    }

    // Builds the --json result: the folder, complete, cancelled, and one object per bank result.
    // For example, a bank C written and read back with patch 5 differing gives {"bank": "C",
    // "written": true, "readBack": true, "differing": [5], "unread": []}.
    juce::DynamicObject::Ptr fieldsOf (const juce::File& folder, const RestoreResult& r)
    {
        juce::DynamicObject::Ptr fields (new juce::DynamicObject());
        fields->setProperty ("folder", folder.getFullPathName());
        fields->setProperty ("complete", r.isComplete());
        fields->setProperty ("cancelled", r.cancelled);
        juce::Array<juce::var> banks;
        for (const auto& b : r.banks)
        {
            juce::DynamicObject::Ptr bank (new juce::DynamicObject());
            bank->setProperty ("bank", bankLetter (b.bank));
            bank->setProperty ("written", b.written);
            bank->setProperty ("readBack", b.readBack);
            bank->setProperty ("differing", numbers (b.differing));
            bank->setProperty ("unread", numbers (b.unread));
            banks.add (bank.get());
        }
        fields->setProperty ("banks", banks);
        return fields;
    }

    // The steps chain through callbacks. start checks the options and reads the offer in the
    // background. offered picks the banks, opens the link and asks. readChosen reads the chosen
    // files again. restore starts a RestoreRun, and finished reports its result.
    class RestoreCommandRun final : public CommandRun
    {
    public:
        using CommandRun::CommandRun;

        void start() override
        {
            // Without --banks, wanted stays empty, and every bank the folder offers is restored.
            if (arguments().has (banksOption))
            {
                const auto text = arguments().value (banksOption);
                const auto listed = banksFromList (text, backupfolder::numBanks);
                if (! listed.has_value())
                    return wrongUsage (juce::String (banksOption) + " takes RAM bank letters and ranges, such as A-C,E, not \"" + text + "\"");
                if (listed->back() >= backupfolder::numRamBanks)
                    return wrongUsage ("Bank " + bankLetter (listed->back())
                                       + " is in Lumo's Flash ROM, which cannot be written; the RAM banks A to G can");
                wanted = *listed;
            }
            // --yes skips the question. Without it, standard input must be a terminal, and this is
            // checked before any file is read.
            confirmed = arguments().has (option::yes);
            if (! confirmed && ! TerminalQuestion::canAsk())
                return wrongUsage ("there is no terminal to confirm the restore on; give --yes to restore without asking");

            folder = fileNamed (arguments().operands[0]);
            if (! folder.isDirectory())
                return fail (ExitStatus::failed, "there is no folder " + folder.getFullPathName() + ". Nothing was written to Lumo.");

            // The bank files are read off the message thread, as in the window.
            files.start ([this, from = folder] {
                // Runs in the background job. The function it returns hands the offer on to
                // offered().
                auto offer = restorechoice::readOffer (from);
                return [this, offer] { offered (offer); };
            });
        }

        // Once a RestoreRun exists, a cancel goes to it. Before that, an open question is stopped
        // and the command fails with nothing written. A background read still in progress is
        // dropped later by the isFinished() checks.
        void cancel() override
        {
            if (run != nullptr)
                return run->cancel(); // stops at the next patch, and says what was written
            question.stop();
            fail (ExitStatus::failed, "Cancelled. Nothing was written to Lumo.");
        }

    private:
        void offered (const restorechoice::Offer& offer)
        {
            // The command may already have ended, by a cancel or a failure, while the files were
            // read. A late offer is then ignored.
            if (isFinished())
                return;

            if (offer.available.empty())
                return fail (ExitStatus::failed, restorechoice::nothingOffered (offer));

            std::vector<int> banks;
            // Any requested bank the folder does not offer fails the whole command before the link
            // opens. One bad bank stops them all.
            if (wanted.empty())
                banks = offer.available;
            for (auto bank : wanted)
            {
                if (! offer.offers (bank))
                    return fail (ExitStatus::failed, "Bank " + bankLetter (bank) + ": " + whyNotOffered (offer, bank) + " Nothing was written to Lumo.");
                banks.push_back (bank);
            }

            // The link is opened only once the banks are known, so a folder with nothing usable
            // never touches the synthesizer.
            link = openLink (true);
            if (link == nullptr)
                return;

            if (confirmed)
                return readChosen (banks);
            const auto confirmation = transferquestion::overwriteBanks (folder, banks);
            // A "no", or an input that ends without an answer, fails the command with nothing
            // written.
            question.ask (confirmation.message, [this, banks] (bool yes) {
                if (yes)
                    readChosen (banks);
                else
                    fail (ExitStatus::failed, "Not confirmed. Nothing was written to Lumo.");
            });
        }

        // Looks for the offer's own reason, a line starting with "Bank X: ", and returns the rest
        // of it with a full stop. When no such line exists, the reason given is that the bank file
        // is missing from the folder.
        static juce::String whyNotOffered (const restorechoice::Offer& offer, int bank)
        {
            const auto prefix = "Bank " + bankLetter (bank) + ": ";
            for (const auto& line : offer.notOffered)
                if (line.startsWith (prefix))
                    return line.fromFirstOccurrenceOf (prefix, false, false) + ".";
            return "there is no \"" + backupfolder::bankFileName (bank) + "\" in " + offer.folder.getFullPathName() + ".";
        }

        // The confirmed banks are read from disk once more, and the restore is built only from
        // this second read.
        void readChosen (const std::vector<int>& banks)
        {
            // Read again: the files may have changed while the question was open.
            files.start ([this, from = folder, banks] {
                auto chosen = restorechoice::readChosen (from, banks);
                return [this, chosen] { restore (chosen); };
            });
        }

        // Takes chosen by value, so its banks can be moved into the RestoreRun.
        void restore (restorechoice::Chosen chosen)
        {
            if (isFinished())
                return;
            if (chosen.problem.isNotEmpty())
                return fail (ExitStatus::failed, chosen.problem);

            std::vector<int> banks;
            for (const auto& bank : chosen.banks)
                banks.push_back (bank.bank);
            // Uses "Bank" for one bank and "Banks" for several, followed by the list text from
            // transferreport::bankList.
            progress().say ("Writing " + juce::String (banks.size() > 1 ? "Banks " : "Bank ") + transferreport::bankList (banks) + " of "
                            + folder.getFullPathName() + " into Lumo (on \"" + link->getOutputName() + "\")");
            // The run gets the link's manager, the link, this command's clock and the chosen
            // banks. Its progress drives the bar, with the time left as detail, and its end comes
            // back through finished().
            run = std::make_unique<RestoreRun> (link->getManager(), *link, clock, std::move (chosen.banks));
            run->onProgress = [this] (const TransferRunProgress& p) {
                progress().show (p.fraction, p.stage, {}, transferreport::timeLeft (p.secondsLeft));
            };
            run->onFinished = [this] (const RestoreResult& r) { finished (r); };
            run->start();
        }

        // A complete restore succeeds. When a bank was read back but every one of its
        // patchesPerBank patches stayed unread, and the run was not cancelled, Lumo is taken as
        // not answering: the status is notReached, with advice added. Anything else fails.
        void finished (const RestoreResult& r)
        {
            const auto summary = transferreport::restore (r);
            const auto fields = fieldsOf (folder, r);
            if (r.isComplete())
                return succeed (summary, fields);

            const bool unanswered = std::any_of (r.banks.begin(), r.banks.end(), [] (const RestoreResult::Bank& b) {
                return b.readBack && (int) b.unread.size() == backupfolder::patchesPerBank;
            });
            if (! r.cancelled && unanswered)
                return fail (ExitStatus::notReached, summary + "\n" + noAnswerAdvice (*link), fields);
            fail (ExitStatus::failed, summary, fields);
        }

        std::vector<int> wanted;
        bool confirmed = false;
        juce::File folder;
        // The clock handed to each RestoreRun lives here, as long as the command.
        SystemTransferClock clock;
        TerminalQuestion question;
        // The run goes before the link whose manager it uses.
        std::unique_ptr<Link> link;
        std::unique_ptr<RestoreRun> run;
        /** Reads the bank files. Last, so that it goes first: its outcome comes to this run. */
        BackgroundJob files;
    };
} // namespace

// Describes the command: a FOLDER operand, an optional --banks list and the confirmation option.
// The last argument makes a RestoreCommandRun for each context.
Command restoreCommand()
{
    return { "restore",
             "write RAM banks from a backup folder back into Lumo",
             "Writes RAM banks (A to G) from a backup folder back into Lumo, as the window's Restore\n"
             "Lumo does: the bank files \"Lumo Bank A.syx\" to \"Lumo Bank G.syx\" that hold 128 intact\n"
             "patches each, or only the banks of --banks. The Flash ROM banks are never written. Each\n"
             "bank is written, then read back and compared with its file, patch by patch; the summary\n"
             "names any patch that differs. Asks for confirmation on the terminal first (--yes:\n"
             "without asking; without a terminal --yes is needed).\n"
             "Ctrl+C stops the restore at the next patch, as the window's Cancel does, and the summary\n"
             "says which banks and patches were written.\n"
             "With --json: \"folder\", \"complete\", \"cancelled\", and \"banks\": for each, \"bank\",\n"
             "\"written\", \"readBack\", \"differing\" and \"unread\" (program numbers).",
             { { "FOLDER", ValueKind::folder } },
             { { banksOption, {}, ValueKind::ramBankList, "BANKS", "only these RAM banks, e.g. A-C,E (default: every complete one)" },
               confirmationOption ("overwrite the banks without asking for confirmation") },
             true,
             [] (CommandContext& context) { return std::make_unique<RestoreCommandRun> (context); } };
}
} // namespace lumo::cli
