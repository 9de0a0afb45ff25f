// Killing the program in the middle of an import, again and again: the library stays whole and
// keeps every file whose import had committed. The import runs in a child process (see
// child/ImportChild.cpp), killed with SIGKILL at random moments.

#include "library/Library.h"
#include "library/LibraryFixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace lumo;
using namespace lumo::library;
using namespace lumo::test;

namespace
{
/** Starts the child, lets it run for `milliseconds`, kills it, and returns the folders it
    reported as imported (complete lines only). */
std::vector<std::string> runAndKill (const juce::File& library, const juce::File& folders, int first, int milliseconds)
{
    // output[0] is read by the test; output[1] becomes the child's standard output.
    int output[2];
    if (::pipe (output) != 0)
        return {};

    const std::string program = LUMO_LIBRARY_IMPORT_CHILD;
    const std::string libraryPath = library.getFullPathName().toStdString();
    const std::string foldersPath = folders.getFullPathName().toStdString();
    const std::string firstText = std::to_string (first);

    // The child replaces itself with the import program, passing the library path, the folders
    // path and the index of the first folder. _exit(127) is reached only if exec fails, and it
    // skips the exit handlers of the forked copy of the test.
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::dup2 (output[1], STDOUT_FILENO);
        ::close (output[0]);
        ::close (output[1]);
        ::execl (program.c_str(), program.c_str(), libraryPath.c_str(), foldersPath.c_str(), firstText.c_str(), (char*) nullptr);
        ::_exit (127);
    }
    ::close (output[1]);

    // Lets the import run for the given time before SIGKILL. waitpid then reaps the child so no
    // zombie is left.
    std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));
    ::kill (child, SIGKILL);
    int status = 0;
    ::waitpid (child, &status, 0);

    // The write end is closed in this process and the child is dead, so read returns 0 once the
    // buffered output is drained instead of blocking.
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read (output[0], buffer, sizeof (buffer))) > 0;)
        text.append (buffer, (size_t) n);
    ::close (output[0]);

    // Only text ended by a newline becomes a line. A last line cut off by the kill is dropped, so
    // a folder counts as committed only once it was fully reported.
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = text.find ('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back (text.substr (start, end - start));
    return lines;
}
} // namespace

TEST (KillDuringImport, TheLibraryStaysWholeAndKeepsEveryCommittedFile)
{
    TemporaryFolder temp;
    const auto folders = temp.file ("banks");
    juce::Random random (71);
    constexpr int numFolders = 24;
    // 24 folders, each with one Bank.syx of 128 patches. From the second folder on, every fourth
    // patch is made with the name "copy".
    for (int f = 0; f < numFolders; ++f)
    {
        std::vector<PatchBytes> patches;
        for (int i = 0; i < 128; ++i)
            patches.push_back (i % 4 == 3 && f > 0 ? randomPatch (random, "copy") : randomPatch (random));
        writeBytes (folders.getChildFile ("folder " + juce::String (f).paddedLeft ('0', 2) + "/Bank.syx"), bankFileOf (patches));
    }
    const auto file = temp.file ("library.sqlite");

    std::set<std::string> committed;
    // The six runs start at folders 0, 5, 10, 15, 20 and 25, and each lives 40 to 439 ms. After
    // every kill, SQLite's integrity check must answer "ok".
    for (int run = 0; run < 6; ++run)
    {
        const auto reported = runAndKill (file, folders, run * 5, 40 + random.nextInt (400));
        committed.insert (reported.begin(), reported.end());

        sqlite::Database db (file, sqlite::Database::Access::readWriteCreate);
        auto check = db.prepare ("PRAGMA integrity_check");
        ASSERT_TRUE (check.step());
        EXPECT_EQ (check.text (0), "ok") << "after kill " << run;
    }
    // With no committed folder, the loop at the end would check nothing.
    EXPECT_FALSE (committed.empty()) << "no import finished before a kill: the child did not run";

    // After all the kills, the library must open writable and with no message.
    Library library (file);
    ASSERT_TRUE (library.isWritable()) << library.opening().message;
    EXPECT_TRUE (library.opening().message.isEmpty()) << library.opening().message;
    sqlite::Database db (file, sqlite::Database::Access::readOnly);
    // Every folder the child reported must have sources for all 128 distinct slots of its
    // Bank.syx. reset clears the step so the statement can be bound again.
    auto sourcesOf = db.prepare ("SELECT count(DISTINCT slot) FROM sources WHERE path = ?1");
    for (const auto& folder : committed)
    {
        sourcesOf.bind (1, folders.getChildFile (folder).getChildFile ("Bank.syx").getFullPathName());
        ASSERT_TRUE (sourcesOf.step());
        EXPECT_EQ (sourcesOf.integer (0), 128) << folder;
        sourcesOf.reset();
    }
}
