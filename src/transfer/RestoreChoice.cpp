/*
 * Reads a backup folder's RAM bank files to decide which banks can be written back, and reads the
 * chosen ones again just before writing. readOffer sorts each bank by its file's status: complete
 * banks are offered in ascending order, unusable ones get a reason line, and any other status is
 * left out without a line. readChosen is all or nothing: the first chosen bank whose file is no
 * longer complete empties the list and sets the problem.
 */
#include "transfer/RestoreChoice.h"

#include "common/BankLetter.h"
#include "transfer/BackupFolder.h"
#include "transfer/TransferReports.h"

#include <algorithm>

namespace lumo::restorechoice
{
bool Offer::offers (int bank) const { return std::find (available.begin(), available.end(), bank) != available.end(); }

Offer readOffer (const juce::File& folder)
{
    Offer offer;
    offer.folder = folder;
    for (int bank = 0; bank < backupfolder::numRamBanks; ++bank)
    {
        const auto file = backupfolder::readBankFile (folder, bank);
        if (file.status == backupfolder::BankFile::Status::complete)
            offer.available.push_back (bank);
        else if (file.status == backupfolder::BankFile::Status::unusable)
            offer.notOffered.add ("Bank " + bankLetter (bank) + ": \"" + backupfolder::bankFileName (bank) + "\" " + file.problem);
    }
    return offer;
}

juce::String nothingOffered (const Offer& offer)
{
    return "There is no bank file of a RAM bank (\"" + backupfolder::bankFileName (0) + "\" to \"" + backupfolder::bankFileName (backupfolder::numRamBanks - 1)
           + "\") in " + offer.folder.getFullPathName() + " that can be written back."
           + (offer.notOffered.isEmpty() ? juce::String() : "\n\n" + offer.notOffered.joinIntoString ("\n"));
}

Chosen readChosen (const juce::File& folder, const std::vector<int>& banks)
{
    Chosen chosen;
    for (auto bank : banks)
    {
        // Only RAM banks are ever read for writing.
        if (bank < 0 || bank >= backupfolder::numRamBanks)
            continue;
        auto file = backupfolder::readBankFile (folder, bank);
        if (file.status != backupfolder::BankFile::Status::complete)
        {
            chosen.banks.clear();
            // When the reader gives no problem text, the message says the file "is gone".
            chosen.problem = "\"" + backupfolder::bankFileName (bank) + "\" " + (file.problem.isNotEmpty() ? file.problem : "is gone")
                             + " now, so nothing was written.";
            return chosen;
        }
        chosen.banks.push_back ({ bank, std::move (file.patches) });
    }
    return chosen;
}
} // namespace lumo::restorechoice
