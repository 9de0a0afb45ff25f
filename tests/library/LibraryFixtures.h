#pragma once

// Patches and folders that look like a user's: every parameter random within its range, names
// with quotes, percent signs, underscores and other characters that search code gets wrong.

#include "catalogue/ParameterCatalogue.h"
#include "library/AsyncLibrary.h"
#include "library/LibraryTypes.h"
#include "store/PatchFile.h"
#include "support/MessagePump.h"
#include "support/TemporaryFolders.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace lumo::test
{
inline const juce::StringArray& oddNames()
{
    static const juce::StringArray names { "Fat \"Bass\"",   "100% Wet",     "snake_case pad", "O'Brien Lead",
                                           "a_b%c\\d",       "  Spaced  ",   "Glass*Bell",     "NEAR(x) OR y",
                                           "-minus AND",     "Brass {1}",    "Saw^2 [stab]",   "tab\tname",
                                           "Warm Strings",   "Acid Line 303", "Sub Bass",      "Choir ~ Air" };
    return names;
}

/** A patch whose every byte lies in its parameter's range (reserved bytes 0), named `name`. */
inline library::PatchBytes randomPatch (juce::Random& random, const juce::String& name)
{
    library::PatchBytes patch {};
    for (int i = 0; i < PatchRecord::nameOffset; ++i)
    {
        const int low = ParameterMinima()[(size_t) i];
        const int high = ParameterMaxima()[(size_t) i];
        patch[(size_t) i] = (Byte) (low + random.nextInt (high - low + 1));
    }
    auto record = PatchRecord::fromParameters (patch.data());
    record.setName (name);
    std::copy (record.bytes.begin(), record.bytes.begin() + PatchRecord::numParameters, patch.begin());
    return patch;
}

inline library::PatchBytes randomPatch (juce::Random& random)
{
    const auto& names = oddNames();
    return randomPatch (random, names[random.nextInt (names.size())] + " " + juce::String (random.nextInt (1000)));
}

inline library::PatchBytes renamed (library::PatchBytes patch, const juce::String& name)
{
    auto record = PatchRecord::fromParameters (patch.data());
    record.setName (name);
    std::copy (record.bytes.begin(), record.bytes.begin() + PatchRecord::numParameters, patch.begin());
    return patch;
}

inline Bytes bankFileOf (const std::vector<library::PatchBytes>& patches)
{
    std::vector<PatchRecord> records;
    for (const auto& p : patches)
        records.push_back (PatchRecord::fromParameters (p.data()));
    records.resize (patchfile::recordsPerBank, makeDefaultPatch());
    return patchfile::bankFile (17, records.data());
}

inline Bytes singlePatchFileOf (const library::PatchBytes& patch)
{
    return patchfile::singlePatchFile (17, PatchRecord::fromParameters (patch.data()));
}

inline void writeBytes (const juce::File& file, const Bytes& bytes)
{
    file.getParentDirectory().createDirectory();
    if (bytes.empty())
        file.create();
    else
        file.replaceWithData (bytes.data(), bytes.size());
}

/** A folder of its own under the temporary folder, removed afterwards. */
struct TemporaryFolder
{
    TemporaryFolder()
        : folder (lumo::test::uniqueTemporaryFolder ("lumo-library"))
    {
        folder.createDirectory();
    }
    ~TemporaryFolder()
    {
        folder.setReadOnly (false, true);
        folder.deleteRecursively();
    }

    juce::File file (const juce::String& relative) const { return folder.getChildFile (relative); }

    juce::File folder;
};
/** Every source of every sound (hidden ones too), once all writes queued so far are done. */
inline std::vector<library::SoundDetails> everySoundIn (library::AsyncLibrary& library)
{
    std::optional<std::vector<library::SoundDetails>> result;
    library.write<std::vector<library::SoundDetails>> (
        [] (library::Library& l) {
            std::vector<library::SoundDetails> all;
            library::SoundQuery query;
            query.includeHidden = true;
            for (const auto& row : l.rows (query, 0, 100000))
                all.push_back (*l.details (row.id));
            return all;
        },
        [&] (std::vector<library::SoundDetails> all) { result = std::move (all); });
    pumpUntil ([&] { return result.has_value(); }, 20000);
    return result.value_or (std::vector<library::SoundDetails> {});
}

/** Random bytes over the start of every third page from the third on (or from about the
    middle of the file, where rows lie rather than the tables' first pages), as a failing disk
    or another program might leave a closed library. */
inline void overwriteSomePages (const juce::File& file, int seed, bool onlyTheSecondHalf = false)
{
    juce::MemoryBlock content;
    file.loadFileAsData (content);
    juce::Random random (seed);
    const size_t first = onlyTheSecondHalf ? content.getSize() / 2 / 4096 * 4096 : 8192;
    for (size_t i = first; i + 4096 < content.getSize(); i += 3 * 4096)
        for (size_t j = 0; j < 600; ++j)
            static_cast<char*> (content.getData())[i + j] = (char) random.nextInt (256);
    file.replaceWithData (content.getData(), content.getSize());
}

/** Copies the library file with its write-ahead log and shared memory, as a program killed
    while it had the library open leaves them, into `folder`; returns the copy. */
inline juce::File copyAsACrashLeavesIt (const juce::File& file, const juce::File& folder)
{
    folder.createDirectory();
    for (const char* suffix : { "", "-wal", "-shm" })
        juce::File (file.getFullPathName() + suffix).copyFileTo (folder.getChildFile (file.getFileName() + suffix));
    return folder.getChildFile (file.getFileName());
}

/** `n` random patches with random names. */
inline std::vector<library::PatchBytes> randomPatches (juce::Random& random, int n)
{
    std::vector<library::PatchBytes> patches;
    for (int i = 0; i < n; ++i)
        patches.push_back (randomPatch (random));
    return patches;
}

/** `count` bank files of random patches, "Bank 0.syx" and on, in `folder`. */
inline void writeRandomBanks (const juce::File& folder, int count, juce::Random& random)
{
    for (int f = 0; f < count; ++f)
        writeBytes (folder.getChildFile ("Bank " + juce::String (f) + ".syx"), bankFileOf (randomPatches (random, 128)));
}
} // namespace lumo::test
