// Patch and bank files: saved so that a failed save keeps the old file (see writeFileSafely),
// loaded whole into memory and parsed from there.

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

void SoundStore::writeFile (const juce::File& file, const Bytes& content)
{
    const auto outcome = writeFileSafely (file, content.data(), content.size());
    if (outcome != SaveOutcome::saved)
        notifier.warn (fileBoxTitle, describeSaveFailure (outcome, cannotOpenText));
}

void SoundStore::savePatchFile (int bank, int slot, const juce::File& file)
{
    if (isValidBank (bank) && isValidSlot (slot))
        writeFile (file, patchfile::singlePatchFile (editor.getDeviceNumber(), banks[(size_t) bank][(size_t) slot]));
}

void SoundStore::saveBankFile (int bank, const juce::File& file)
{
    if (isValidBank (bank))
        writeFile (file, patchfile::bankFile (editor.getDeviceNumber(), banks[(size_t) bank].data()));
}

void SoundStore::loadPatchFile (int bank, int targetSlot, const juce::File& file)
{
    if (! isValidBank (bank) || ! isValidSlot (targetSlot))
        return;

    if (file.isDirectory())
        return notifier.warn (fileBoxTitle, cannotOpenText);

    juce::FileInputStream in (file);
    if (in.failedToOpen())
        return notifier.warn (fileBoxTitle, cannotOpenText);

    const auto length = in.getTotalLength();
    Bytes content;
    if (length >= patchfile::minimumFileSize && length <= patchfile::maximumFileSize)
    {
        content.resize ((size_t) length);
        const auto got = in.read (content.data(), (int) length);
        content.resize ((size_t) juce::jmax (0, got));
    }

    const auto records = patchfile::readRecords (content.data(), content.size());
    if (records.empty())
        return notifier.warn (fileBoxTitle, notPatchFileText);

    // A file too short for two records is a single patch and goes to the chosen slot; anything
    // longer fills the bank from its first slot.
    const int firstSlot = length < 256 ? targetSlot : 0;
    auto& target = banks[(size_t) bank];
    for (size_t c = 0; c < records.size() && isValidSlot (firstSlot + (int) c); ++c)
    {
        const auto& record = records[c];
        target[(size_t) firstSlot + c] = record.intact ? PatchRecord::fromParameters (record.parameters.data()) : makeDefaultPatch();
    }
}
} // namespace lumo
