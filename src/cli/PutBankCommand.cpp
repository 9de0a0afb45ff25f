// lumo-manager put-bank: a bank file into one of the synthesizer's RAM banks, through the
// patch page's Load Bank and Put Bank.

#include "common/BankLetter.h"
#include "cli/CommandRun.h"
#include "cli/Commands.h"
#include "cli/Interruption.h"
#include "common/BankLetter.h"
#include "transfer/BackupFolder.h"
#include "transfer/TransferReports.h"

namespace lumo::cli
{
namespace
{
    // Index of the sound store's bank that stages the file: the file is loaded into it and
    // compared there, then sent from it into the chosen Lumo bank.
    constexpr int editorBank = 0;
    constexpr const char* bankOption = "--bank";

    class PutBankRun final : public CommandRun
    {
    public:
        using CommandRun::CommandRun;

        // The order matters: the options and the file are checked before a link is opened. The
        // staged copy is compared with the checked file before anything goes out. The interruption
        // check is the last thing done before the send.
        void start() override
        {
            const auto letter = arguments().value (bankOption);
            // Negative when the text is not a bank letter within backupfolder::numBanks. A valid
            // letter from the Flash ROM range still passes here and is turned away just below.
            const auto bank = bankFromLetter (letter, backupfolder::numBanks);
            if (bank < 0)
                return wrongUsage (juce::String (bankOption) + " takes a letter from A to G, not \"" + letter + "\"");
            // Indices from numRamBanks upward are Flash ROM banks. They end as wrong usage, which
            // the help text gives as status 2, before the file is even read.
            if (bank >= backupfolder::numRamBanks)
                return wrongUsage ("Bank " + bankLetter (bank) + " is in Lumo's Flash ROM, which cannot be written; "
                                   "the RAM banks A to G can");

            const auto file = fileNamed (arguments().operands[0]);
            const auto path = file.getFullPathName();
            // Only a whole bank is written: a shorter file would leave the rest of the bank to
            // init patches, and a damaged patch would go out as one.
            const auto checked = backupfolder::readBankFile (file);
            // A missing file gets its own message. Every other status but complete, such as a
            // short or damaged file, gets the problem text that readBankFile gave.
            if (checked.status == backupfolder::BankFile::Status::missing)
                return fail (ExitStatus::failed, "there is no file " + path);
            if (checked.status != backupfolder::BankFile::Status::complete)
                return fail (ExitStatus::failed, path + " " + checked.problem + "; only a bank file with 128 intact patches is written to Lumo. Nothing was sent.");

            // When no link opens, start simply returns: nothing has been loaded or sent.
            link = openLink (false);
            if (link == nullptr)
                return;

            auto& sounds = link->getSounds();
            // The file is read a second time, now through the store. Each slot is then compared
            // with the patches checked above, so what is sent is exactly what passed the check. If
            // the file was rewritten in between, the comparison fails.
            sounds.loadPatchFile (editorBank, 0, file);
            for (int slot = 0; slot < SoundStore::numSlots; ++slot)
                if (! sounds.getSlot (editorBank, slot).samePatchAs (checked.patches[(size_t) slot]))
                    return fail (ExitStatus::failed, path + " changed while it was read. Nothing was sent.");

            // The last moment to stop: once begun, the send runs to its end.
            if (Interruption::caughtSignal() != 0)
                return cancel();

            const auto target = "Lumo's Bank " + bankLetter (bank);
            progress().say ("Sending the 128 patches of " + file.getFileName() + " to " + target + " (on \"" + link->getOutputName() + "\")");
            // Copies the staged bank 0 into the target RAM bank, in a single call.
            sounds.sendBank (editorBank, bank);

            // The same JSON fields, bank letter and full path, go with a failure and with success,
            // so --json output names them either way.
            juce::DynamicObject::Ptr fields (new juce::DynamicObject());
            fields->setProperty ("bank", bankLetter (bank));
            fields->setProperty ("file", path);
            // Warnings gathered by the link's notifier during the send turn the outcome into a
            // failure, with the warning text as the message.
            if (const auto problem = link->getNotifier().takeWarnings(); problem.isNotEmpty())
                return fail (ExitStatus::failed, problem, fields);
            succeed ("The 128 patches of " + path + " are sent to " + target + ".", fields);
        }

    private:
        // Kept as a member, so the link outlives start().
        std::unique_ptr<Link> link;
    };
} // namespace

Command putBankCommand()
{
    // Describes the command: its name, summary, help text, a FILE operand and the --bank option.
    // The last argument makes a fresh PutBankRun for each context.
    return { "put-bank",
             "write a bank file into one of Lumo's RAM banks (A to G)",
             "Sends the 128 patches of a bank file (the format of Save Bank, get-bank and a backup)\n"
             "into one of Lumo's RAM banks, A to G, replacing all the patches there, as the patch\n"
             "page's Put Bank does. Only a file with 128 intact patches is sent; the Flash ROM banks\n"
             "H to Z cannot be written (wrong usage, status 2). Lumo does not confirm what it\n"
             "receives: get-bank reads the bank back.\n"
             "Once the send has begun it runs to its end, as in the window; a second Ctrl+C stops\n"
             "the program at once, leaving the bank partly written.\n"
             "With --json: \"bank\", \"file\".",
             { { "FILE", ValueKind::file } },
             { { bankOption, {}, ValueKind::ramBank, "BANK", "the RAM bank to write, A to G", true } },
             true,
             [] (CommandContext& context) { return std::make_unique<PutBankRun> (context); } };
}
} // namespace lumo::cli
