// The files of a backup folder as the backup writes them and the restore reads them, in folders
// that hold odd things under the backup's names: pipes, devices, links of every kind, folders.

#include "store/PatchFile.h"
#include "support/UnprivilegedChild.h"
#include "transfer/BackupFolder.h"
#include "transfer/TransferTestSupport.h"

#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
/** A bank file as a backup writes it, with patches of random content and odd names. */
Bytes randomBankFile (int seed)
{
    juce::Random random (seed);
    std::vector<PatchRecord> patches;
    for (int program = 0; program < 128; ++program)
    {
        PatchRecord patch;
        for (int i = 0; i < PatchRecord::numParameters; ++i)
            patch.bytes[(std::size_t) i] = (Byte) random.nextInt (128);
        patch.setName (juce::String::fromUTF8 ("P\xc3\xa4tch #") + juce::String (program) + " ~/");
        patches.push_back (patch);
    }
    return patchfile::bankFile (0x11, patches.data());
}

std::string describe (const backupfolder::BankFile& file)
{
    switch (file.status)
    {
        case backupfolder::BankFile::Status::complete: return "complete";
        case backupfolder::BankFile::Status::missing: return "missing";
        case backupfolder::BankFile::Status::unusable: return ("unusable: " + file.problem).toStdString();
    }
    return "?";
}

std::string linkTarget (const juce::File& file)
{
    char buffer[4096];
    const auto length = ::readlink (file.getFullPathName().toRawUTF8(), buffer, sizeof (buffer));
    return length < 0 ? std::string() : std::string (buffer, (size_t) length);
}

bool isKind (const juce::File& file, mode_t kind)
{
    struct stat info {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && (info.st_mode & S_IFMT) == kind;
}
} // namespace

TEST (BackupFolder, OnlyCompleteIntactBankFilesAreOffered)
{
    TemporaryFolder folder;
    RecordingNotifier notifier;
    SimulatorRig rig;
    SoundStore store (rig.context, rig.manager, notifier);
    tagBothBanks (store);
    store.saveBankFile (0, folder.folder.getChildFile ("Lumo Bank A.syx"));

    auto damaged = patchfile::bankFile (17, std::vector<PatchRecord> (128, taggedPatch ("x")).data());
    damaged[8 + 234 * 3] ^= 0x01; // one data byte of patch 3
    folder.folder.getChildFile ("Lumo Bank B.syx").replaceWithData (damaged.data(), damaged.size());
    folder.folder.getChildFile ("Lumo Bank C.syx").replaceWithData (damaged.data(), 234 * 5);

    const auto a = backupfolder::readBankFile (folder.folder, 0);
    EXPECT_EQ (a.status, backupfolder::BankFile::Status::complete);
    ASSERT_EQ (a.patches.size(), 128u);
    EXPECT_TRUE (a.patches[7].samePatchAs (store.getSlot (0, 7)));

    const auto b = backupfolder::readBankFile (folder.folder, 1);
    EXPECT_EQ (b.status, backupfolder::BankFile::Status::unusable);
    EXPECT_EQ (b.problem, "1 patch is damaged");
    EXPECT_EQ (backupfolder::readBankFile (folder.folder, 2).problem, "holds 5 of 128 patches");
    EXPECT_EQ (backupfolder::readBankFile (folder.folder, 3).status, backupfolder::BankFile::Status::missing);
}

