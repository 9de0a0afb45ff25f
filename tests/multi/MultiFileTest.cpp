// Multi bank files: saving, loading and the name requests that follow a load.

#include "MultiTestSupport.h"
#include "support/UnprivilegedChild.h"
#include "support/TemporaryFolders.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
// The name the simulator gives multi n at start, which a fetch copies into the store.
juce::String simName (int n) { return SimulatedLumo::initialPatchName (n % SimulatedLumo::numBanks, n); }

/** A fresh folder for the test's files, removed afterwards. */
struct ScratchFolder
{
    ScratchFolder()
    {
        folder = lumo::test::uniqueTemporaryFolder ("lumo-multi-files");
        folder.createDirectory();
    }
    ~ScratchFolder() { folder.deleteRecursively(); }

    // Writes the content to a named file in the folder, creating the file even when the content is
    // empty.
    juce::File file (const juce::String& name, const Bytes& content) const
    {
        auto f = folder.getChildFile (name);
        f.replaceWithData (content.data(), content.size());
        f.create(); // replaceWithData deletes the file for empty content
        return f;
    }

    juce::File folder;
};

Bytes readAll (const juce::File& f)
{
    juce::MemoryBlock block;
    f.loadFileAsData (block);
    auto* p = static_cast<const Byte*> (block.getData());
    return Bytes (p, p + block.getSize());
}

/** A fetched bank: every slot and name as the simulator has them. */
struct FetchedRig : MultiSimulatorRig
{
    // Fetches the whole bank, then clears the simulator's record so that each test sees only the
    // traffic it causes.
    FetchedRig()
    {
        store.requestMultiBank();
        rig.settle();
        rig.simulator.clearReceived();
    }

    std::vector<Bytes> nameRequestKeys() const
    {
        std::vector<Bytes> keys;
        for (auto& frame : rig.simulator.getReceivedFrames())
            if (frame[4] == sysex::command::multiNameRequest)
                keys.push_back ({ frame[6], frame[7] });
        return keys;
    }

    // Each slot's name key, in slot order, for comparing with the requests: equality means one
    // request per slot, 0 to 127 in order.
    std::vector<Bytes> keysOfSlots() const
    {
        std::vector<Bytes> keys;
        for (int n = 0; n < 128; ++n)
            keys.push_back ({ store.getMulti (n).nameKey1(), store.getMulti (n).nameKey2() });
        return keys;
    }
};

/** The soft limit on the size of files this process writes, for the life of the object; writes
    beyond it fail with EFBIG (the signal it would raise is ignored meanwhile). */
