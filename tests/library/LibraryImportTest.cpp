// Importing a folder tree as users keep them: copies, renamed copies, damaged files, files that
// hold other messages, odd names and letter cases, a link that loops and a pipe.

#include "library/Library.h"
#include "library/LibraryFixtures.h"
#include "midi/SysexFrame.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace lumo;
using namespace lumo::library;
using namespace lumo::test;

namespace
{
// Appends the parts in the order given, so the capture below keeps its messages in file order.
Bytes concatenated (std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& p : parts)
        all.insert (all.end(), p.begin(), p.end());
    return all;
}

// Seed 21 makes the tree the same on every run. The files are arranged so each total in the tests
// below follows from them: two copies of one bank, single patches, a mixed capture, damaged and
// non-patch files, a directory with a .syx name, a symbolic link back to the temporary folder and
// a named pipe.
struct UserFolder
{
    UserFolder()
    {
        juce::Random random (21);
        // Kept so tests can compare against the bank's patches; bank[5] is reused below under
        // another name.
        bank = randomPatches (random, 128);
        const auto bankBytes = bankFileOf (bank);
        writeBytes (root ("banks/Bank A.syx"), bankBytes);
        // The same bytes again under an upper-case name and extension, so all 128 sounds are seen
        // a second time and count as already in the library.
        writeBytes (root ("banks/copy/BANK A COPY.SYX"), bankBytes);
        // Patch 5 of the bank under the name "Screamer 2", so one known sound gains a second name.
        writeBytes (root ("singles/Renamed \"Lead\".Syx"), singlePatchFileOf (renamed (bank[5], "Screamer 2")));
        writeBytes (root ("singles/Brand new 100%.syx"), singlePatchFileOf (randomPatch (random)));
        // A name with non-ASCII characters given as UTF-8 bytes, plus an ampersand, quotes, a hash
        // and a backslash.
        writeBytes (root (juce::CharPointer_UTF8 ("odd/\xc3\xbc" "n\xc3\xaf" "code & 'quotes' #1 -x\\y.syx")),
                    singlePatchFileOf (randomPatch (random)));

        // A capture from a SysEx tool: stray bytes, a multi, the synthesizer's reply to a patch
        // request, another maker's message, and a patch dump.
        const Byte multi[sysex::multiSize] {};
        const auto reply = randomPatch (random);
        const auto dump = randomPatch (random);
        // A complete message from 0xF0 to 0xF7 that belongs to no patch, and must be passed over
        // inside the capture.
        const Bytes otherMaker { 0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7 };
        writeBytes (root ("mixed/capture.syx"),
                    concatenated ({ Bytes { 0x00, 0x12, 0xF7 }, sysex::multiDump (17, 0x00, 3, multi),
                                    sysex::patchReply (17, 2, 40, reply.data()), otherMaker,
                                    sysex::patchDump (17, 0x7F, 0x7F, dump.data()) }));

        auto badChecksum = bankBytes;
        // Flips the lowest bit of the byte at recordSize × 9 + 232, so the file is refused for
        // damaged records rather than read in part.
        badChecksum[(size_t) (patchfile::recordSize * 9 + 232)] ^= 0x01;
        writeBytes (root ("damaged/bad checksum.syx"), badChecksum);
        // The first 1000 bytes only; the summary text below reports this as one damaged patch
        // record.
        writeBytes (root ("damaged/truncated.syx"), Bytes (bankBytes.begin(), bankBytes.begin() + 1000));

        writeBytes (root ("notes.syx"), Bytes { 'h', 'e', 'l', 'l', 'o', '\n' });
        // writeBytes creates a zero-length file here, which is refused because it holds no patch.
        writeBytes (root ("empty.syx"), {});
        // A valid patch under a .txt extension; it appears neither among the 12 files reported nor
        // among the refused ones.
        writeBytes (root ("readme.txt"), singlePatchFileOf (randomPatch (random)));
        // A directory whose name ends in .syx: it has to be walked into, and its inner.syx is one
        // of the 12 files.
        writeBytes (root ("dir.syx/inner.syx"), singlePatchFileOf (randomPatch (random)));

        ::symlink (temp.folder.getFullPathName().toRawUTF8(), root ("loop").getFullPathName().toRawUTF8());
        ::mkfifo (root ("fifo.syx").getFullPathName().toRawUTF8(), 0644);
    }

    // Every path lies under "tree/", so root ("") is the folder that gets imported and the link at
    // "loop" points above it.
    juce::File root (const juce::String& relative) const { return temp.file ("tree/" + relative); }

    std::vector<PatchBytes> bank;
    TemporaryFolder temp;
};

using Reason = ImportSummary::Refusal::Reason;

/** The folder above and an empty library beside it. */
struct FolderAndLibrary
{
    UserFolder folder;
    TemporaryFolder libraryFolder;
    // Declared after libraryFolder, so the folder exists before the library opens its file, and
    // the library is destroyed before the folder is deleted.
    Library library { libraryFolder.file ("library.sqlite") };
};
} // namespace

