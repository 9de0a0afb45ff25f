// lumo-manager get-bank: one of the synthesizer's banks into a bank file, through the window's
// Get Bank (the sound store asks and stores, the session counts and asks again) and its Save.

#include "common/BankLetter.h"
#include "cli/Commands.h"
#include "cli/FetchRun.h"
#include "common/BankLetter.h"
#include "transfer/BackupFolder.h"
#include "transfer/TransferReports.h"

namespace lumo::cli
{
namespace
{
    // This is the store's bank that the fetch fills and Save writes from. It is separate from
    // `bank`, which is the synthesizer bank being fetched.
    constexpr int editorBank = 0;

    class GetBankRun final : public FetchRun
    {
    public:
        using FetchRun::FetchRun;

    private:
        // An unknown letter makes bankFromLetter give a negative bank. wrongUsage then ends the
        // command, and returning false stops start before the output file is checked.
        bool checkOperands() override
        {
            const auto letter = arguments().operands[0];
            bank = bankFromLetter (letter, backupfolder::numBanks);
            if (bank < 0)
                wrongUsage ("BANK is a letter from A to Z, not \"" + letter + "\"");
            return bank >= 0;
        }

        std::unique_ptr<LibrarianFetch> makeFetch (Link& link, const TransferClock& clock) override
        {
            return LibrarianFetch::patchBank (link.getManager(), link, link.getSounds(), editorBank, bank, clock);
        }

        transferreport::FetchProgressText describe (const TransferSession::Progress& p) const override
        {
            return transferreport::patchBankProgress (p, bank);
        }

        // These words fill failure messages, such as "Only 100 of the 128 patches of Bank C
        // arrived intact".
        FetchedItems items() const override { return { "the 128 patches of Bank " + bankLetter (bank), "patch", "patches" }; }
        void addFields (juce::DynamicObject& fields) const override { fields.setProperty ("bank", bankLetter (bank)); }
        void save (Link& link, const juce::File& file) override { link.getSounds().saveBankFile (editorBank, file); }

        // describeSaved runs only after a successful save. It reads back the stored names from the
        // editor bank and trims trailing padding, adds them to the JSON as "patches", and returns
        // the result line.
        juce::String describeSaved (Link& link, const juce::File& file, juce::DynamicObject& fields) override
        {
            juce::Array<juce::var> names;
            for (int slot = 0; slot < SoundStore::numSlots; ++slot)
                names.add (link.getSounds().patchName (editorBank, slot).trimEnd());
            fields.setProperty ("patches", names);
            return "Bank " + bankLetter (bank) + ": the 128 patches are saved in " + file.getFullPathName() + ".";
        }

        // The value stays -1 until checkOperands has read a valid letter.
        int bank = -1;
    };
} // namespace

// The single operand is a bank letter, and the output option names the file to write.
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