TEST (BackupFolder, TheRestoreReadsOnlyPlainFilesAndNeverMoreThanABankFileCanHold)
{
    // A pipe would hold the restore in open() for good, a device would be read until memory
    // runs out: each case runs in a child that is stopped if it does either.
    TemporaryFolder folder, elsewhere;
    const auto good = randomBankFile (1);
    const auto outside = elsewhere.folder.getChildFile ("my bank.syx");
    outside.replaceWithData (good.data(), good.size());
    auto padded = good;
    padded.resize ((std::size_t) patchfile::maximumFileSize + 1, 0x00);
    auto atTheLimit = good;
    atTheLimit.resize ((std::size_t) patchfile::maximumFileSize, 0x00);

    const auto at = [&] (int bank) { return folder.folder.getChildFile (backupfolder::bankFileName (bank)).getFullPathName(); };
    ASSERT_EQ (::mkfifo (at (0).toRawUTF8(), 0644), 0);
    ASSERT_EQ (::symlink ("/dev/zero", at (1).toRawUTF8()), 0);
    ASSERT_EQ (::symlink (at (0).toRawUTF8(), at (2).toRawUTF8()), 0);
    ASSERT_TRUE (juce::File (at (3)).createDirectory());
    juce::File (at (4)).replaceWithData (padded.data(), padded.size());
    ASSERT_EQ (::symlink ("gone.syx", at (5).toRawUTF8()), 0);
    ASSERT_EQ (::symlink (outside.getFullPathName().toRawUTF8(), at (6).toRawUTF8()), 0);
    juce::File (at (7)).replaceWithData (atTheLimit.data(), atTheLimit.size());

    struct Case
    {
        int bank;
        const char* expected;
    };
    const Case cases[] = {
        { 0, "unusable: is a named pipe, not a file" },
        { 1, "unusable: is a device, not a file" },
        { 2, "unusable: is a named pipe, not a file" },
        { 3, "unusable: is a folder, not a file" },
        { 4, "unusable: is too long for a bank file" },
        { 5, "missing" },
        { 6, "complete" }, // a link the user made to a bank file is read
        { 7, "complete" },
    };
    for (const auto& c : cases)
    {
        const auto outcome = runWithLimits ([&] { return describe (backupfolder::readBankFile (folder.folder, c.bank)); });
        EXPECT_EQ (outcome.problem, c.expected) << backupfolder::bankFileName (c.bank);
    }
}

TEST (BackupFolder, TheBackupWritesItsOwnNamesAsPlainFilesAndReadsThemBackBounded)
{
    // Links under the backup's names are replaced, never followed (a link to /dev/zero would
    // otherwise be written to and then read back without end); whatever else stands there is
    // left alone and the reason given.
    TemporaryFolder folder, elsewhere;
    const auto outside = elsewhere.folder.getChildFile ("my bank.syx");
    const auto mine = randomBankFile (2);
    outside.replaceWithData (mine.data(), mine.size());

    const auto name = [&] (const char* n) { return folder.folder.getChildFile (n); };
    ASSERT_EQ (::symlink ("/dev/zero", name ("Lumo Bank A.syx").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink (outside.getFullPathName().toRawUTF8(), name ("Lumo Bank B.syx").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("Lumo Bank C.syx", name ("Lumo Bank C.syx").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("old/D.syx", name ("Lumo Bank D.syx").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::mkfifo (name ("Lumo Bank E.syx").getFullPathName().toRawUTF8(), 0644), 0);
    ASSERT_TRUE (name ("Lumo Multis.syx").createDirectory());

    struct Case
    {
        const char* name;
        const char* expected; // empty: written and verified
    };
    const Case cases[] = {
        { "Lumo Bank A.syx", "" },
        { "Lumo Bank B.syx", "" },
        { "Lumo Bank C.syx", "" },
        { "Lumo Bank D.syx", "" },
        { "Lumo Bank E.syx", "a named pipe has that name and was left alone" },
        { "Lumo Multis.syx", "a folder has that name and was left alone" },
    };
    for (const auto& c : cases)
    {
        const auto content = randomBankFile ((int) std::strlen (c.name) + c.name[10]);
        const auto outcome = runWithLimits ([&] { return backupfolder::writeAndVerify (name (c.name), content).getErrorMessage().toStdString(); });
        EXPECT_EQ (outcome.problem, c.expected) << c.name;
        if (*c.expected == 0)
        {
            // Only a plain file is read here: the test must not itself read a device without end.
            if (isKind (name (c.name), S_IFREG))
                EXPECT_EQ (contentOf (name (c.name)), content) << c.name;
            else
                ADD_FAILURE() << c.name << " is no plain file";
        }
    }
    EXPECT_EQ (contentOf (outside), mine);
    EXPECT_FALSE (folder.folder.getChildFile ("old").exists());
    EXPECT_TRUE (isKind (name ("Lumo Bank E.syx"), S_IFIFO));
    EXPECT_TRUE (name ("Lumo Multis.syx").isDirectory());
    EXPECT_EQ (linkTarget (name ("Lumo Bank A.syx")), "");
}
