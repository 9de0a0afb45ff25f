/*
 * Turns the results of transfers (one fetch into an editor bank, a whole backup, a restore) into
 * the text the user reads. Each report leads with counts, then names the exact programs, banks or
 * files concerned through the shared list helpers. Items that never arrived intact are split into
 * those with no reply at all and those whose last reply was damaged, since each leaves its slot in
 * a different state. The backup and restore reports walk their per-part or per-bank results,
 * gather lines, then add the stop reason and closing notes.
 */
#include "transfer/TransferReports.h"

#include "common/BankLetter.h"
#include "common/NumberList.h"
#include "midi/SendFailures.h"
#include "transfer/BackupFolder.h"

#include <algorithm>
#include <cmath>

namespace lumo::transferreport
{
namespace
{
    using Outcome = TransferSession::Outcome;

    // Only exactly one takes the singular form; zero reads as plural.
    juce::String plural (int count, const juce::String& one, const juce::String& many) { return count == 1 ? one : many; }

    // An empty consequence just ends the sentence; otherwise a colon leads into it, as in ": that
    // slot kept its old content."
    juce::String consequence (const juce::String& text) { return text.isEmpty() ? juce::String (".") : ": " + text; }

    /** What became of the items that never arrived, for a fetch into the program's own banks. */
    juce::String missingText (const TransferSession::Result& r, const juce::String& items, const juce::String& keptText, const juce::String& damagedText)
    {
        // Silent items are the missing ones with no damaged reply: missing 5, 9 and 12 with 9
        // damaged gives a no-reply line for 5 and 12 and a damaged line for 9.
        std::vector<int> silent;
        for (auto item : r.missing)
            if (std::find (r.damaged.begin(), r.damaged.end(), item) == r.damaged.end())
                silent.push_back (item);

        // Repeats above zero mean at least one further round of requests was sent, so the missing
        // items were asked for more than once.
        const juce::String again = r.repeats > 0 ? ", even after asking again" : "";
        juce::String text;
        // Each line ends with a newline; callers trim the last one or follow it with their own
        // text.
        if (! silent.empty())
            text << "No reply for " << items << " " << numberList (silent) << again << consequence (keptText) << "\n";
        if (! r.damaged.empty())
            text << plural ((int) r.damaged.size(), "One reply", "Replies") << " for " << items << " " << numberList (r.damaged)
                 << " arrived damaged" << again << consequence (damagedText) << "\n";
        return text;
    }

    /** Backup files by name, banks by letter: "the bank files of Banks D to Z, "Lumo Multis.syx"
        and "Lumo Multi Names.txt"". */
    juce::String backupFilesText (const juce::StringArray& names)
    {
        const auto all = backupfolder::allFileNames();
        std::vector<int> banks;
        juce::StringArray others;
        for (const auto& name : names)
        {
            // A name found among the first numBanks entries of the backup's file names is a bank
            // file, and its position is its bank number; any other name is quoted as it stands.
            const int index = all.indexOf (name);
            if (index >= 0 && index < BackupRun::numBanks)
                banks.push_back (index);
            else
                others.add ("\"" + name + "\"");
        }
        // Sorted so the bank list reads in order however the names came.
        std::sort (banks.begin(), banks.end());
        juce::StringArray items;
        if (! banks.empty())
            items.add ((banks.size() == 1 ? "the bank file of Bank " : "the bank files of Banks ") + bankList (banks));
        items.addArray (others);
        return joinAsList (items);
    }

    /** The links the backup replaced under its own names, and where they pointed. */
    juce::String replacedLinksText (const BackupResult& r)
    {
        juce::StringArray lines;
        // Only files that were saved and replaced a link are named, each with the link's old
        // target.
        for (const auto& part : r.parts)
            if (part.saved && part.replacedLink.isNotEmpty())
                lines.add ("\"" + part.fileName + "\" (to " + part.replacedLink + ")");
        // An empty result lets callers leave the whole section out.
        if (lines.isEmpty())
            return {};
        return plural (lines.size(),
                       "A symbolic link that stood under this name was replaced by the backup's file; what it pointed to is unchanged:\n",
                       "Symbolic links that stood under these names were replaced by the backup's files; what they pointed to is unchanged:\n")
               + lines.joinIntoString ("\n") + "\n";
    }

