// Patch and bank files: saved so that a failed save keeps the old file (see writeFileSafely),
// loaded whole into memory (regular files only, never more than a file may hold) and parsed
// from there.

#include "common/BankLetter.h"
#include "common/NumberList.h"
#include "common/RegularFileReader.h"
#include "common/SafeFileWriter.h"
#include "common/SaveFailureText.h"
#include "store/PatchFile.h"
#include "store/SoundStore.h"

namespace lumo
{
namespace
{
    const juce::String fileBoxTitle = "File Chooser";
    const juce::String cannotOpenText = "Could not open specified file";
    const juce::String notPatchFileText = "That doesn't seem to be a Lumo Patch file.";
} // namespace

bool SoundStore::writeFile (const juce::File& file, const Bytes& content)
{
    const auto outcome = writeFileSafely (file, content.data(), content.size());
    if (outcome != SaveOutcome::saved)
        notifier.warn (fileBoxTitle, describeSaveFailure (outcome, file, cannotOpenText));
    return outcome == SaveOutcome::saved;
}

void SoundStore::savePatchFile (int bank, int slot, const juce::File& file)
{
    if (! isValidBank (bank) || ! isValidSlot (slot))
        return;
    const auto& patch = banks[(size_t) bank][(size_t) slot];
    if (writeFile (file, patchfile::singlePatchFile (editor.getDeviceNumber(), patch)))
        reportSighting (patch, { SourceKind::exportFile, -1, -1, file.getFullPathName() });
}

void SoundStore::saveBankFile (int bank, const juce::File& file)
{
    if (! isValidBank (bank))
        return;
    const auto& saved = banks[(size_t) bank];
    if (! writeFile (file, patchfile::bankFile (editor.getDeviceNumber(), saved.data())))
        return;
    for (int slot = 0; slot < numSlots; ++slot)
        reportSighting (saved[(size_t) slot], { SourceKind::exportFile, -1, slot, file.getFullPathName() });
}

void SoundStore::loadPatchFile (int bank, int targetSlot, const juce::File& file)
{
    if (! isValidBank (bank) || ! isValidSlot (targetSlot))
        return;

    const auto read = readRegularFile (file, (std::size_t) patchfile::maximumFileSize);
    if (read.status != FileContent::Status::read && read.status != FileContent::Status::tooLong)
        return notifier.warn (fileBoxTitle, cannotOpenText);

    // A file too long for a bank is not looked into.
    const auto& content = read.bytes;
    const auto records = patchfile::readRecords (content.data(), content.size());
    if (records.empty())
        return notifier.warn (fileBoxTitle, notPatchFileText);

    // A file too short for two records is a single patch and goes to the chosen slot; anything
    // longer fills the bank from its first slot.
    const bool singlePatch = content.size() < 256;
    const int firstSlot = singlePatch ? targetSlot : 0;
    auto& target = banks[(size_t) bank];
    std::vector<int> damaged;
    for (size_t c = 0; c < records.size() && isValidSlot (firstSlot + (int) c); ++c)
    {
        const auto& record = records[c];
        const int slot = firstSlot + (int) c;
        target[(size_t) slot] = record.intact ? PatchRecord::fromParameters (record.parameters.data()) : makeDefaultPatch();
        if (! record.intact)
            damaged.push_back (slot);
        else
            reportSighting (target[(size_t) slot], { SourceKind::file, -1, singlePatch ? -1 : (int) c, file.getFullPathName() });
    }

    // The load goes on past damaged records, but the user must not take the file for whole.
    if (! damaged.empty())
        notifier.warn (fileBoxTitle, damagedRecordsText (damaged, "patch", "patches", "Editor Bank " + bankLetter (bank)));
}
} // namespace lumo
