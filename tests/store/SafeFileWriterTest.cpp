// Saving over existing files: what the user had must survive every failure, and what the file
// is (a link, its mode, its owner) must survive a successful save. Cases that depend on file
// modes run as a user without root rights.

#include "common/SafeFileWriter.h"
#include "support/UnprivilegedChild.h"
#include "support/TemporaryFolders.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
/** While set, the next rename fails with this error, as a failing disk's would. */
std::atomic<int> failNextRenameWith { 0 };
} // namespace

// Every rename of this test program passes through here (the writer's, and JUCE's own).
extern "C" int rename (const char* from, const char* to)
{
    // exchange takes the injected error and clears it in one step, so exactly one rename fails per
    // setting and every later one goes through.
    if (const int error = failNextRenameWith.exchange (0); error != 0)
    {
        errno = error;
        return -1;
    }
    // renameat with AT_FDCWD resolves both paths as rename would. Calling rename here would land
    // in this same function again.
    return ::renameat (AT_FDCWD, from, AT_FDCWD, to);
}

namespace
{
using Content = std::vector<char>;

/** A folder that an unprivileged child may work in, removed afterwards. */
struct OpenFolder
{
    // The folder is made fully open (0777) so that a child running without root rights can create
    // and remove files in it.
    OpenFolder()
        : folder (lumo::test::uniqueTemporaryFolder ("lumo-save"))
    {
        folder.createDirectory();
        ::chmod (path().c_str(), 0777);
    }
    // Resets any mode a test may have set, such as the sticky 01777, before the folder and its
    // contents are deleted.
    ~OpenFolder()
    {
        ::chmod (path().c_str(), 0777);
        folder.deleteRecursively();
    }

    std::string path() const { return folder.getFullPathName().toStdString(); }
    std::string path (const std::string& name) const { return path() + "/" + name; }
    juce::File file (const std::string& name) const { return juce::File (path (name)); }

