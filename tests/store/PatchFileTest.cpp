/*
 * Tests saving and loading patch files, which hold 234-byte patch dump records, through the store
 * of a fake rig, each against a scratch folder of its own. Contents are built with
 * `sysex::patchDump` from tagged patches and joined with `operator+`, so after a load each slot's
 * tag shows which record, if any, landed there. Reports are checked word for word through the
 * notifier. Failures come from the operating system itself: a named pipe and device links run
 * under `runWithLimits`, a lowered file size limit stands in for a full disk, and a read-only file
 * is saved to under `runWithoutRootRights`.
 */
#include "StoreTestSupport.h"

#include "midi/SysexFrame.h"
#include "store/PatchFile.h"
#include "support/UnprivilegedChild.h"
#include "support/TemporaryFolders.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
// The title and messages that reports are compared with for equality, so any change of wording in
// the store must be made here as well.
const juce::String fileBox = "File Chooser";
const juce::String cannotOpen = "Could not open specified file";
const juce::String notAPatchFile = "That doesn't seem to be a Lumo Patch file.";

/** A folder of its own for each test, removed afterwards. */
struct ScratchFolder
{
    // `uniqueTemporaryFolder` supplies the path; the directory is only created here, so every test
    // starts with an empty folder.
    ScratchFolder()
        : folder (lumo::test::uniqueTemporaryFolder ("lumo-store-files"))
    {
        folder.createDirectory();
    }
    // Deleting recursively also removes the pipe and links that some tests make inside the folder.
    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    // Replaces any file of that name with exactly these bytes, so a case can write the same name
    // again.
    juce::File write (const juce::String& name, const Bytes& content) const
    {
        auto f = file (name);
        f.replaceWithData (content.data(), content.size());
        return f;
    }

    juce::File folder;
};

// The result of `loadFileAsData` is not checked: a file that cannot be read gives whatever the
// block holds, which starts empty.
Bytes readAll (const juce::File& f)
{
    juce::MemoryBlock block;
    f.loadFileAsData (block);
    auto* data = static_cast<const Byte*> (block.getData());
    return Bytes (data, data + block.getSize());
}

/** A file record holding a recognisable patch. */
Bytes recordFor (const juce::String& tag, Byte bank = 0x7E, Byte program = 0, Byte device = 17)
{
    // The default bank 0x7E and device 17 match what the store writes into bank files; the tag is
    // what later tells which record filled a slot.
    return sysex::patchDump (device, bank, program, taggedPatch (tag).parameters());
}

// `a` is taken by value, so the left operand is copied and the right one appended to the copy,
// leaving both arguments untouched.
Bytes operator+ (Bytes a, const Bytes& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

Bytes filler (size_t n, Byte value = 0x00) { return Bytes (n, value); }

// Record i is tagged "F" plus i and carries program i & 0x7F, so with 129 records the last one
// carries program 0 (128 & 0x7F).
Bytes bankOfRecords (int count)
{
    Bytes content;
    for (int i = 0; i < count; ++i)
        content = content + recordFor ("F" + juce::String (i), 0x7E, (Byte) (i & 0x7F));
    return content;
}

// A failing ASSERT here returns from this helper only, not from the calling test, which then goes
// on with its later checks.
void expectOneReport (const RecordingNotifier& notifier, const juce::String& message)
{
    ASSERT_EQ (notifier.reports.size(), 1u);
    EXPECT_EQ (notifier.reports[0].kind, UserNotifier::Kind::warning);
    EXPECT_EQ (notifier.reports[0].title, fileBox);
    EXPECT_EQ (notifier.reports[0].message, message);
}

/** Makes every write beyond `bytes` of any file fail, as a full disk would, until destroyed. */
struct FileSizeLimit
{
    // The old limit is saved first so the destructor can put it back. SIGXFSZ is ignored before
    // the soft limit is lowered, so a write past the limit fails with an error instead of ending
    // the test process. Only `rlim_cur` changes; the hard limit stays as it was.
    explicit FileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &previous);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit limited = previous;
        limited.rlim_cur = bytes;
        setrlimit (RLIMIT_FSIZE, &limited);
    }

    ~FileSizeLimit()
    {
        // The limit is restored before the old handler, so no write can meet the low limit while
        // the old handler is back in place.
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};
} // namespace