    /** Where the earlier backup's files went that this one did not replace. */
    juce::String earlierFilesText (const BackupResult& r)
    {
        const auto& earlier = r.earlierFiles;
        juce::String text;
        // Files moved aside and files left in place each get their own line, worded by count.
        if (! earlier.moved.isEmpty())
            text << plural (earlier.moved.size(),
                            "The file of the earlier backup that this one did not replace was moved into ",
                            "The files of the earlier backup that this one did not replace were moved into ")
                 << earlier.folder.getFullPathName() << ", so that the two backups do not mix: " << backupFilesText (earlier.moved) << ".\n";
        if (! earlier.notMoved.isEmpty())
            text << plural (earlier.notMoved.size(),
                            "A file of the earlier backup could not be moved aside: it stands beside the new files, but is no part of this backup: ",
                            "Files of the earlier backup could not be moved aside: they stand beside the new files, but are no part of this backup: ")
                 << backupFilesText (earlier.notMoved) << ".\n";
        return text;
    }
} // namespace

// Both list helpers share one formatter; banks differ only in being shown by letter.
juce::String numberList (const std::vector<int>& numbers) { return listOfNumbers (numbers); }

juce::String missingReplies (const TransferSession::Result& result, const juce::String& oneItem, const juce::String& items)
{
    // Both consequences are empty, so each line ends with a plain period; the noun follows the
    // total missing count, and trimEnd drops the last newline.
    return missingText (result, result.missing.size() == 1 ? oneItem : items, {}, {}).trimEnd();
}

juce::String bankList (const std::vector<int>& banks)
{
    return listOfNumbers (banks, bankLetter);
}

juce::String patchBankGet (const TransferSession::Result& r, int synthBank, int editorBank)
{
    const auto bank = "Bank " + bankLetter (synthBank);
    const auto editor = "Editor Bank " + bankLetter (editorBank);
    // The counted sentence is shared by the complete, device-gone, cancelled and incomplete
    // reports.
    const auto counted = bank + ": " + juce::String (r.received) + " of " + juce::String (r.expected) + " patches received into " + editor + ".";

    // Every outcome but incomplete returns its own text here; incomplete falls through to the
    // reports below.
    switch (r.outcome)
    {
        case Outcome::complete:
            return counted;
        case Outcome::noOutput:
            return "No MIDI output is open, so nothing was asked of Lumo.";
        case Outcome::outputFailed:
            return "The MIDI output stopped taking data while asking for " + bank + ".\n\nPlease check the MIDI connection and try again.";
        case Outcome::deviceGone:
            return "Stopped: " + sendfailure::deviceWentAway (r.lostPort) + " while asking for " + bank + ". " + counted
                   + "\n\nPlease connect Lumo again and get the bank once more.";
        case Outcome::cancelled:
            return "Cancelled. " + counted + "\n\nPatches Lumo still sends will land in " + editor + " as they arrive.";
        case Outcome::incomplete:
            break;
    }

    // With no reply at all, listing all 128 programs as missing would say less than that the
    // synthesizer never answered.
    if (! r.anyReply)
        return "Lumo did not answer: none of the 128 patches of " + bank + " arrived, so " + editor + " is unchanged.\n\n"
               "Please check that MIDI from Lumo is connected and selected, and that Lumo's Device ID is the one chosen here.";

    // The kept-content wording counts the silent items, missing minus damaged: 3 missing with 1
    // damaged gives "those slots kept their old content." and "its slot holds the init patch."
    return counted + "\n\n"
           + missingText (r, r.missing.size() == 1 ? "patch" : "patches",
                          plural ((int) (r.missing.size() - r.damaged.size()), "that slot kept its old content.", "those slots kept their old content."),
                          plural ((int) r.damaged.size(), "its slot holds the init patch.", "their slots hold the init patch."))
           + "\nPatches Lumo still sends will land in " + editor + " as they arrive.";
}

// Follows the same order of cases as the patch-bank report, with multis as the items and the
// Editor Multis as the destination.
juce::String multiBankGet (const TransferSession::Result& r)
{
    const auto counted = juce::String (r.received) + " of " + juce::String (r.expected) + " multis received.";
    switch (r.outcome)
    {
        case Outcome::complete:
            return counted + " Their names follow as Lumo sends them.";
        case Outcome::noOutput:
            return "No MIDI output is open, so nothing was asked of Lumo.";
        case Outcome::outputFailed:
            return "The MIDI output stopped taking data while asking for the multis.\n\nPlease check the MIDI connection and try again.";
        case Outcome::deviceGone:
            return "Stopped: " + sendfailure::deviceWentAway (r.lostPort) + " while asking for the multis. " + counted
                   + "\n\nPlease connect Lumo again and get the multis once more.";
        case Outcome::cancelled:
            return "Cancelled. " + counted + "\n\nMultis Lumo still sends will land in the Editor Multis as they arrive.";
        case Outcome::incomplete:
            break;
    }

    if (! r.anyReply)
        return "Lumo did not answer: none of the 128 multis arrived, so the Editor Multis are unchanged.\n\n"
               "Please check that MIDI from Lumo is connected and selected, and that Lumo's Device ID is the one chosen here.";

    return counted + "\n\n"
           + missingText (r, r.missing.size() == 1 ? "multi" : "multis",
                          plural ((int) (r.missing.size() - r.damaged.size()), "that slot kept its old multi.", "those slots kept their old multis."),
                          plural ((int) r.damaged.size(), "its slot holds the init multi.", "their slots hold the init multi."))
           + "\nMultis Lumo still sends will land in the Editor Multis as they arrive.";
}

juce::String timeLeft (double seconds)
{
    if (seconds < 0.0)
        return {};
    // Rounded up to whole seconds: 0.2 gives "About 1 s left", zero is raised to 1, and 256 gives
    // "About 4 min 16 s left".
    const auto whole = juce::roundToInt (std::ceil (seconds));
    if (whole < 60)
        return "About " + juce::String (juce::jmax (1, whole)) + " s left";
    return "About " + juce::String (whole / 60) + " min " + juce::String (whole % 60) + " s left";
}

juce::String backup (const BackupResult& r)
{
    const auto where = r.folder.getFullPathName();
    // A cancelled backup returns before anything else is reported.
    if (r.cancelled)
        return "The backup was cancelled. Nothing was written to " + where + ".";

    const auto links = replacedLinksText (r);
    // A complete backup gets one fixed summary naming the first and last bank files by index, 0
    // and 25, plus any replaced links.
    if (r.isComplete())
        return ("Everything Lumo holds is saved in " + where + ":\n\n"
                "26 bank files, \"" + backupfolder::bankFileName (0) + "\" to \"" + backupfolder::bankFileName (25) + "\", with 128 patches each;\n"
                "\"" + backupfolder::multiFileName() + "\" with the 128 multis, and \"" + backupfolder::multiNamesFileName() + "\" with their names.\n\n"
                "Every patch and multi arrived with a correct checksum, and every file was read back after saving. "
                "Load Patch Bank and Load Multi Bank read these files."
                + (links.isEmpty() ? juce::String() : "\n\n" + links))
            .trimEnd();

    std::vector<int> savedBanks;
    juce::StringArray otherSaved, problems;
    for (std::size_t i = 0; i < r.parts.size(); ++i)
    {
        const auto& part = r.parts[i];
        // Parts are in run order: the first numBanks are the bank files, and any after them hold
        // the multis and their names.
        const bool isBank = i < (std::size_t) BackupRun::numBanks;
        if (part.saved)
        {
            if (isBank)
                savedBanks.push_back ((int) i);
            else
                otherSaved.add ("\"" + part.fileName + "\"");
            // The names file is written with the multis even when some names did not come.
            if (! part.fetch.isComplete())
                problems.add (part.what + ": " + juce::String (part.fetch.missing.size()) + " of " + juce::String (part.fetch.expected)
                              + " did not arrive; \"" + part.fileName + "\" marks them \"(name not received)\".");
            continue;
        }

        const auto& f = part.fetch;
        // Causes are checked in order: a part never tried, then a complete fetch (so the write
        // itself failed), then a lost device, then a partial answer, and last a fetch that got
        // nothing.
        if (part.notTried.isNotEmpty())
            problems.add (part.what + ": \"" + part.fileName + "\" was not written, " + part.notTried + ".");
        else if (f.isComplete())
            problems.add (part.what + ": \"" + part.fileName + "\" could not be written (" + part.writeError + ").");
        else if (f.outcome == Outcome::deviceGone)
            problems.add (part.what + ": not saved, " + juce::String (f.received) + " of " + juce::String (f.expected)
                          + " had arrived when the device went away.");
        else if (f.outcome == Outcome::incomplete && f.anyReply)
            problems.add (part.what + ": not saved, " + juce::String (f.missing.size()) + " of " + juce::String (f.expected) + " did not arrive intact ("
                          + numberList (f.missing) + ").");
        else
            problems.add (part.what + ": not saved, nothing arrived.");
    }

    juce::String text;
    if (savedBanks.empty() && otherSaved.isEmpty())
        text << "Nothing was saved in " << where << ".\n";
    else
    {
        text << "Saved in " << where << ":\n";
        if (! savedBanks.empty())
            text << (savedBanks.size() == 1 ? "the bank file of Bank " : "the bank files of Banks ") << bankList (savedBanks) << "\n";
        if (! otherSaved.isEmpty())
            text << otherSaved.joinIntoString (" and ") << "\n";
    }
    if (! problems.isEmpty())
        text << "\nMissing:\n" << problems.joinIntoString ("\n") << "\n";

    std::vector<int> notReached;
    // Parts shorter than numBanks mean the run stopped early: with 10 parts, banks 10 to 25 and
    // the multi files are reported as not asked for.
    for (int bank = (int) r.parts.size(); bank < BackupRun::numBanks; ++bank)
        notReached.push_back (bank);
    if (! notReached.empty())
        text << (notReached.size() == 1 ? "Bank " : "Banks ") << bankList (notReached) << ", the multis and their names were not asked for.\n";
    else if (r.parts.size() == (std::size_t) BackupRun::numBanks)
        text << "The multis and their names were not asked for.\n";
    // Replaced links and moved earlier files each form their own section, set off by a blank line,
    // only when not empty.
    for (const auto& section : { links, earlierFilesText (r) })
        if (section.isNotEmpty())
            text << "\n" << section;
    if (r.stopReason.isNotEmpty())
        text << "\n" << r.stopReason;
    return text.trimEnd();
}

juce::String restore (const RestoreResult& r)
{
    juce::StringArray lines;
    for (const auto& b : r.banks)
    {
        auto line = "Bank " + bankLetter (b.bank) + ": ";
        // A bank not fully written was never read back: 40 written gives "40 of 128 patches
        // written (patches 0 to 39); the others are as they were.", and 0 written says the bank is
        // as it was.
        if (b.written < backupfolder::patchesPerBank)
        {
            // An empty sentence from the helper adds nothing to the line.
            const auto waitingText = sendfailure::stillWaitingSentence (b.waitingAtFailure, b.written, "patch", "patches");
            line << juce::String (b.written) << " of 128 patches written" << (r.cancelled ? " before Cancel" : "")
                 << (b.written > 0 ? " (patches 0 to " + juce::String (b.written - 1) + "); the others are as they were" : "; the bank is as it was")
                 << "." << (waitingText.isEmpty() ? juce::String() : " " + waitingText) << " Not read back.";
        }
        else if (! b.readBack)
        {
            line << "128 patches written, not read back.";
        }
        else if (b.differing.empty() && b.unread.empty())
        {
            line << "128 patches written, read back and identical to the file.";
        }
        else
        {
            line << "128 patches written and read back";
            if (! b.differing.empty())
            {
                juce::StringArray named;
                for (std::size_t i = 0; i < b.differing.size(); ++i)
                    named.add (juce::String (b.differing[i]) + " (\"" + b.differingNames[(int) i] + "\")");
                line << "; " << plural ((int) b.differing.size(), "1 patch differs", juce::String (b.differing.size()) + " patches differ")
                     << " from the file: " << named.joinIntoString (", ");
            }
            if (! b.unread.empty())
                line << "; " << plural ((int) b.unread.size(), "1 patch", juce::String (b.unread.size()) + " patches")
                     << " could not be read back: " << numberList (b.unread);
            line << ".";
        }
        lines.add (line);
    }

    juce::String text;
    if (r.cancelled)
        text << "The restore was cancelled.\n\n";
    text << lines.joinIntoString ("\n");
    if (r.stopReason.isNotEmpty())
        text << "\n\n" << r.stopReason;
    // A restore that fell short without Cancel or a stated reason ends with advice to write the
    // bank again.
    if (! r.isComplete() && ! r.cancelled && r.stopReason.isEmpty())
        text << "\n\nWrite the bank again to put the file's patches in place.";
    // Trimming removes the leading blank lines left when no bank line follows the cancel notice.
    return text.trim();
}
} // namespace lumo::transferreport