    /** Every entry of the folder, hidden ones included. */
    int entries() const { return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"); }

    juce::File folder;
};

Content contentOf (const std::string& text) { return Content (text.begin(), text.end()); }

// Seeded, so a given size and seed always yield the same bytes. Tests vary the seed so that a
// second save differs from the first.
Content randomContent (size_t size, int seed)
{
    juce::Random random (seed);
    Content c (size);
    for (auto& b : c)
        b = (char) random.nextInt (256);
    return c;
}

Content readFile (const std::string& path)
{
    juce::MemoryBlock block;
    juce::File (path).loadFileAsData (block);
    auto* p = static_cast<const char*> (block.getData());
    return Content (p, p + block.getSize());
}

// Creates the file as 0600 and only then sets the requested mode. This way the mode is exact
// whatever the umask, and a read-only mode such as 0444 does not stop the write. Returns false if
// the open, the full write or the chmod fails.
bool writeFile (const std::string& path, const Content& content, mode_t mode)
{
    const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const bool ok = ::write (fd, content.data(), content.size()) == (ssize_t) content.size();
    ::close (fd);
    return ok && ::chmod (path.c_str(), mode) == 0;
}

mode_t modeOf (const std::string& path)
{
    struct stat info {};
    ::stat (path.c_str(), &info);
    // stat follows links, so this is the mode of the file a link names. The mask 07777 keeps the
    // permission, setuid, setgid and sticky bits and drops the file type.
    return info.st_mode & 07777;
}

SaveOutcome save (const juce::File& file, const Content& content) { return writeFileSafely (file, content.data(), content.size()); }

const char* nameOf (SaveOutcome outcome)
{
    switch (outcome)
    {
        case SaveOutcome::saved: return "saved";
        case SaveOutcome::couldNotOpen: return "couldNotOpen";
        case SaveOutcome::notWritten: return "notWritten";
        case SaveOutcome::damaged: return "damaged";
        case SaveOutcome::notAFile: return "notAFile";
    }
    // Reached only for a value outside the listed outcomes.
    return "?";
}

std::string linkTarget (const std::string& path)
{
    char buffer[4096];
    const auto length = ::readlink (path.c_str(), buffer, sizeof (buffer));
    // readlink does not end the text with a zero byte, so the returned length bounds it. On
    // failure, such as a path that is no link, the result is empty.
    return length < 0 ? std::string() : std::string (buffer, (size_t) length);
}

bool isFifo (const std::string& path)
{
    struct stat info {};
    // lstat does not follow links, so a link to a pipe is not reported as a pipe.
    return ::lstat (path.c_str(), &info) == 0 && S_ISFIFO (info.st_mode);
}

bool isRegular (const std::string& path)
{
    struct stat info {};
    // Also uses lstat, so a link counts as not regular even when it names a regular file.
    return ::lstat (path.c_str(), &info) == 0 && S_ISREG (info.st_mode);
}

/** Collects what went wrong inside a child, where gtest's checks cannot reach the parent. */
struct ChildChecks
{
    // Each failed expectation appends its description on a line of its own; an empty problems
    // string means the child passed.
    void expect (bool holds, const std::string& what)
    {
        if (! holds)
            problems += what + "\n";
    }
    void expectOutcome (SaveOutcome got, SaveOutcome wanted, const std::string& what)
    {
        expect (got == wanted, what + ": " + nameOf (got) + " instead of " + nameOf (wanted));
    }
    std::string problems;
};

void expectChildClean (const ChildOutcome& outcome)
{
    // When the child could not run at all, the test is skipped with the reason rather than failed.
    if (! outcome.ran)
        GTEST_SKIP() << "needs a user without root rights: " << outcome.problem;
    EXPECT_EQ (outcome.problem, "");
}
} // namespace

TEST (SafeFileWriter, AWriteProtectedFileIsLeftAsItWas)
{
    OpenFolder scratch;
    // Runs as a user without root rights, since root could write the 0444 file regardless of its
    // mode.
    expectChildClean (runWithoutRootRights ([&] {
        ChildChecks check;
        const auto target = scratch.path ("protected.syx");
        const auto old = contentOf ("what the user had");
        check.expect (writeFile (target, old, 0444), "cannot make the protected file");

        // The save must fail at opening and leave the content and mode as they were. It must also
        // leave nothing beside the target, so the folder holds one entry in total.
        check.expectOutcome (save (scratch.file ("protected.syx"), randomContent (300, 1)), SaveOutcome::couldNotOpen, "save");
        check.expect (readFile (target) == old, "the protected file changed");
        check.expect (modeOf (target) == 0444, "the protected file's mode changed");
        check.expect (scratch.entries() == 1, "something was left beside it");
        return check.problems;
    }));
}

TEST (SafeFileWriter, ALinkKeepsPointingAtTheFileThatGetsTheContent)
{
    OpenFolder scratch;
    ASSERT_TRUE (writeFile (scratch.path ("real.syx"), contentOf ("old"), 0640));
    ASSERT_EQ (::mkdir (scratch.path ("sub").c_str(), 0755), 0);
    ASSERT_EQ (::symlink ("real.syx", scratch.path ("relative.syx").c_str()), 0);
    // The chained link uses an absolute path to the relative link, so the save must follow two
    // links across folders.
    ASSERT_EQ (::symlink (scratch.path ("relative.syx").c_str(), scratch.path ("sub/chained.syx").c_str()), 0);
    ASSERT_EQ (::symlink ("not-yet.syx", scratch.path ("dangling.syx").c_str()), 0);

    for (auto* link : { "relative.syx", "sub/chained.syx" })
    {
        // Seeded from the length of the link name (12 and 15), so the two saves write different
        // content.
        const auto content = randomContent (500, (int) std::string (link).size());
        ASSERT_EQ (save (scratch.file (link), content), SaveOutcome::saved) << link;
        EXPECT_EQ (readFile (scratch.path ("real.syx")), content) << link;
        struct stat info {};
        ASSERT_EQ (::lstat (scratch.path (link).c_str(), &info), 0);
        EXPECT_TRUE (S_ISLNK (info.st_mode)) << link << " is no longer a link";
        // The target keeps 0640 through the save, so whatever replaced the content did not reset
        // the mode.
        EXPECT_EQ (modeOf (scratch.path ("real.syx")), 0640u) << link;
    }

    // A link to a file that does not exist yet creates that file.
    const auto fresh = randomContent (40, 9);
    ASSERT_EQ (save (scratch.file ("dangling.syx"), fresh), SaveOutcome::saved);
    // The target of the dangling link is resolved from the link's own folder and created there.
    EXPECT_EQ (readFile (scratch.path ("not-yet.syx")), fresh);
    struct stat info {};
    ASSERT_EQ (::lstat (scratch.path ("dangling.syx").c_str(), &info), 0);
    EXPECT_TRUE (S_ISLNK (info.st_mode));
}

TEST (SafeFileWriter, PipesAndDevicesAreRefusedWithoutBlockingAndLeftAsTheyWere)
{
    // A pipe nobody reads blocks a plain open for writing for good; a device takes or drops
    // the bytes and is no file to keep.
    OpenFolder scratch;
    ASSERT_EQ (::mkfifo (scratch.path ("Lumo Bank A.syx").c_str(), 0644), 0);
    ASSERT_EQ (::symlink ("Lumo Bank A.syx", scratch.path ("to the pipe.syx").c_str()), 0);
    ASSERT_EQ (::symlink ("/dev/zero", scratch.path ("zero.syx").c_str()), 0);
    ASSERT_EQ (::symlink ("/dev/null", scratch.path ("null.syx").c_str()), 0);
    const auto entries = scratch.entries();

    for (const std::string name : { "Lumo Bank A.syx", "to the pipe.syx", "zero.syx", "null.syx" })
    {
        // Each save runs under runWithLimits, and its findings come back as the outcome's problem
        // text.
        const auto outcome = runWithLimits ([&] {
            ChildChecks check;
            check.expectOutcome (save (scratch.file (name), randomContent (29952, 11)), SaveOutcome::notAFile, name);
            return check.problems;
        });
        EXPECT_EQ (outcome.problem, "") << name;
    }
    // Afterwards the pipe is still a pipe, every link still names what it did, and the folder
    // holds no extra entries.
    EXPECT_TRUE (isFifo (scratch.path ("Lumo Bank A.syx")));
    EXPECT_EQ (linkTarget (scratch.path ("to the pipe.syx")), "Lumo Bank A.syx");
    EXPECT_EQ (linkTarget (scratch.path ("zero.syx")), "/dev/zero");
    EXPECT_EQ (linkTarget (scratch.path ("null.syx")), "/dev/null");
    EXPECT_EQ (scratch.entries(), entries) << "something was left beside them";
}

TEST (SafeFileWriter, ASaveThroughALinkLoopFailsAndKeepsTheLinks)
{
    OpenFolder scratch;
    ASSERT_EQ (::symlink ("loop b.syx", scratch.path ("loop a.syx").c_str()), 0);
    ASSERT_EQ (::symlink ("loop a.syx", scratch.path ("loop b.syx").c_str()), 0);
    ASSERT_EQ (::symlink ("itself.syx", scratch.path ("itself.syx").c_str()), 0);

    for (const std::string name : { "loop a.syx", "itself.syx" })
    {
        // Compared by name, so a failing check prints the outcome in words.
        EXPECT_EQ (nameOf (save (scratch.file (name), randomContent (234, 12))), std::string ("couldNotOpen")) << name;
    }
    EXPECT_EQ (linkTarget (scratch.path ("loop a.syx")), "loop b.syx");
    EXPECT_EQ (linkTarget (scratch.path ("loop b.syx")), "loop a.syx");
    EXPECT_EQ (linkTarget (scratch.path ("itself.syx")), "itself.syx");
    // Only the three links remain; neither save created anything.
    EXPECT_EQ (scratch.entries(), 3);
}

TEST (SafeFileWriter, ANameOfTheProgramsOwnReplacesALinkStandingThereNeverWhatItNames)
{
    // Whatever a link under such a name points at, the link goes and a plain file takes its
    // place; a pipe (no link) is still refused.
    OpenFolder scratch;
    OpenFolder elsewhere;
    const auto outside = randomContent (29952, 13);
    ASSERT_TRUE (writeFile (elsewhere.path ("my own bank.syx"), outside, 0644));
    ASSERT_EQ (::mkfifo (scratch.path ("pipe").c_str(), 0644), 0);

    struct Case
    {
        const char* name;
        std::string pointsAt;
    };
    const Case links[] = {
        { "Lumo Bank C.syx", elsewhere.path ("my own bank.syx") },
        { "Lumo Bank D.syx", "gone.syx" },
        { "Lumo Bank E.syx", "Lumo Bank E.syx" },
        { "Lumo Bank F.syx", "/dev/zero" },
        { "Lumo Bank G.syx", "pipe" },
        { "Lumo Bank H.syx", elsewhere.path() },
    };
    for (const auto& link : links)
        ASSERT_EQ (::symlink (link.pointsAt.c_str(), scratch.path (link.name).c_str()), 0) << link.name;

    for (const auto& link : links)
    {
        // Seeded from the last letter of the name, C to H, so each link gets different content.
        const auto content = randomContent (29952, (int) std::string (link.name).back());
        const auto outcome = runWithLimits ([&] {
            ChildChecks check;
            // With LinkAtName::replace, the link itself is swapped for a plain file holding the
            // content, whatever it named: a file elsewhere, a missing name, itself, a device, the
            // pipe or a folder.
            check.expectOutcome (writeFileSafely (scratch.file (link.name), content.data(), content.size(), LinkAtName::replace),
                                 SaveOutcome::saved,
                                 link.name);
            return check.problems;
        });
        EXPECT_EQ (outcome.problem, "") << link.name;
        ASSERT_TRUE (isRegular (scratch.path (link.name))) << link.name << " is still no plain file";
        EXPECT_EQ (readFile (scratch.path (link.name)), content) << link.name;
    }
    // What the links pointed at is untouched: the outside file keeps its bytes, and the missing
    // target is not created.
    EXPECT_EQ (readFile (elsewhere.path ("my own bank.syx")), outside);
    EXPECT_FALSE (juce::File (scratch.path ("gone.syx")).exists());
    EXPECT_TRUE (isFifo (scratch.path ("pipe")));

    const auto content = randomContent (100, 14);
    const auto outcome = runWithLimits ([&] {
        ChildChecks check;
        // replace applies only to links. A pipe standing under the name itself is still refused as
        // notAFile.
        check.expectOutcome (writeFileSafely (scratch.file ("pipe"), content.data(), content.size(), LinkAtName::replace), SaveOutcome::notAFile, "pipe");
        return check.problems;
    });
    EXPECT_EQ (outcome.problem, "");
    EXPECT_TRUE (isFifo (scratch.path ("pipe")));
    // The folder holds the pipe plus the six names, which are now plain files.
    EXPECT_EQ (scratch.entries(), 1 + (int) std::size (links)) << "something was left beside them";
}

TEST (SafeFileWriter, TheReplacedFileKeepsItsModeAndANewFileGetsTheUsual)
{
    OpenFolder scratch;
    // Each round rewrites the same file with writeFile, which sets the mode exactly, before saving
    // over it.
    for (mode_t mode : { 0600u, 0640u, 0664u, 0755u })
    {
        const auto path = scratch.path ("bank.syx");
        ASSERT_TRUE (writeFile (path, contentOf ("old"), mode));
        ASSERT_EQ (save (scratch.file ("bank.syx"), randomContent (1000, (int) mode)), SaveOutcome::saved);
        EXPECT_EQ (modeOf (path), mode) << std::oct << mode;
    }

    expectChildClean (runWithoutRootRights ([&] {
        ChildChecks check;
        ::umask (027);
        check.expectOutcome (save (scratch.file ("new.syx"), randomContent (10, 2)), SaveOutcome::saved, "new file");
        // With umask 027, a new file gets 0666 & ~027 = 0640.
        check.expect (modeOf (scratch.path ("new.syx")) == 0640, "a new file should get 0666 less the umask");
        return check.problems;
    }));
}

TEST (SafeFileWriter, LongFileNamesSave)
{
    OpenFolder scratch;
    for (size_t length : { 200u, 238u, 250u, 255u })
    {
        // The length counts the whole name, .syx included; 255 is the longest single name
        // component that common Linux file systems allow.
        const std::string name = std::string (length - 4, 'n') + ".syx";
        const auto first = randomContent (2000, (int) length);
        const auto second = randomContent (3000, (int) length + 1);
        EXPECT_EQ (save (scratch.file (name), first), SaveOutcome::saved) << length;
        // The second save replaces an existing file with the same long name.
        EXPECT_EQ (save (scratch.file (name), second), SaveOutcome::saved) << length;
        EXPECT_EQ (readFile (scratch.path (name)), second) << length;
        ::unlink (scratch.path (name).c_str());
    }
    // Each file was removed after its round, so a count of zero shows that no temporary file was
    // left.
    EXPECT_EQ (scratch.entries(), 0);
}

TEST (SafeFileWriter, InAReadOnlyFolderAWritableFileIsSavedInPlace)
{
    OpenFolder scratch;
    expectChildClean (runWithoutRootRights ([&] {
        ChildChecks check;
        const auto sub = scratch.path ("locked");
        // All set-up happens in the child, so the folder and the file belong to the unprivileged
        // user. Locking the folder to 0555 then forbids creating any entry in it.
        check.expect (::mkdir (sub.c_str(), 0755) == 0, "cannot make the folder");
        const auto target = sub + "/bank.syx";
        const auto old = randomContent (700, 3);
        check.expect (writeFile (target, old, 0600), "cannot make the file");
        check.expect (::chmod (sub.c_str(), 0555) == 0, "cannot lock the folder");

        // Longer and shorter than before: both end up exactly as saved.
        for (size_t size : { 2000u, 100u })
        {
            // Saving 2000 bytes and then 100 checks both growing and shrinking the file in place:
            // nothing of the longer content may remain.
            const auto content = randomContent (size, (int) size);
            check.expectOutcome (save (juce::File (target), content), SaveOutcome::saved, "in place, " + std::to_string (size));
            check.expect (readFile (target) == content, "content after saving " + std::to_string (size) + " bytes");
            check.expect (modeOf (target) == 0600, "mode after saving in place");
        }

        // A new file cannot be made there at all.
        check.expectOutcome (save (juce::File (sub + "/new.syx"), old), SaveOutcome::couldNotOpen, "new file in a locked folder");

        // The disk fills up while writing in place: the old content is put back.
        const auto before = readFile (target);
        // A file size limit of 1000 bytes, set only in the child, makes writing 5000 bytes fail
        // partway.
        rlimit limit { 1000, 1000 };
        // Ignored, so exceeding the limit makes the write fail with an error instead of the signal
        // ending the child.
        std::signal (SIGXFSZ, SIG_IGN);
        ::setrlimit (RLIMIT_FSIZE, &limit);
        check.expectOutcome (save (juce::File (target), randomContent (5000, 4)), SaveOutcome::notWritten, "full disk in place");
        // The previous 100-byte content lies under the limit, so it can be written back.
        check.expect (readFile (target) == before, "the old content was not put back");

        ::chmod (sub.c_str(), 0755);
        return check.problems;
    }));
}

TEST (SafeFileWriter, AFailedRenameLeavesTheOldFileUntouched)
{
    OpenFolder scratch;
    const auto path = scratch.path ("bank.syx");
    const auto old = randomContent (29952, 5);
    ASSERT_TRUE (writeFile (path, old, 0644));
    struct stat before {};
    ::stat (path.c_str(), &before);

    for (int error : { EIO, ENOSPC, EXDEV })
    {
        // The next rename fails with this error. The setting is reset afterwards in case no rename
        // took it.
        failNextRenameWith = error;
        EXPECT_EQ (save (scratch.file ("bank.syx"), randomContent (29952, error)), SaveOutcome::notWritten) << error;
        failNextRenameWith = 0;

        struct stat after {};
        ::stat (path.c_str(), &after);
        // An unchanged inode shows that the old file itself is still in place, not a copy.
        EXPECT_EQ (after.st_ino, before.st_ino) << "the file was replaced after all (" << error << ")";
        EXPECT_EQ (readFile (path), old) << error;
        // One entry means nothing was left beside the target.
        EXPECT_EQ (scratch.entries(), 1) << "the temporary file stayed (" << error << ")";
    }
}

TEST (SafeFileWriter, InAStickyFolderAnothersWritableFileIsSavedInPlace)
{
    // A shared folder (like /tmp) lets us write someone else's group- or world-writable file
    // but not replace it.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file that belongs to another user";
    OpenFolder scratch;
    const auto path = scratch.path ("shared.syx");
    // Set up as root: the file belongs to root and anyone may write it. The sticky 01777 folder
    // lets other users write the file but not replace or remove it.
    ASSERT_TRUE (writeFile (path, contentOf ("root's"), 0666));
    ASSERT_EQ (::chmod (scratch.path().c_str(), 01777), 0);

    const auto content = randomContent (800, 6);
    expectChildClean (runWithoutRootRights ([&] {
        ChildChecks check;
        // The unprivileged child can succeed only by writing the file in place.
        check.expectOutcome (save (juce::File (path), content), SaveOutcome::saved, "save");
        return check.problems;
    }));
    EXPECT_EQ (readFile (path), content);
    struct stat info {};
    ::stat (path.c_str(), &info);
    // Ownership stays with root, so the file was not replaced by one the child made.
    EXPECT_EQ (info.st_uid, 0u) << "still root's file";
}