// A single-patch file is one record: an 8-byte header with bank and program both 0x7F whatever
// slot it came from, 224 parameter bytes, the patch's checksum and F7.
TEST (PatchFiles, SinglePatchFileLayout)
{
    FakeStoreRig rig;
    ScratchFolder scratch;
    deliverPatch (rig.store, 0, 5, taggedPatch ("Five"));

    auto f = scratch.file ("single.syx");
    rig.store.savePatchFile (0, 5, f);
    auto content = readAll (f);
    ASSERT_EQ (content.size(), 234u);
    EXPECT_EQ (Bytes (content.begin(), content.begin() + 8), (Bytes { 0xF0, 0x7D, 0x22, 0x11, 0x00, 0x00, 0x7F, 0x7F }));
    EXPECT_EQ (Bytes (content.begin() + 8, content.begin() + 232), parametersOf (taggedPatch ("Five")));
    EXPECT_EQ (content[232], taggedPatch ("Five").checksum());
    EXPECT_EQ (content[233], 0xF7);
    EXPECT_TRUE (rig.notifier.reports.empty());
    EXPECT_TRUE (rig.sentFrames().size() <= 128u); // only the requests that filled the slot
}

// A bank file is 128 records back to back, 128 × 234 = 29952 bytes. Each record carries the
// context's device number, bank 0x7E and its slot number as program.
TEST (PatchFiles, BankFileLayout)
{
    FakeStoreRig rig;
    ScratchFolder scratch;
    tagBothBanks (rig.store);
    rig.clearSent();
    rig.context.deviceNumber = 5;

    auto f = scratch.file ("bank.syx");
    rig.store.saveBankFile (1, f);
    auto content = readAll (f);
    ASSERT_EQ (content.size(), 29952u);
    for (int s = 0; s < 128; ++s)
    {
        Bytes record (content.begin() + s * 234, content.begin() + (s + 1) * 234);
        ASSERT_EQ (record, sysex::patchDump (5, 0x7E, (Byte) s, rig.store.getSlot (1, s).parameters())) << s;
    }
    // The last record's header: device 0x05 from the context, bank 0x7E and program 0x7F for slot
    // 127.
    EXPECT_EQ (Bytes (content.begin() + 127 * 234, content.begin() + 127 * 234 + 8), (Bytes { 0xF0, 0x7D, 0x22, 0x05, 0x00, 0x00, 0x7E, 0x7F }));
    EXPECT_TRUE (rig.notifier.reports.empty());
    EXPECT_TRUE (rig.sentFrames().empty());
}

// Every seventh slot gets parameters that use the whole range 0 to 0x7F, for example slot 7, byte
// 1 becomes (35 + 11) & 0x7F = 46, so any loss of bits on the way through the file would show.
TEST (PatchFiles, BankFileRoundTripBetweenBanks)
{
    FakeStoreRig rig;
    ScratchFolder scratch;
    tagBothBanks (rig.store);
    for (int s = 0; s < 128; s += 7) // some slots with every byte used
    {
        auto patch = taggedPatch ("Dense " + juce::String (s));
        for (int i = 0; i < 200; ++i)
            patch.bytes[(size_t) i] = (Byte) ((s * 5 + i * 11) & 0x7F);
        deliverPatch (rig.store, 0, s, patch);
    }
    // Marks the edit buffer modified, to check that loading a file leaves both the edit buffer and
    // that flag alone.
    rig.store.setParameter (20, 0x01, true);
    const auto editBefore = rig.store.getEditBuffer();

    auto f = scratch.file ("roundtrip.syx");
    rig.store.saveBankFile (0, f);
    rig.store.loadPatchFile (1, 40, f); // a bank file fills the whole bank whatever the target slot

    for (int s = 0; s < 128; ++s)
    {
        ASSERT_TRUE (rig.store.getSlot (1, s).samePatchAs (rig.store.getSlot (0, s))) << s;
        const auto& bytes = rig.store.getSlot (1, s).bytes;
        // Bytes past the 224 parameters are zero in every loaded slot, whatever the source slot
        // held there.
        ASSERT_TRUE (std::all_of (bytes.begin() + 224, bytes.end(), [] (Byte b) { return b == 0; }));
    }
    EXPECT_EQ (rig.store.getEditBuffer().bytes, editBefore.bytes);
    EXPECT_TRUE (rig.store.isModified());
    EXPECT_TRUE (rig.notifier.reports.empty());
}

