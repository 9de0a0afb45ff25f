/*
 * Imports the files findSyxFiles finds under a folder and tallies the outcome. Each file is read
 * whole; oversized, unreadable or non-regular files are refused, and the rest are scanned for
 * patch frames. A file with a damaged record or no patch is refused; otherwise its patches become
 * sightings passed to add. Stopping is checked after the search, inside add and after each file.
 * ImportSummary::text turns the tallies into lines for the user.
 */
#include "library/Library.h"

#include "library/FolderFiles.h"
#include "library/PatchFrames.h"

namespace lumo::library
{
namespace
{
    // Bank bytes below this count are taken as synthesizer banks in sourceOf.
    constexpr int numSynthesizerBanks = 26;
    // A frame whose bank byte equals this keeps only its program byte, as the slot.
    constexpr Byte bankFileBank = 0x7E;

    using Refusal = ImportSummary::Refusal;

    Refusal refusal (const juce::File& file, Refusal::Reason reason, const juce::String& text)
    {
        return { file, reason, text };
    }

    juce::String plural (int n, const char* one, const char* many)
    {
        return juce::String (n) + " " + (n == 1 ? one : many);
    }

    /** Where a frame's patch came from, as far as its bank and program bytes tell. */
    PatchSource sourceOf (const FoundPatch& found, const juce::String& path)
    {
        // Bank or slot stays -1 when the bytes do not tell it.
        PatchSource source { SourceKind::file, -1, -1, path };
        // Example: bank 3, program 17 gives bank 3, slot 17; a bank byte equal to bankFileBank
        // gives bank -1, slot 17.
        if (found.bank < numSynthesizerBanks)
        {
            source.bank = found.bank;
            source.slot = found.program;
        }
        else if (found.bank == bankFileBank)
            source.slot = found.program;
        return source;
    }
} // namespace

ImportSummary Library::importFolder (const juce::File& folder,
                                     const std::function<void (const ImportProgress&)>& progress,
                                     const std::function<bool()>& shouldStop)
{
    ImportSummary summary;
    // A read-only library reads nothing: the summary carries only the read-only reason as its
    // error.
    if (! isWritable())
    {
        summary.error = readOnlyResult().getErrorMessage();
        return summary;
    }

    // An empty shouldStop means the import is never stopped.
    const auto stop = [&] { return shouldStop && shouldStop(); };
    const auto files = findSyxFiles (folder, stop);
    const int total = (int) files.size();
    // Stopped during the search: no file is read, so every found file counts as not read.
    if (stop())
    {
        summary.cancelled = true;
        summary.filesNotRead = total;
        return summary;
    }

    for (int i = 0; i < total; ++i)
    {
        const auto& file = files[(size_t) i];
        if (progress)
            progress ({ i, total, file });

        // Only a file whose status is read goes on to the scan; the switch records each other
        // status as a refusal.
        const auto content = readWholeFile (file, maximumImportFileSize);
        switch (content.status)
        {
            case FileContent::Status::read: break;
            case FileContent::Status::notRegularFile:
                summary.refused.push_back (refusal (file, Refusal::Reason::notRegularFile, "not a regular file"));
                break;
            case FileContent::Status::tooLarge:
                summary.refused.push_back (refusal (file, Refusal::Reason::tooLarge,
                                                    "larger than " + juce::File::descriptionOfSizeInBytes (maximumImportFileSize)));
                break;
            case FileContent::Status::unreadable:
                summary.refused.push_back (refusal (file, Refusal::Reason::unreadable, "could not be read: " + content.problem));
                break;
        }

        if (content.status == FileContent::Status::read)
        {
            const auto scan = findPatchFrames (content.bytes.data(), content.bytes.size());
            // One damaged record refuses the whole file, even when whole patches sit beside it.
            if (scan.damaged > 0)
                summary.refused.push_back (refusal (file, Refusal::Reason::damagedRecords,
                                                    plural (scan.damaged, "damaged patch record", "damaged patch records")
                                                        + " (nothing of the file was taken)"));
            else if (scan.patches.empty())
                summary.refused.push_back (refusal (file, Refusal::Reason::noPatch, "holds no patch"));
            else
            {
                // All sightings of one file share this time and its full path.
                const auto now = juce::Time::currentTimeMillis();
                const auto path = file.getFullPathName();
                std::vector<PatchSighting> sightings;
                sightings.reserve (scan.patches.size());
                for (const auto& found : scan.patches)
                    sightings.push_back (PatchSighting::of (found.patch.data(), sourceOf (found, path), now));

                // add gets the stop test too, so it can cancel part way through a file.
                const auto added = add (sightings, stop);
                if (added.cancelled)
                {
                    summary.cancelled = true;
                    // The file being added counts as not read: with 10 files, cancelling at i = 3
                    // leaves 7.
                    summary.filesNotRead = total - i;
                    return summary;
                }
                if (added.result.failed())
                {
                    summary.refused.push_back (refusal (file, Refusal::Reason::notStored, "not stored"));
                    summary.error = added.result.getErrorMessage();
                    // The first failure to store ends the import; this file is refused and only
                    // the later ones count as not read, so failing at i = 3 of 10 leaves 6.
                    summary.filesNotRead = total - i - 1;
                    return summary;
                }

                ++summary.filesImported;
                for (const auto& p : added.patches)
                {
                    ++summary.patches;
                    if (p.newSound)
                        ++summary.soundsNew;
                    else
                        ++summary.soundsAlreadyThere;
                    // A new name is counted apart from new or known, so one patch can add to both
                    // tallies.
                    if (p.newName)
                        ++summary.newNamesForKnownSounds;
                }
            }
        }

        // After the last file nothing is left to skip, so a stop then is not reported as a
        // cancellation.
        if (stop() && i + 1 < total)
        {
            summary.cancelled = true;
            summary.filesNotRead = total - i - 1;
            break;
        }
    }
    return summary;
}

juce::String ImportSummary::text() const
{
    juce::StringArray lines;
    // Example: "Imported 2 files: 5 new sounds, 3 already in the library (1 under a new name)."
    juce::String first = "Imported " + plural (filesImported, "file", "files") + ": "
                         + plural (soundsNew, "new sound", "new sounds") + ", "
                         + juce::String (soundsAlreadyThere) + " already in the library";
    if (newNamesForKnownSounds > 0)
        first << " (" << plural (newNamesForKnownSounds, "under a new name", "under new names") << ")";
    lines.add (first + ".");

    if (! refused.empty())
    {
        lines.add (plural ((int) refused.size(), "file was refused:", "files were refused:"));
        for (const auto& r : refused)
            lines.add ("    " + r.file.getFullPathName() + ": " + r.text);
    }
    if (cancelled)
        lines.add ("The import was cancelled; " + plural (filesNotRead, "file was", "files were") + " not read.");
    // The not-read count is added to the error only when some file was skipped.
    if (error.isNotEmpty())
        lines.add (error + (filesNotRead > 0 ? " " + plural (filesNotRead, "file was", "files were") + " not read." : juce::String()));
    return lines.joinIntoString ("\n");
}
} // namespace lumo::library