struct FileSizeLimit
{
    explicit FileSizeLimit (rlim_t bytes)
    {
        // SIGXFSZ is ignored first, so a write past the limit fails with EFBIG instead of ending
        // the process. The old handler is kept for the destructor.
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        getrlimit (RLIMIT_FSIZE, &previous);
        auto limited = previous;
        limited.rlim_cur = bytes;
        // Only the soft limit changes. setrlimit can fail, for example for a value above the hard
        // limit, so the tests assert active.
        active = setrlimit (RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        // The limit is lifted before the handler is restored, so SIGXFSZ cannot arrive under the
        // old handler while the low limit still holds.
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
    bool active = false;
};
} // namespace

TEST (MultiFile, SavedBankLoadsBackAndItsNamesAreAskedFor)
{
    FetchedRig f;
    ScratchFolder scratch;
    const auto file = scratch.folder.getChildFile ("bank.syx");
    // The bank is saved under device 9 and loaded under 17: the file carries 9, and loading still
    // fills every slot.
    f.rig.context.deviceNumber = 9;

    f.store.saveMultiFile (file);
    EXPECT_TRUE (f.notifier.reports.empty());
    multibankfile::Bank saved;
    for (int n = 0; n < 128; ++n)
        saved[(size_t) n] = f.store.getMulti (n);
    EXPECT_EQ (readAll (file), multibankfile::serialise (saved, 9));
    // 128 multi dumps of 138 bytes each: 128 × 138 = 17664.
    EXPECT_EQ (file.getSize(), 17664);

    f.rig.context.deviceNumber = 17;
    f.store.initialise();
    f.rig.simulator.clearReceived();
    // The load sends a name request per slot at once, and the names read "Unknown" until the
    // replies arrive at the settle below.
    f.store.loadMultiFile (file);

    for (int n = 0; n < 128; ++n)
    {
        EXPECT_EQ (f.store.getMulti (n), saved[(size_t) n]) << n;
        EXPECT_EQ (f.store.multiName (n), "Unknown") << n;
    }
    EXPECT_EQ (f.nameRequestKeys(), f.keysOfSlots()); // slots 0 to 127, in order
    EXPECT_EQ (f.store.getEditMulti(), InitMulti);
    EXPECT_TRUE (f.notifier.reports.empty());

    f.rig.settle();
    for (int n = 0; n < 128; ++n)
        EXPECT_EQ (f.store.multiName (n), simName (n)) << n;
    EXPECT_EQ (f.rig.simulator.getMalformedCount(), 0) << f.malformed();
}

TEST (MultiFile, ShortFileFillsOnlyTheSlotsItHolds)
{
    FetchedRig f;
    ScratchFolder scratch;
    // Three dumps whose third argument is 90, 91 and 92 fill slots 0, 1 and 2: the order of the
    // messages in the file decides the slot.
    const auto file = scratch.file ("three.syx",
                                    concat ({ sysex::multiDump (17, 0, 90, distinctMulti (40).data()),
                                              sysex::multiDump (17, 0, 91, distinctMulti (41).data()),
                                              sysex::multiDump (17, 0, 92, distinctMulti (42).data()) }));
    const auto before = f.store.getMulti (3);

    f.store.loadMultiFile (file);

    EXPECT_EQ (f.store.getMulti (0), distinctMulti (40));
    EXPECT_EQ (f.store.getMulti (1), distinctMulti (41));
    EXPECT_EQ (f.store.getMulti (2), distinctMulti (42));
    // Slot 3 keeps its multi, though its name also reads "Unknown" until the replies come.
    EXPECT_EQ (f.store.getMulti (3), before);
    for (int n = 0; n <= 3; ++n)
        EXPECT_EQ (f.store.multiName (n), "Unknown") << n;
    for (int n = 4; n < 128; ++n)
    {
        EXPECT_EQ (toBytes (f.store.getMulti (n)), f.rig.simulator.getMulti (n)) << n;
        EXPECT_EQ (f.store.multiName (n), simName (n)) << n;
    }
    EXPECT_EQ (f.nameRequestKeys(), f.keysOfSlots());

    f.rig.settle();
    EXPECT_EQ (f.store.multiName (0), simName (40));
    EXPECT_EQ (f.store.multiName (3), "Sim D003");
    EXPECT_TRUE (f.notifier.reports.empty());
    EXPECT_EQ (f.rig.simulator.getMalformedCount(), 0) << f.malformed();
}

TEST (MultiFile, FilesOf32768BytesOrMoreAreRefusedButNamesAreStillAsked)
{
    struct Case
    {
        std::size_t size;
        bool refused;
    };
    for (auto c : { Case { 40000, true }, Case { 32768, true }, Case { 32767, false }, Case { 0, false } })
    {
        FetchedRig f;
        ScratchFolder scratch;
        // Valid messages up front, so that only the size decides.
        auto content = concat ({ sysex::multiDump (17, 0, 0, distinctMulti (60).data()), multibankfile::serialise (distinctBank (2), 17) });
        content.resize (c.size, 0x00);
        const auto file = scratch.file ("sized.syx", content);

        f.store.loadMultiFile (file);

        // A refused file changes no slot and no name, and reports one warning.
        if (c.refused)
        {
            ASSERT_EQ (f.notifier.reports.size(), 1u) << c.size;
            EXPECT_EQ (f.notifier.reports[0].kind, UserNotifier::Kind::warning);
            EXPECT_EQ (f.notifier.reports[0].title, "File Chooser...");
            EXPECT_EQ (f.notifier.reports[0].message, "That doesn't seem to be a Lumo SysEx file.");
            for (int n = 0; n < 128; ++n)
            {
                EXPECT_EQ (toBytes (f.store.getMulti (n)), f.rig.simulator.getMulti (n)) << c.size << " slot " << n;
                EXPECT_EQ (f.store.multiName (n), simName (n)) << c.size << " slot " << n;
            }
        }
        else
        {
            EXPECT_TRUE (f.notifier.reports.empty()) << c.size;
            // Even an empty file resets slot 0's name to "Unknown"; its multi is checked only when
            // the file holds data.
            EXPECT_EQ (f.store.multiName (0), "Unknown") << c.size;
            if (c.size > 0)
            {
                EXPECT_EQ (f.store.getMulti (0), distinctMulti (60)) << c.size;
            }
        }
        // Name requests for all 128 slots follow every load, refused or not.
        EXPECT_EQ (f.nameRequestKeys(), f.keysOfSlots()) << c.size;
        f.rig.settle();
        EXPECT_EQ (f.rig.simulator.getMalformedCount(), 0) << f.malformed();
    }
}

TEST (MultiFile, UnreadableFileIsReportedAndChangesNothing)
{
    FetchedRig f;
    ScratchFolder scratch;
    // A missing file and a folder both give the same warning.
    for (const auto& file : { scratch.folder.getChildFile ("missing.syx"), scratch.folder })
    {
        f.notifier.reports.clear();
        f.store.loadMultiFile (file);
        ASSERT_EQ (f.notifier.reports.size(), 1u) << file.getFullPathName();
        EXPECT_EQ (f.notifier.reports[0].kind, UserNotifier::Kind::warning);
        EXPECT_EQ (f.notifier.reports[0].title, "File Chooser...");
        EXPECT_EQ (f.notifier.reports[0].message, "Could not open file");
    }
    // Neither failed load sends anything, name requests included.
    EXPECT_TRUE (f.rig.simulator.getReceivedFrames().empty());
    for (int n = 0; n < 128; ++n)
        EXPECT_EQ (f.store.multiName (n), simName (n)) << n;
}

TEST (MultiFile, SavingReplacesAnExistingFileWhole)
{
    FetchedRig f;
    ScratchFolder scratch;
    // The 30000-byte old file is longer than the bank, so a size of 17664 shows that nothing of it
    // is left, and the folder count shows that no second file remained.
    const auto file = scratch.file ("old.syx", Bytes (30000, 0x42));
    f.store.saveMultiFile (file);
    EXPECT_TRUE (f.notifier.reports.empty());
    EXPECT_EQ (file.getSize(), 17664);
    EXPECT_EQ (scratch.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
}

TEST (MultiFile, AWriteProtectedFileCannotBeOpenedAndStaysAsItWas)
{
    FetchedRig f;
    ScratchFolder scratch;
    ::chmod (scratch.folder.getFullPathName().toRawUTF8(), 0777); // the folder would let anyone replace it
    const Bytes oldContent (500, 0x11);
    const auto target = scratch.file ("protected.syx", oldContent);
    ::chmod (target.getFullPathName().toRawUTF8(), 0444);

    // Runs the save as a user without root rights, since root is not held back by the file's 0444
    // mode. The lambda's string of reports becomes the outcome's problem.
    const auto outcome = runWithoutRootRights ([&] {
        std::string reports;
        f.store.saveMultiFile (target);
        for (auto& r : f.notifier.reports)
            reports += (r.title + ": " + r.message).toStdString();
        return reports;
    });
    if (! outcome.ran)
        GTEST_SKIP() << "needs a user without root rights: " << outcome.problem;
    EXPECT_EQ (outcome.problem, "File Chooser: Could not open file");
    // Although the folder would allow the file to be replaced, the save is refused and the bytes
    // stay.
    EXPECT_EQ (readAll (target), oldContent);
}

TEST (MultiFile, FailedSaveIsReportedAndLeavesTheOldFile)
{
    FetchedRig f;
    ScratchFolder scratch;
    const Bytes oldContent (500, 0x11);
    const auto existing = scratch.file ("existing.syx", oldContent);
    const juce::String writeFailed = "The file could not be saved completely (the disk may be full or unavailable).\n"
                                     "Nothing was saved, and any earlier file of that name is unchanged.";

    struct Case
    {
        const char* label;
        juce::File target;
        juce::String message;
    };
    // Three targets that cannot be opened for writing: a path inside a regular file, a folder, and
    // the /dev/full device.
    const Case cases[] = {
        { "inside a regular file", existing.getChildFile ("bank.syx"), "Could not open file" },
        { "a folder", scratch.folder, "Could not open file" },
        { "a device", juce::File ("/dev/full"), "Could not open file" },
    };
    for (const auto& c : cases)
    {
        f.notifier.reports.clear();
        f.store.saveMultiFile (c.target);
        ASSERT_EQ (f.notifier.reports.size(), 1u) << c.label;
        EXPECT_EQ (f.notifier.reports[0].kind, UserNotifier::Kind::warning) << c.label;
        // Save warnings are titled "File Chooser", while load warnings are titled "File
        // Chooser...".
        EXPECT_EQ (f.notifier.reports[0].title, "File Chooser") << c.label;
        EXPECT_EQ (f.notifier.reports[0].message, c.message) << c.label;
    }
    EXPECT_EQ (readAll (existing), oldContent);

    // The disk fills up while the new bank is written over an existing file.
    f.notifier.reports.clear();
    {
        // 4096 bytes is below the 17664 the bank needs, so the write fails partway; the limit is
        // lifted at the block's end.
        FileSizeLimit limit (4096);
        ASSERT_TRUE (limit.active);
        f.store.saveMultiFile (existing);
    }
    ASSERT_EQ (f.notifier.reports.size(), 1u);
    EXPECT_EQ (f.notifier.reports[0].title, "File Chooser");
    EXPECT_EQ (f.notifier.reports[0].message, writeFailed);
    // The failed save leaves the existing file's 500 bytes as they were.
    EXPECT_EQ (readAll (existing), oldContent);
    // No half-written temporary file is left beside it.
    EXPECT_EQ (scratch.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST (MultiFile, DamagedMultisAreNamedInOneBoxAndLoadAsTheInitMulti)
{
    CapturingMultiStore c;
    ScratchFolder scratch;
    // A bank serialised under device 3. Each damaged multi gets one bit flipped in payload byte
    // 40, after the 8-byte header of its message, so its checksum no longer matches.
    auto content = multibankfile::serialise (distinctBank (7), 3);
    for (int damaged : { 5, 6, 7, 100 })
        content[(std::size_t) damaged * multibankfile::messageSize + 8 + 40] ^= 0x01;

    c.store.loadMultiFile (scratch.file ("multis with damage.syx", content));

    ASSERT_EQ (c.notifier.reports.size(), 1u);
    EXPECT_EQ (c.notifier.reports[0].kind, UserNotifier::Kind::warning);
    EXPECT_EQ (c.notifier.reports[0].title, "File Chooser...");
    // Slots 5, 6 and 7 are joined into one range in the message, while 100 stands alone.
    EXPECT_EQ (c.notifier.reports[0].message, "4 multis in this file are damaged (their checksums do not match). "
                                              "They were loaded as the init multi into slots 5 to 7 and 100 of the Editor Multis.");
    for (int n = 0; n < 128; ++n)
    {
        const bool damaged = (n >= 5 && n <= 7) || n == 100;
        EXPECT_EQ (c.store.getMulti (n), damaged ? InitMulti : distinctMulti (n, 7)) << n;
    }
}

TEST (MultiFile, APipeOrADeviceIsRefusedWithoutWaitingForIt)
{
    // A pipe nobody writes to would hold the load in open() for good: each case runs in a child
    // that is stopped if it blocks.
    CapturingMultiStore c;
    ScratchFolder scratch;
    const auto at = [&] (const char* name) { return scratch.folder.getChildFile (name).getFullPathName(); };
    // A named pipe with no writer, a relative link to it, and a link to /dev/zero, which never
    // runs out of data.
    ASSERT_EQ (::mkfifo (at ("Lumo Multis.syx").toRawUTF8(), 0644), 0);
    ASSERT_EQ (::symlink ("Lumo Multis.syx", at ("to the pipe.syx").toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("/dev/zero", at ("zero.syx").toRawUTF8()), 0);
    // Slot 9's multi beforehand, to show that no refused load changes it.
    const auto before = c.store.getMulti (9);

    for (const char* name : { "Lumo Multis.syx", "to the pipe.syx", "zero.syx" })
    {
        const auto outcome = runWithLimits ([&] {
            std::string said;
            c.store.loadMultiFile (scratch.folder.getChildFile (name));
            for (auto& r : c.notifier.reports)
                said += (r.title + ": " + r.message + "\n").toStdString();
            // A changed slot 9 shows up in the outcome string and so fails the comparison below.
            if (! (c.store.getMulti (9) == before))
                said += "slot 9 changed\n";
            return said;
        });
        // Each file must give exactly one "Could not open file" warning and leave slot 9 as it
        // was.
        EXPECT_EQ (outcome.problem, "File Chooser...: Could not open file\n") << name;
    }
}