// A one-record file fills only the target slot; bank B keeps its own tags everywhere else, and
// nothing is sent over MIDI.
TEST (PatchFiles, SinglePatchFileRoundTrip)
{
    FakeStoreRig rig;
    ScratchFolder scratch;
    tagBothBanks (rig.store);
    rig.clearSent();

    auto f = scratch.file ("a7.syx");
    rig.store.savePatchFile (0, 7, f);
    rig.store.loadPatchFile (1, 40, f);

    for (int s = 0; s < 128; ++s)
        ASSERT_EQ (tagOf (rig.store, 1, s), s == 40 ? juce::String ("A7") : "B" + juce::String (s)) << s;
    EXPECT_TRUE (rig.store.getSlot (1, 40).samePatchAs (rig.store.getSlot (0, 7)));
    EXPECT_TRUE (rig.sentFrames().empty());
}

TEST (PatchFiles, LoadingEdgeCases)
{
    struct Case
    {
        const char* what;
        Bytes content;
        int targetSlot;
        std::vector<std::pair<int, juce::String>> loaded; // slot and the tag it ends with; others unchanged
        // Null means the load must make no report; otherwise exactly one report with this message
        // is expected.
        const juce::String* report;
    };

    auto badChecksum = recordFor ("Bad");
    // The checksum is raised by one and kept within 7 bits, so the record fails only on the
    // checksum.
    badChecksum[232] = (Byte) ((badChecksum[232] + 1) & 0x7F);
    auto highByte = recordFor ("High");
    // Parameter 50 sits 8 bytes into the record, after the header; adding 0x80 leaves the sum
    // modulo 128 unchanged, so only the rule against bytes above 7F can reject it.
    highByte[8 + 50] = (Byte) (highByte[8 + 50] + 0x80); // the sum modulo 128 still matches
    auto noEnd = recordFor ("NoEnd");
    noEnd[233] = 0x00;
    // A multi dump of 128 bytes of 0x10, a record of another kind, to test how a non-patch record
    // is treated in first place and between patches.
    const auto multiRecord = sysex::multiDump (17, 0x00, 3, filler (128, 0x10).data());
    const auto first = recordFor ("F0"), second = recordFor ("F1");
    const juce::String init = "Default Patch Name";
    // Loading goes on, and the user hears which slots now hold the init patch.
    const juce::String damagedInto40 = "One patch in this file is damaged (its checksum does not match). "
                                       "It was loaded as the init patch into slot 40 of Editor Bank B.";
    const juce::String damagedInto1 = "One patch in this file is damaged (its checksum does not match). "
                                      "It was loaded as the init patch into slot 1 of Editor Bank B.";

    // The cases show the rules: one record goes to the target slot, and up to 255 bytes count as
    // one record; at 256 bytes the file is read as a bank filled from slot 0. Reading stops at a
    // multi or at a short record after good ones, and a damaged record still takes its slot,
    // holding the init patch.
    const Case cases[] = {
        { "one record", recordFor ("F0", 0x7F, 0x7F), 40, { { 40, "F0" } }, nullptr },
        { "one record from another device, bank and program", recordFor ("F0", 3, 9, 0x05), 40, { { 40, "F0" } }, nullptr },
        { "a damaged record", badChecksum, 40, { { 40, init } }, &damagedInto40 },
        { "a record with a byte above 7F", highByte, 40, { { 40, init } }, &damagedInto40 },
        { "the F7 byte is not examined", noEnd, 40, { { 40, "NoEnd" } }, nullptr },
        { "233 bytes", Bytes (first.begin(), first.end() - 1), 40, {}, &notAPatchFile },
        { "255 bytes: one record and 21 more", recordFor ("F0") + filler (21, 0x55), 40, { { 40, "F0" } }, nullptr },
        { "256 bytes: one record and 22 more", recordFor ("F0") + filler (22, 0x55), 40, { { 0, "F0" } }, nullptr },
        { "bytes before the F0 are skipped", filler (10, 0x33) + recordFor ("F0"), 40, { { 40, "F0" } }, nullptr },
        { "bytes between records are skipped",
          recordFor ("F0") + filler (5, 0x01) + recordFor ("F1"),
          40,
          { { 0, "F0" }, { 1, "F1" } },
          nullptr },
        { "a multi record first", multiRecord + recordFor ("F0"), 40, {}, &notAPatchFile },
        { "a patch, then a multi, then a patch", recordFor ("F0") + multiRecord + recordFor ("F1"), 40, { { 0, "F0" } }, nullptr },
        { "a record cut short after a good one", first + Bytes (second.begin(), second.begin() + 100), 40, { { 0, "F0" } }, nullptr },
        { "a damaged record among good ones", recordFor ("F0") + badChecksum + recordFor ("F2"), 9, { { 0, "F0" }, { 1, init }, { 2, "F2" } }, &damagedInto1 },
        { "234 bytes of zeros", filler (234), 40, {}, &notAPatchFile },
        { "a header with byte 5 not 00", [] { auto r = recordFor ("F0"); r[5] = 0x01; return r; }(), 40, {}, &notAPatchFile },
    };

    // Each case gets a fresh rig and folder, so bank A holds tags A0 to A127 and bank B holds B0
    // to B127 before the load.
    for (const auto& c : cases)
    {
        FakeStoreRig rig;
        ScratchFolder scratch;
        tagBothBanks (rig.store);
        auto f = scratch.write ("case.syx", c.content);

        rig.store.loadPatchFile (1, c.targetSlot, f);

        // Every slot of both banks is checked: slots not named in the case keep their tags, and
        // bank A, which no case targets, never changes.
        for (int s = 0; s < 128; ++s)
        {
            juce::String expected = "B" + juce::String (s);
            for (auto& [slot, tag] : c.loaded)
                if (slot == s)
                    expected = tag;
            ASSERT_EQ (tagOf (rig.store, 1, s), expected) << c.what << ", slot " << s;
            ASSERT_EQ (tagOf (rig.store, 0, s), "A" + juce::String (s)) << c.what;
        }
        // A slot expected to hold the init patch must equal the default patch byte for byte, not
        // only in name.
        for (auto& [slot, tag] : c.loaded)
        {
            if (tag == init)
            {
                EXPECT_EQ (rig.store.getSlot (1, slot).bytes, makeDefaultPatch().bytes) << c.what;
            }
        }

        if (c.report == nullptr)
            EXPECT_TRUE (rig.notifier.reports.empty()) << c.what;
        else
            expectOneReport (rig.notifier, *c.report);
    }
}

