/*
 * Parses the options and sound names shared by the commands that make new sounds. Each reader
 * fills `problem` and gives nothing when the text is wrong. readSoundSource sends a name of digits
 * only to the user library, and any other name to a patch or bank file read from disk. A file name
 * may end in ":slot" to pick one record of a bank. The resulting SoundSource either holds a patch
 * or a problem, with wrongUsage set only when the text itself could not name a sound.
 */
#include "cli/ExploreArguments.h"

#include "cli/UserLibrary.h"
#include "common/RegularFileReader.h"
#include "store/PatchFile.h"

namespace lumo::cli::explorearguments
{
namespace
{
    bool isDigits (const juce::String& text) { return text.isNotEmpty() && text.containsOnly ("0123456789"); }

    juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }

    /** The patch of a file's record, or why there is none. */
    SoundSource fromFile (const juce::File& file, std::optional<int> slot)
    {
        SoundSource source;
        const auto path = file.getFullPathName();
        // Reading stops at the patch file's maximum size, so an oversized file comes back as
        // tooLong rather than being loaded whole.
        const auto read = readRegularFile (file, (std::size_t) patchfile::maximumFileSize);
        switch (read.status)
        {
            case FileContent::Status::read: break;
            case FileContent::Status::missing: source.problem = "there is no file " + path; return source;
            case FileContent::Status::notAFile: source.problem = path + " is " + read.whatItIs + ", not a patch or bank file"; return source;
            case FileContent::Status::tooLong: source.problem = path + " is too long for a patch or bank file"; return source;
            case FileContent::Status::unreadable: source.problem = path + " could not be read"; return source;
        }

        const auto records = patchfile::readRecords (read.bytes.data(), read.bytes.size());
        if (records.empty())
        {
            source.problem = path + " is no Lumo patch or bank file";
            return source;
        }
        // A file of one record needs no slot, and the slot defaults to 0 below. A file of several
        // records without a slot is refused, and the message lists the valid range. For example,
        // 128 records gives "0 to 127".
        if (! slot.has_value() && records.size() > 1)
        {
            source.problem = path + " holds " + juce::String ((int) records.size()) + " patches: name one by its slot, "
                             + quoted (file.getFileName() + ":17") + " (0 to " + juce::String ((int) records.size() - 1) + ")";
            source.wrongUsage = true;
            return source;
        }
        const auto index = slot.value_or (0);
        // A slot is also checked against this file's own record count, so "single.syx:1" fails
        // when the file holds only one patch.
        if (index >= (int) records.size())
        {
            source.problem = path + " has no slot " + juce::String (index) + "; its slots are 0 to " + juce::String ((int) records.size() - 1);
            source.wrongUsage = true;
            return source;
        }
        const auto& record = records[(size_t) index];
        // The slot appears in the description only when one was named. It is set before the
        // checksum test so that the damage message can name the record.
        source.description = slot.has_value() ? "slot " + juce::String (index) + " of " + path : path;
        if (! record.intact)
        {
            source.problem = "The patch in " + source.description + " is damaged (its checksum does not match)";
            return source;
        }
        explore::Patch patch;
        std::copy (record.parameters.begin(), record.parameters.end(), patch.begin());
        source.patch = patch;
        return source;
    }

    // The description is set first, so messages carry it even when the sound cannot be found.
    SoundSource fromLibrary (const juce::String& number)
    {
        SoundSource source;
        source.description = "sound " + number + " of the library";
        auto opened = openUserLibrary (LibraryUse::existing);
        if (opened.library == nullptr)
        {
            source.problem = opened.problem;
            return source;
        }
        // The limit of 18 digits keeps getLargeIntValue within a signed 64-bit value, since
        // 999999999999999999 fits. A longer number is treated as not found without being parsed.
        const auto found = number.length() <= 18 ? opened.library->patch ((library::SoundId) number.getLargeIntValue()) : std::nullopt;
        if (! found.has_value())
        {
            // A lookup that fails because the library could not be read is reported as such,
            // rather than as a missing sound.
            if (const auto problem = opened.library->lastReadError(); problem.isNotEmpty())
                source.problem = "The library could not be read: " + problem;
            else
                source.problem = "The library has no sound " + number + " (`library search` lists the sounds with their numbers)";
            return source;
        }
        explore::Patch patch;
        // Only as many bytes as the patch holds are copied from the stored sound.
        std::copy_n (found->bytes.begin(), patch.size(), patch.begin());
        source.patch = patch;
        return source;
    }
} // namespace

std::vector<Option> options (const juce::String& amountHelp)
{
    return {
        { amountOption, {}, ValueKind::number, "PERCENT", amountHelp, true },
        { seedOption, {}, ValueKind::number, "N", "the seed of the random choices: the same seed gives the same sounds (default: a fresh one, printed)" },
        { lockOption, {}, ValueKind::text, "NAMES", "also keep these parameters (names as the editor shows them, separated by commas)" },
        { unlockOption, {}, ValueKind::text, "NAMES", "let these parameters change, though locked by default" },
    };
}

