/*
 * Names the backup folder's files, writes and checks them, moves an earlier backup's leftovers
 * aside, and reads bank files back. writeBackup is the entry point. It sends each pending file
 * through writeAndVerify in the order given, skipping any file whose onlyWith partner was not
 * saved. Then it hands every backup name not saved this time to moveAside, which puts what stands
 * there into a fresh subfolder. The per-system helpers do the disk work. readBankFile reports
 * complete only for a file of at least 128 records with none damaged.
 */
#include "transfer/BackupFolder.h"

#include "common/BankLetter.h"
#include "common/RegularFileReader.h"
#include "common/SafeFileWriter.h"
#include "store/PatchFile.h"

#include "transfer/BackupFolderEntries.h"

namespace lumo::backupfolder
{
juce::String bankFileName (int bank) { return "Lumo Bank " + bankLetter (bank) + ".syx"; }
juce::String multiFileName() { return "Lumo Multis.syx"; }
juce::String multiNamesFileName() { return "Lumo Multi Names.txt"; }

// Banks 0 to 25 first, then the multi file, then the names file: 28 names in this order, which
// writeBackup also uses to find what it did not replace.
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
    // Every outcome except saved returns an error here, so only a file the writer reports as saved
    // goes on to the read-back check.
    switch (writeFileSafely (file, content.data(), content.size(), LinkAtName::replace))
    {
        case SaveOutcome::saved:
            break;
        case SaveOutcome::notAFile:
            return juce::Result::fail (whatStandsAt (file) + " has that name and was left alone");
        case SaveOutcome::couldNotOpen:
            return juce::Result::fail ("the file could not be opened for writing");
        case SaveOutcome::notWritten:
            return juce::Result::fail ("the file could not be written completely; any earlier file of that name is unchanged");
        case SaveOutcome::damaged:
            return juce::Result::fail ("writing failed, and the earlier file of that name could not be put back");
    }

    // The read is capped near the content's length, so a much larger file is never read in full. A
    // tooLong status is not treated as a read failure: the byte comparison below decides instead.
    const auto onDisk = readRegularFile (file, content.size());
    if (onDisk.status != FileContent::Status::read && onDisk.status != FileContent::Status::tooLong)
        return juce::Result::fail ("the file could not be read back");
    if (onDisk.bytes != content)
        return juce::Result::fail ("the file read back differs from what was written");
    return juce::Result::ok();
}

juce::String linkTarget (const juce::File& file) { return file.isSymbolicLink() ? file.getNativeLinkedTarget() : juce::String(); }

// Uses somethingStandsAt rather than isFileOrLink, so a dangling link or a folder under a backup
// name still counts as present.
juce::StringArray existingFileNames (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& name : allFileNames())
        if (somethingStandsAt (folder.getChildFile (name)))
            names.add (name);
    return names;
}

MovedAside moveAside (const juce::File& folder, const juce::StringArray& names)
{
    MovedAside result;
    juce::StringArray toMove;
    // Only files and links are collected. A folder or device under a backup name is in neither
    // moved nor notMoved, and stays where it is.
    for (const auto& name : names)
        if (isFileOrLink (folder.getChildFile (name)))
            toMove.add (name);
    // With nothing to move, no "Earlier backup" folder is created and result.folder stays an empty
    // File.
    if (toMove.isEmpty())
        return result;

    const auto earlier = makeFolderForEarlierFiles (folder);
    // When no folder can be made, every candidate is reported as not moved and all stay under
    // their names.
    if (! earlier.has_value())
    {
        result.notMoved = toMove;
        return result;
    }

    result.folder = *earlier;
    for (const auto& name : toMove)
        (moveInto (*earlier, folder.getChildFile (name)) ? result.moved : result.notMoved).add (name);
    // If every move failed, the new folder is removed and the field cleared, so no empty folder is
    // reported to the user.
    if (result.moved.isEmpty())
    {
        removeEmptyFolder (*earlier);
        result.folder = juce::File();
    }
    return result;
}

WrittenBackup writeBackup (const juce::File& folder, const std::vector<PendingFile>& files)
{
    WrittenBackup result;
    juce::StringArray saved;
    for (const auto& pending : files)
    {
        WrittenFile written;
        written.name = pending.name;
        // Only files saved earlier in this same call count, so a partner must come before its
        // dependant in the list. For example, if "Lumo Multis.syx" failed, the names file is
        // skipped.
        if (pending.onlyWith.isNotEmpty() && ! saved.contains (pending.onlyWith))
        {
            written.skipped = true;
        }
        else
        {
            const auto file = folder.getChildFile (pending.name);
            // The link's target is read before writing, because the write replaces the link and
            // its target could not be read afterwards.
            const auto link = linkTarget (file);
            const auto outcome = writeAndVerify (file, pending.content);
            written.saved = outcome.wasOk();
            written.writeError = outcome.getErrorMessage();
            if (written.saved)
            {
                written.replacedLink = link;
                saved.add (pending.name);
            }
        }
        result.files.push_back (written);
    }

    // A folder holding only an earlier backup mixes nothing: it is left as it is until this
    // backup has saved something.
    if (saved.isEmpty())
        return result;
    // Names that were not in the list at all also count, such as a bank whose fetch was
    // incomplete. An earlier backup's file under that name is moved aside too.
    juce::StringArray notReplaced;
    for (const auto& name : allFileNames())
        if (! saved.contains (name))
            notReplaced.add (name);
    result.earlierFiles = moveAside (folder, notReplaced);
    return result;
}

juce::String whyNotABackupFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        return "\"" + folder.getFullPathName() + "\" is not a folder that can be written to.";
    return {};
}

juce::String multiNamesText (const std::vector<std::optional<MultiName>>& names)
{
    juce::MemoryOutputStream text;
    for (std::size_t n = 0; n < names.size(); ++n)
        text << (int) n << ": " << (names[n].has_value() ? names[n]->text() : juce::String ("(name not received)")) << "\n";
    return text.toUTF8();
}

BankFile readBankFile (const juce::File& folder, int bank)
{
    return readBankFile (folder.getChildFile (bankFileName (bank)));
}

BankFile readBankFile (const juce::File& path)
{
    BankFile result;
    const auto file = readRegularFile (path, (std::size_t) patchfile::maximumFileSize);
    // A missing file keeps the default status missing, with no problem text.
    if (file.status == FileContent::Status::missing)
        return result;

    // From here, every early return leaves the bank unusable.
    result.status = BankFile::Status::unusable;
    switch (file.status)
    {
        case FileContent::Status::read:
        case FileContent::Status::missing:
            break;
        case FileContent::Status::notAFile:
            result.problem = "is " + file.whatItIs + ", not a file";
            return result;
        case FileContent::Status::tooLong:
            result.problem = "is too long for a bank file";
            return result;
        case FileContent::Status::unreadable:
            result.problem = "cannot be read";
            return result;
    }

    const auto records = patchfile::readRecords (file.bytes.data(), file.bytes.size());
    // More than 128 records are accepted, but fewer are not, e.g. "holds 100 of 128 patches".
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
    // Damaged records make the whole bank unusable. Its patches are dropped so that nothing from
    // it can be written back.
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