// A file of 131071 bytes is still read, and one of 131072 bytes is refused as not a patch file
// without loading anything. Beyond 128 records, the rest are ignored.
TEST (PatchFiles, LengthLimitsAndRecordCount)
{
    struct Case
    {
        const char* what;
        Bytes content;
        int expectedLoaded;
    };

    auto bank = bankOfRecords (128);
    const Case cases[] = {
        { "131071 bytes: a bank padded to the limit", bank + filler (131071 - bank.size()), 128 },
        { "131072 bytes: refused unread", bank + filler (131072 - bank.size()), 0 },
        { "129 records: the last is ignored", bankOfRecords (129), 128 },
        { "a bank of 3", bankOfRecords (3), 3 },
    };

    for (const auto& c : cases)
    {
        FakeStoreRig rig;
        ScratchFolder scratch;
        tagBothBanks (rig.store);
        rig.store.loadPatchFile (0, 7, scratch.write ("case.syx", c.content));

        for (int s = 0; s < 128; ++s)
            ASSERT_EQ (tagOf (rig.store, 0, s), (s < c.expectedLoaded ? "F" : "A") + juce::String (s)) << c.what << ", slot " << s;
        if (c.expectedLoaded == 0)
            expectOneReport (rig.notifier, notAPatchFile);
        else
            EXPECT_TRUE (rig.notifier.reports.empty()) << c.what;
    }
}

// A fixed seed gives the same bank on every run. Bytes 20 to 199 are random while the tag
// survives, so loaded slots can still be told apart.
TEST (PatchFiles, DamagedPatchesOfABankAreNamedInOneBox)
{
    // Random patches, as a real bank holds them; five of them damaged on the disk.
    juce::Random random (29952);
    Bytes content;
    for (int program = 0; program < 128; ++program)
    {
        auto patch = taggedPatch ("R" + juce::String (program));
        for (int i = 20; i < 200; ++i)
            patch.bytes[(std::size_t) i] = (Byte) random.nextInt (128);
        content = content + sysex::patchDump (17, 0x7E, (Byte) program, patch.parameters());
    }
    for (int damaged : { 3, 17, 18, 19, 127 })
        content[(std::size_t) (damaged * 234 + 8 + 100)] ^= 0x01;

    FakeStoreRig rig;
    ScratchFolder scratch;
    tagBothBanks (rig.store);
    rig.store.loadPatchFile (0, 0, scratch.write ("bank with damage.syx", content));

    // The report names slots 17, 18 and 19 as one range, "17 to 19", and joins the last two parts
    // with "and".
    expectOneReport (rig.notifier,
                     "5 patches in this file are damaged (their checksums do not match). "
                     "They were loaded as the init patch into slots 3, 17 to 19 and 127 of Editor Bank A.");
    for (int s = 0; s < 128; ++s)
    {
        const bool damaged = s == 3 || (s >= 17 && s <= 19) || s == 127;
        EXPECT_EQ (tagOf (rig.store, 0, s), damaged ? juce::String ("Default Patch Name") : "R" + juce::String (s)) << s;
    }
}