// The check accepts "30", "30%" and "30 %". The length limit of three digits keeps getIntValue
// from overflowing on long digit strings, and "007" is read as 7. The error quotes the text as it
// was typed, before trimming.
std::optional<int> amount (const Arguments& arguments, int lowest, juce::String& problem)
{
    auto text = arguments.value (amountOption).trim();
    if (text.endsWithChar ('%'))
        text = text.dropLastCharacters (1).trimEnd();
    if (isDigits (text) && text.length() <= 3 && text.getIntValue() >= lowest && text.getIntValue() <= 100)
        return text.getIntValue();
    problem = juce::String (amountOption) + " takes a percentage from " + juce::String (lowest) + " to 100, not " + quoted (arguments.value (amountOption));
    return std::nullopt;
}

// With no --seed, the seed is drawn fresh from the system's random numbers. The header says it is
// printed elsewhere so that the same sounds can be made again.
std::optional<std::uint64_t> seed (const Arguments& arguments, juce::String& problem)
{
    if (! arguments.has (seedOption))
        return (std::uint64_t) juce::Random::getSystemRandom().nextInt64();

    const auto text = arguments.value (seedOption).trim();
    std::uint64_t value = 0;
    // Longer input is refused before any arithmetic is done, so a 20-digit limit also rejects
    // zero-padded values that would otherwise fit.
    bool fits = isDigits (text) && text.length() <= 20;
    for (int i = 0; fits && i < text.length(); ++i)
    {
        const auto digit = (std::uint64_t) (text[i] - '0');
        // This guarantees value * 10 + digit <= UINT64_MAX. Near the top, value
        // 1844674407370955161 still fits with digit 5, because (MAX - 5) / 10 equals it. With
        // digit 6, the bound is 1844674407370955160 and the check fails. The loop then stops, and
        // the overflowed value is never returned.
        fits = value <= (UINT64_MAX - digit) / 10;
        value = value * 10 + digit;
    }
    if (fits)
        return value;
    problem = juce::String (seedOption) + " takes a whole number from 0 to " + juce::String (UINT64_MAX) + ", not " + quoted (arguments.value (seedOption));
    return std::nullopt;
}

std::optional<explore::LockSet> locks (const Arguments& arguments, juce::String& problem)
{
    auto locks = explore::LockSet::defaults();
    using Step = std::pair<const char*, bool>;
    // --unlock is applied before --lock, so a name given to both ends up locked.
    for (const auto& [optionName, lock] : { Step { unlockOption, false }, Step { lockOption, true } })
    {
        if (! arguments.has (optionName))
            continue;
        for (const auto& name : juce::StringArray::fromTokens (arguments.value (optionName), ",", {}))
        {
            // Empty tokens, as in "A,,B" or a trailing comma, are skipped rather than treated as
            // unknown names.
            if (name.trim().isEmpty())
                continue;
            // The first unknown name stops the whole reading, so no partly applied lock set is
            // returned.
            if (! locks.setLocked (name, lock))
            {
                problem = juce::String (optionName) + " takes parameter names as the editor shows them, such as \"Filter 1 Cutoff\"; there is no "
                          + quoted (name.trim());
                return std::nullopt;
            }
        }
    }
    return locks;
}

SoundSource readSoundSource (const juce::String& text)
{
    const auto here = juce::File::getCurrentWorkingDirectory();
    // Text made only of digits always means a library sound, never a file. A file named by digits
    // must be written with a path such as "./12".
    if (isDigits (text))
        return fromLibrary (text);

    // "Bank A.syx:17": a slot after the last colon, where the rest names a file.
    const auto slotText = text.fromLastOccurrenceOf (":", false, false);
    const auto fileText = text.upToLastOccurrenceOf (":", false, false);
    // The slot form applies only when the text before the last colon names an existing file.
    // Otherwise the whole text, colon included, is tried as a file name. So ":5" falls through,
    // because its file part is empty.
    if (text.containsChar (':') && isDigits (slotText) && fileText.isNotEmpty() && here.getChildFile (fileText).existsAsFile())
    {
        // The length test stops getIntValue from overflowing on a long run of digits before it is
        // compared with the bank size.
        if (slotText.length() > 3 || slotText.getIntValue() >= patchfile::recordsPerBank)
        {
            SoundSource source;
            source.problem = "A slot of a bank is a number from 0 to 127, not " + slotText;
            source.wrongUsage = true;
            return source;
        }
        return fromFile (here.getChildFile (fileText), slotText.getIntValue());
    }
    if (text.isEmpty())
    {
        SoundSource source;
        source.problem = "An empty name is no sound: name a patch file, a bank file and slot (\"Bank A.syx:17\") or a library sound's number";
        source.wrongUsage = true;
        return source;
    }
    // Names are resolved against the current working directory.
    return fromFile (here.getChildFile (text), std::nullopt);
}
} // namespace lumo::cli::explorearguments