TEST (LibraryImport, AFolderTreeGivesTheExactSummary)
{
    FolderAndLibrary f;
    auto& folder = f.folder;
    auto& library = f.library;

    std::vector<ImportProgress> progress;
    const auto summary = library.importFolder (folder.root (""), [&] (const ImportProgress& p) { progress.push_back (p); });

    // 12 .syx files are found and 5 are refused, which leaves these 7.
    EXPECT_EQ (summary.filesImported, 7);
    // 256 patches from the two bank copies, one from each of the four single-patch files, and the
    // reply and dump from the capture. The multi is not counted as a patch.
    EXPECT_EQ (summary.patches, 262);
    // 128 from the bank, plus Brand new, the odd name, inner.syx, the reply and the dump.
    EXPECT_EQ (summary.soundsNew, 133);
    // The 128 patches of the bank's copy plus the renamed patch 5.
    EXPECT_EQ (summary.soundsAlreadyThere, 129);
    EXPECT_EQ (summary.newNamesForKnownSounds, 1);
    EXPECT_FALSE (summary.cancelled);
    EXPECT_TRUE (summary.error.isEmpty());

    std::map<juce::String, Reason> refused;
    for (const auto& r : summary.refused)
        refused[r.file.getFileName()] = r.reason;
    const std::map<juce::String, Reason> expected { { "bad checksum.syx", Reason::damagedRecords },
                                                    { "truncated.syx", Reason::damagedRecords },
                                                    { "notes.syx", Reason::noPatch },
                                                    { "empty.syx", Reason::noPatch },
                                                    { "fifo.syx", Reason::notRegularFile } };
    EXPECT_EQ (refused, expected);

    ASSERT_EQ (progress.size(), 12u) << "one report per file, before it is read";
    EXPECT_EQ (progress.front().filesTotal, 12);
    // Each report comes before its file is read, so the twelfth report shows 11 files done.
    EXPECT_EQ (progress.back().filesDone, 11);

    EXPECT_EQ (library.count ({}), 133);
    EXPECT_TRUE (summary.text().contains ("133 new sounds, 129 already in the library (1 under a new name)"));
    EXPECT_TRUE (summary.text().contains ("truncated.syx: 1 damaged patch record"));
}

TEST (LibraryImport, SourcesNameTheFileAndTheSlot)
{
    FolderAndLibrary f;
    auto& folder = f.folder;
    auto& library = f.library;
    library.importFolder (folder.root (""));

    SoundQuery renamedCopy;
    renamedCopy.text = "Screamer 2";
    const auto rows = library.rows (renamedCopy, 0, 10);
    ASSERT_EQ (rows.size(), 1u);
    const auto details = library.details (rows.front().id);
    ASSERT_TRUE (details);
    // The bank's own name and "Screamer 2".
    ASSERT_EQ (details->names.size(), 2u);

    juce::StringArray seen;
    for (const auto& s : details->sources)
        seen.add (juce::File (s.source.path).getFileName() + " slot " + juce::String (s.source.slot));
    // A case-sensitive sort puts "BANK A COPY" before "Bank A", because 'A' sorts before 'a'. A
    // single-patch file has no slot, so its slot shows as -1.
    seen.sort (false);
    EXPECT_EQ (seen.joinIntoString ("|"), "BANK A COPY.SYX slot 5|Bank A.syx slot 5|Renamed \"Lead\".Syx slot -1");

    SoundQuery all;
    bool foundReply = false;
    for (const auto& row : library.rows (all, 0, 1000))
    {
        const auto sounds = library.details (row.id);
        for (const auto& s : sounds->sources)
            if (s.source.path.endsWith ("capture.syx") && s.source.bank == 2 && s.source.slot == 40)
                foundReply = true;
    }
    EXPECT_TRUE (foundReply) << "a reply's bank and program are its source";
}

TEST (LibraryImport, CancelStopsWithinAFileAndLeavesThatFileOutWhole)
{
    // "banks" holds two bank files of 128 patches. Stopped as the second begins, the first is
    // in and the second is not; stopped half-way through the first (after 64 patches), nothing
    // of it is stored.
    struct Case
    {
        const char* what;
        int stopAtFile;  // stop once progress reports this file (1-based); 0: never by file
        int stopAtLook;  // stop at this look of shouldStop; 0: never by look
        // Both bank files hold the same 128 patches, so a whole import gives 128 sounds however
        // far a cancelled one got.
        int filesImported, filesNotRead, sounds;
    };
    const Case cases[] = {
        { "as the second file begins", 2, 0, 1, 1, 128 },
        { "half-way through the first file", 0, 3, 0, 2, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        FolderAndLibrary f;
        int filesBegun = 0, looks = 0;
        const auto summary = f.library.importFolder (
            f.folder.root ("banks"), [&] (const ImportProgress&) { ++filesBegun; },
            [&] { return ++looks == c.stopAtLook || (c.stopAtFile > 0 && filesBegun >= c.stopAtFile); });

        EXPECT_TRUE (summary.cancelled);
        EXPECT_EQ (summary.filesImported, c.filesImported);
        EXPECT_EQ (summary.filesNotRead, c.filesNotRead);
        EXPECT_EQ (f.library.count ({}), c.sounds);
        EXPECT_TRUE (summary.text().contains ("cancelled"));
        // What was stopped can be imported whole afterwards.
        EXPECT_FALSE (f.library.importFolder (f.folder.root ("banks")).cancelled);
        EXPECT_EQ (f.library.count ({}), 128);
    }
}

TEST (LibraryImport, ImportingTheSameFolderAgainAddsOnlySources)
{
    FolderAndLibrary f;
    auto& folder = f.folder;
    auto& library = f.library;
    library.importFolder (folder.root (""));
    const auto again = library.importFolder (folder.root (""));
    EXPECT_EQ (again.soundsNew, 0);
    // Every one of the 262 patches is now known, and no name is new.
    EXPECT_EQ (again.soundsAlreadyThere, 262);
    EXPECT_EQ (again.newNamesForKnownSounds, 0);
    EXPECT_EQ (library.count ({}), 133);

    // Each file's slot is still one source, seen twice.
    SoundQuery all;
    for (const auto& row : library.rows (all, 0, 1000))
    {
        const auto details = library.details (row.id);
        ASSERT_TRUE (details);
        for (const auto& s : details->sources)
            EXPECT_EQ (s.count, 2) << row.name << " from " << s.source.path << " slot " << s.source.slot;
    }
}
