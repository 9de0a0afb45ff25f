// Saving on Windows: the same promises as on Linux (a failed save keeps the old file), with
// Windows' own things under a name: names kept for devices, folders, reparse points.

#include "common/FileNameRules.h"
#include "common/RegularFileReader.h"
#include "common/SafeFileWriter.h"
#include "common/WindowsPaths.h"
#include "support/TemporaryFolders.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstring>
#include <string>

using namespace lumo;

namespace
{
// One file name and whether Windows keeps it for a device.
struct NameCase
{
    const char* name;
    bool reserved;
};

// Windows keeps these names in every folder, whatever the case and the extension; names that
// only begin like them are free.
constexpr NameCase nameCases[] = {
    { "CON", true },        { "con.syx", true },   { "Nul", true },       { "NUL.txt", true },
    { "COM1", true },       { "com9.syx", true },  { "LPT3.bank", true }, { "aux ", true },
    { "PRN.syx", true },    { "COM0", false },     { "COM10", false },    { "CONSOLE.syx", false },
    { "Lumo Bank A.syx", false }, { "nullify.syx", false }, { "Ünïcödé ✓.syx", false },
};

// Gives each test its own temporary folder, and deletes it with everything in it afterwards.
class SafeFileWriterWindows : public ::testing::Test
{
protected:
    void TearDown() override { folder.deleteRecursively(); }

    const juce::File folder = test::uniqueTemporaryFolder ("lumo-safe-writer");
};
} // namespace

TEST (ReservedNames, AreToldFromFreeNamesWithASentence)
{
    // Only the final name matters. For each case, isReservedDeviceName and whether the sentence is
    // non-empty must both agree with the table.
    for (const auto& c : nameCases)
    {
        SCOPED_TRACE (c.name);
        const auto file = juce::File ("C:\\Music").getChildFile (juce::CharPointer_UTF8 (c.name));
        EXPECT_EQ (windows::isReservedDeviceName (file.getFileName()), c.reserved);
        const auto sentence = reservedNameSentence (file);
        EXPECT_EQ (sentence.isNotEmpty(), c.reserved);
        if (c.reserved)
        {
            // The sentence for each reserved name explains that the name is kept for a device.
            EXPECT_TRUE (sentence.contains ("for a device")) << sentence;
        }
    }
}

TEST_F (SafeFileWriterWindows, RefusesDeviceNamesWithoutTouchingTheDevice)
{
    const char bytes[] = "F0 sysex";
    for (const char* name : { "NUL", "con.syx", "COM1.syx" })
    {
        SCOPED_TRACE (name);
        // The writer and readRegularFile must both answer notAFile for every such name.
        EXPECT_EQ (writeFileSafely (folder.getChildFile (name), bytes, sizeof (bytes)), SaveOutcome::notAFile);
        EXPECT_EQ (readRegularFile (folder.getChildFile (name), 100).status, FileContent::Status::notAFile);
    }
}

TEST_F (SafeFileWriterWindows, ReplacesAFileWholeAndLeavesNoTemporaryFileBehind)
{
    const auto file = folder.getChildFile (juce::CharPointer_UTF8 ("Bänk ✓ with a rather long name, to be sure.syx"));
    ASSERT_TRUE (file.replaceWithText ("old content that is longer than the new"));

    // 70000 random bytes from a fixed seed replace the text file's content.
    juce::MemoryBlock payload (70000);
    juce::Random (33).fillBitsRandomly (payload.getData(), payload.getSize());
    ASSERT_EQ (writeFileSafely (file, payload.getData(), payload.getSize()), SaveOutcome::saved);

    // Read back with a 1 MiB limit, well above the size of the payload.
    const auto read = readRegularFile (file, 1 << 20);
    ASSERT_EQ (read.status, FileContent::Status::read);
    EXPECT_EQ (read.bytes.size(), payload.getSize());
    EXPECT_EQ (0, std::memcmp (read.bytes.data(), payload.getData(), payload.getSize()));
    // There must be exactly one visible entry, and no entry matching .lumo-*, hidden or not, so no
    // temporary file is left.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, ".lumo-*"), 0);
}

TEST_F (SafeFileWriterWindows, LeavesFoldersAndReadOnlyFilesAlone)
{
    const char bytes[] = "new";
    const auto subfolder = folder.getChildFile ("A folder.syx");
    ASSERT_TRUE (subfolder.createDirectory());
    // A folder under a file name is refused and stays a folder.
    EXPECT_EQ (writeFileSafely (subfolder, bytes, sizeof (bytes)), SaveOutcome::notAFile);
    EXPECT_TRUE (subfolder.isDirectory());

    const auto readOnly = folder.getChildFile ("kept.syx");
    ASSERT_TRUE (readOnly.replaceWithText ("kept"));
    ASSERT_TRUE (readOnly.setReadOnly (true));
    // A read-only file is not opened and keeps its text.
    EXPECT_EQ (writeFileSafely (readOnly, bytes, sizeof (bytes)), SaveOutcome::couldNotOpen);
    EXPECT_EQ (readOnly.loadFileAsString(), "kept");
    // Cleared again so that TearDown can delete the file along with the folder.
    readOnly.setReadOnly (false);
}

TEST_F (SafeFileWriterWindows, ReaderTurnsAwayFoldersAndMissingNames)
{
    // Besides refusing it, the reader says what the name is instead, here a folder.
    EXPECT_EQ (readRegularFile (folder, 100).status, FileContent::Status::notAFile);
    EXPECT_EQ (readRegularFile (folder, 100).whatItIs, "a folder");
    EXPECT_EQ (readRegularFile (folder.getChildFile ("missing.syx"), 100).status, FileContent::Status::missing);

    const auto file = folder.getChildFile ("long.syx");
    ASSERT_TRUE (file.replaceWithText ("0123456789"));
    // The limit is inclusive: a 10-byte file is too long with a limit of 9 but is read with a
    // limit of 10.
    EXPECT_EQ (readRegularFile (file, 9).status, FileContent::Status::tooLong);
    EXPECT_EQ (readRegularFile (file, 10).status, FileContent::Status::read);
}