// Each name must be refused with the cannot-open report and must leave bank B as it was: the plain
// pipe, a link to it, and links to two character devices.
TEST (PatchFiles, APipeOrADeviceIsRefusedWithoutWaitingForIt)
{
    // A pipe nobody writes to would hold the load in open() for good: each case runs in a child
    // that is stopped if it blocks.
    ScratchFolder scratch;
    const auto at = [&] (const char* name) { return scratch.file (name).getFullPathName(); };
    // A pipe that no process writes to; opening it for reading the usual blocking way would not
    // return.
    ASSERT_EQ (::mkfifo (at ("Lumo Bank A.syx").toRawUTF8(), 0644), 0);
    ASSERT_EQ (::symlink ("Lumo Bank A.syx", at ("to the pipe.syx").toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("/dev/zero", at ("zero.syx").toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("/dev/urandom", at ("random.syx").toRawUTF8()), 0);

    FakeStoreRig rig;
    tagBothBanks (rig.store);
    for (const char* name : { "Lumo Bank A.syx", "to the pipe.syx", "zero.syx", "random.syx" })
    {
        // The returned text lists each report and each changed slot; it is then read back as
        // `outcome.problem` and must hold only the cannot-open line.
        const auto outcome = runWithLimits ([&] {
            std::string said;
            rig.store.loadPatchFile (1, 0, scratch.file (name));
            for (auto& r : rig.notifier.reports)
                said += (r.title + ": " + r.message + "\n").toStdString();
            for (int s = 0; s < 128; ++s)
                if (tagOf (rig.store, 1, s) != "B" + juce::String (s))
                    said += "slot " + std::to_string (s) + " changed\n";
            return said;
        });
        EXPECT_EQ (outcome.problem, (fileBox + ": " + cannotOpen + "\n").toStdString()) << name;
    }
}

// A missing file and a folder cannot be opened, while an empty file opens but holds no record, so
// it is reported as not a patch file; in each case bank A stays unchanged.
TEST (PatchFiles, FilesThatCannotBeRead)
{
    ScratchFolder scratch;
    for (auto f : { scratch.file ("missing.syx"), scratch.folder, scratch.file ("empty.syx") })
    {
        FakeStoreRig rig;
        tagBothBanks (rig.store);
        if (f.getFileName() == "empty.syx")
            f.create();

        rig.store.loadPatchFile (0, 0, f);
        expectOneReport (rig.notifier, f.getFileName() == "empty.syx" ? notAPatchFile : cannotOpen);
        for (int s = 0; s < 128; ++s)
            ASSERT_EQ (tagOf (rig.store, 0, s), "A" + juce::String (s));
    }
}

// No file can be made inside a plain file, in a folder that does not exist, in place of the folder
// itself, or as /dev/full; both kinds of save must report cannot-open for each.
TEST (PatchFiles, SavingWhereNoFileCanBeCreated)
{
    ScratchFolder scratch;
    auto plain = scratch.write ("plain.syx", filler (10, 0x01));

    // A device is no file either: what it takes is gone.
    for (auto target : { plain.getChildFile ("bank.syx"), scratch.file ("no such folder").getChildFile ("bank.syx"), scratch.folder, juce::File ("/dev/full") })
    {
        FakeStoreRig rig;
        rig.store.saveBankFile (0, target);
        expectOneReport (rig.notifier, cannotOpen);

        rig.notifier.reports.clear();
        rig.store.savePatchFile (0, 0, target);
        expectOneReport (rig.notifier, cannotOpen);
    }
    // Saving beneath `plain.syx` must leave its ten bytes as they were.
    EXPECT_EQ (readAll (plain), filler (10, 0x01));
    // Only `plain.syx` remains in the folder, so no failed save left a file or folder behind.
    EXPECT_EQ (scratch.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
}

TEST (PatchFiles, AWriteProtectedFileCannotBeOpenedAndStaysAsItWas)
{
    ScratchFolder scratch;
    ::chmod (scratch.folder.getFullPathName().toRawUTF8(), 0777); // the folder would let anyone replace it
    auto target = scratch.write ("protected.syx", recordFor ("OLD", 0x7F, 0x7F));
    ::chmod (target.getFullPathName().toRawUTF8(), 0444);
    const auto earlier = readAll (target);

    FakeStoreRig rig;
    tagBothBanks (rig.store);
    const auto outcome = runWithoutRootRights ([&] {
        std::string reports;
        rig.store.savePatchFile (0, 3, target);
        rig.store.saveBankFile (1, target);
        for (auto& r : rig.notifier.reports)
            reports += (r.title + ": " + r.message + "\n").toStdString();
        return reports;
    });
    // Under a root account the write would succeed, so without a user lacking root rights the test
    // is skipped and not failed.
    if (! outcome.ran)
        GTEST_SKIP() << "needs a user without root rights: " << outcome.problem;
    // Both saves, the single patch and the bank, must each give one cannot-open report, and the
    // file's bytes must stay as before.
    EXPECT_EQ (outcome.problem, (fileBox + ": " + cannotOpen + "\n" + fileBox + ": " + cannotOpen + "\n").toStdString());
    EXPECT_EQ (readAll (target), earlier);
}

// A 100-byte limit is below both a bank file (29952 bytes) and a single patch (234), so each save
// fails after opening; the report must differ from cannot-open and speak of a full disk.
TEST (PatchFiles, SavingToAFullDiskIsReported)
{
    for (bool wholeBank : { true, false })
    {
        FakeStoreRig rig;
        ScratchFolder scratch;
        // The limit lasts for one loop pass only, since `fullDisk` is destroyed at the end of each
        // iteration.
        FileSizeLimit fullDisk (100);
        if (wholeBank)
            rig.store.saveBankFile (0, scratch.file ("new bank.syx"));
        else
            rig.store.savePatchFile (0, 3, scratch.file ("new patch.syx"));

        ASSERT_EQ (rig.notifier.reports.size(), 1u) << wholeBank;
        EXPECT_EQ (rig.notifier.reports[0].title, fileBox);
        EXPECT_EQ (rig.notifier.reports[0].kind, UserNotifier::Kind::warning);
        EXPECT_NE (rig.notifier.reports[0].message, cannotOpen);
        EXPECT_TRUE (rig.notifier.reports[0].message.contains ("disk may be full"));
    }
}

TEST (PatchFiles, AFailedSaveKeepsTheOldFile)
{
    struct Case
    {
        const char* what;
        bool wholeBank;
        rlim_t limit; // bytes that fit before the "disk" is full
    };
    const Case cases[] = {
        { "bank file, cut off part way", true, 10000 },
        { "bank file, nothing fits", true, 0 },
        { "patch file, cut off part way", false, 100 },
    };

    for (const auto& c : cases)
    {
        FakeStoreRig rig;
        ScratchFolder scratch;
        tagBothBanks (rig.store);

        auto target = scratch.file ("earlier.syx");
        // The earlier file is written before any limit is set, to give a full 29952-byte bank that
        // the failed save must not touch.
        rig.store.saveBankFile (1, target);
        const auto earlier = readAll (target);
        ASSERT_EQ (earlier.size(), 29952u);

        {
            // Scoped to the inner block, so the file is read back after the normal limit returns;
            // a limit of 0 makes even the first byte fail.
            FileSizeLimit fullDisk (c.limit);
            if (c.wholeBank)
                rig.store.saveBankFile (0, target);
            else
                rig.store.savePatchFile (0, 0, target);
        }

        EXPECT_EQ (readAll (target), earlier) << c.what;
        ASSERT_EQ (rig.notifier.reports.size(), 1u) << c.what;
        EXPECT_EQ (rig.notifier.reports[0].title, fileBox);
        EXPECT_TRUE (rig.notifier.reports[0].message.contains ("disk may be full")) << c.what;
        // No temporary file is left behind.
        EXPECT_EQ (scratch.folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << c.what;
    }
}

TEST (PatchFiles, ReadRecordsStopsAtTheEndOfTheBuffer)
{
    // Every prefix of a record followed by nothing: never a record, never a read past the end.
    auto record = recordFor ("F0");
    // Each length from 0 to 233 gives no record, so a record is accepted only with all 234 bytes
    // in the buffer.
    for (size_t n = 0; n < record.size(); ++n)
        EXPECT_TRUE (patchfile::readRecords (record.data(), n).empty()) << n;
    EXPECT_EQ (patchfile::readRecords (record.data(), record.size()).size(), 1u);
    // A null buffer of length zero must give an empty result, not a read through the null pointer.
    EXPECT_TRUE (patchfile::readRecords (nullptr, 0).empty());
}
