// lumo-manager get-bank: one of the synthesizer's banks into a bank file, through the window's
// Get Bank (the sound store asks and stores, the session counts and asks again) and its Save.

#include "cli/BankLetter.h"
#include "cli/FetchRun.h"
#include "transfer/BackupFolder.h"
#include "transfer/TransferReports.h"

namespace lumo::cli
{
namespace
{
    constexpr int editorBank = 0;

    class GetBankRun final : public FetchRun
    {
    public:
        using FetchRun::FetchRun;

        void start() override
        {
            const auto letter = arguments().operands[0];
            bank = bankFromLetter (letter, backupfolder::numBanks);
            if (bank < 0)
                return wrongUsage ("BANK is a letter from A to Z, not \"" + letter + "\"");

            file = fileNamed (arguments().value (option::output));
            if (const auto problem = whyNotWritable (file); problem.isNotEmpty())
                return fail (ExitStatus::failed, problem);

            link = openLink (true);
            if (link == nullptr)
                return;
            fetch = LibrarianFetch::patchBank (link->getManager(), *link, link->getSounds(), editorBank, bank, clock);
            runFetch (*fetch, [b = bank] (const TransferSession::Progress& p) { return transferreport::patchBankProgress (p, b); });
        }

    private:
        void fetched (const TransferSession::Result& result) override
        {
            const auto letter = transferreport::bankLetter (bank);
            auto fields = fieldsOf (result);
            fields->setProperty ("bank", letter);
            fields->setProperty ("file", file.getFullPathName());
            if (! result.isComplete())
                return failFetch (result, { "the 128 patches of Bank " + letter, "patch", "patches" }, *link, file, fields);

            auto& sounds = link->getSounds();
            sounds.saveBankFile (editorBank, file);
            if (const auto problem = link->getNotifier().takeWarnings(); problem.isNotEmpty())
                return fail (ExitStatus::failed, file.getFullPathName() + " could not be written.\n" + problem, fields);

            juce::Array<juce::var> names;
            for (int slot = 0; slot < SoundStore::numSlots; ++slot)
                names.add (sounds.patchName (editorBank, slot).trimEnd());
            fields->setProperty ("patches", names);
            succeed ("Bank " + letter + ": the 128 patches are saved in " + file.getFullPathName() + ".", fields);
        }

        SystemTransferClock clock;
        int bank = -1;
        juce::File file;
        std::unique_ptr<Link> link;
        std::unique_ptr<LibrarianFetch> fetch;
    };
} // namespace

Command getBankCommand()
{
    return { "get-bank",
             "save one of Lumo's banks (A to Z) in a bank file",
             "Fetches the 128 patches of one of Lumo's banks, A to Z, as the patch page's Get Bank does\n"
             "(asking again for any that did not arrive), and saves them as a bank file, the format\n"
             "of Load Bank and Save Bank. The file is written only when all 128 arrived intact, and\n"
             "then replaced whole: a failed or cancelled run leaves any earlier file as it was.\n"
             "With --json: \"bank\", \"file\", \"expected\", \"received\", \"missing\" and \"damaged\"\n"
             "(program numbers), \"repeats\", and when saved the \"patches\" names.",
             { { "BANK", ValueKind::bank } },
             { outputFileOption ("the bank file to write") },
             true,
             [] (CommandContext& context) { return std::make_unique<GetBankRun> (context); } };
}
} // namespace lumo::cli
