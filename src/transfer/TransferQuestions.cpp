/*
 * Builds the confirmation shown before a transfer overwrites something: a title, the message and
 * the label of the button that goes ahead, so the window and the command line ask the same
 * question.
 */
#include "transfer/TransferQuestions.h"

#include "transfer/TransferReports.h"

namespace lumo::transferquestion
{
Confirmation replaceBackup (const juce::File& folder, const juce::StringArray& existing)
{
    // The count picks the wording and the first name serves as an example: three names give "(3
    // files, such as "…")", one name gives "(1 file, "…")".
    return { backupTitle,
             "The folder " + folder.getFullPathName() + " already holds a backup of Lumo (" + juce::String (existing.size())
                 + (existing.size() == 1 ? " file, \"" : " files, such as \"") + existing[0]
                 + "\").\n\nReplace it with a new backup? Its files are replaced only at the end, by complete new ones; "
                   "any that the new backup cannot replace are moved into a folder \"Earlier backup\" inside it, so that "
                   "the two backups never mix.",
             "Yes, replace the backup" };
}

Confirmation overwriteBanks (const juce::File& folder, const std::vector<int>& banks)
{
    const auto names = transferreport::bankList (banks);
    // Singular or plural follows the number of banks, in the title and the button alike: banks 0
    // and 2 give "Banks " plus the letter list in both title and message.
    const juce::String which = banks.size() > 1 ? "Banks " : "Bank ";
    return { restoreTitle + juce::String (" ") + which + names,
             "This will overwrite ALL the Patches in Lumo's " + which + names + " with the files in " + folder.getFullPathName()
                 + ".\n\nPlease confirm you want to overwrite these Patches.",
             banks.size() > 1 ? "Yes, Overwrite Banks" : "Yes, Overwrite Bank" };
}
} // namespace lumo::transferquestion
