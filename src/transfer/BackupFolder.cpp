#include "transfer/BackupFolder.h"

#include "common/SafeFileWriter.h"
#include "store/PatchFile.h"

namespace lumo::backupfolder
{
juce::String bankFileName (int bank) { return "Lumo Bank " + juce::String::charToString ((juce::juce_wchar) ('A' + bank)) + ".syx"; }
juce::String multiFileName() { return "Lumo Multis.syx"; }
juce::String multiNamesFileName() { return "Lumo Multi Names.txt"; }

juce::StringArray allFileNames()
{
    juce::StringArray names;
    for (int bank = 0; bank < numBanks; ++bank)
        names.add (bankFileName (bank));
    names.add (multiFileName());
    names.add (multiNamesFileName());
    return names;
}

juce::Result writeAndVerify (const juce::File& file, const Bytes& content)
{
    switch (writeFileSafely (file, content.data(), content.size()))
    {
        case SaveOutcome::saved:
            break;
        case SaveOutcome::couldNotOpen:
            return juce::Result::fail ("the file could not be opened for writing");
        case SaveOutcome::notWritten:
            return juce::Result::fail ("the file could not be written completely; any earlier file of that name is unchanged");
        case SaveOutcome::damaged:
            return juce::Result::fail ("writing failed, and the earlier file of that name could not be put back");
    }

    juce::MemoryBlock onDisk;
    if (! file.loadFileAsData (onDisk) || onDisk.getSize() != content.size()
        || (content.size() > 0 && std::memcmp (onDisk.getData(), content.data(), content.size()) != 0))
        return juce::Result::fail ("the file read back differs from what was written");
    return juce::Result::ok();
}

juce::String multiNamesText (const std::vector<std::optional<MultiName>>& names)
{
    juce::String text;
    for (std::size_t n = 0; n < names.size(); ++n)
        text << (int) n << ": " << (names[n].has_value() ? names[n]->text() : juce::String ("(name not received)")) << "\n";
    return text;
}

BankFile readBankFile (const juce::File& folder, int bank)
{
    return readBankFile (folder.getChildFile (bankFileName (bank)));
}

BankFile readBankFile (const juce::File& file)
{
    BankFile result;
    if (! file.existsAsFile())
        return result;

    result.status = BankFile::Status::unusable;
    juce::MemoryBlock content;
    if (file.getSize() > patchfile::maximumFileSize || ! file.loadFileAsData (content))
    {
        result.problem = "cannot be read";
        return result;
    }

    const auto records = patchfile::readRecords (static_cast<const Byte*> (content.getData()), content.getSize());
    if ((int) records.size() < patchesPerBank)
    {
        result.problem = "holds " + juce::String ((int) records.size()) + " of 128 patches";
        return result;
    }

    int damaged = 0;
    for (const auto& record : records)
    {
        if (! record.intact)
            ++damaged;
        result.patches.push_back (PatchRecord::fromParameters (record.parameters.data()));
    }
    if (damaged > 0)
    {
        result.patches.clear();
        result.problem = juce::String (damaged) + (damaged == 1 ? " patch is" : " patches are") + " damaged";
        return result;
    }

    result.status = BankFile::Status::complete;
    return result;
}
} // namespace lumo::backupfolder
