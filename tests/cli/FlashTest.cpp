// flash, run as the built program against the simulator: the page's checks before anything is
// sent, its version comparison, its transfer and result codes.

#include "CommandLineFixture.h"

#include "firmware/UpdateFiles.h"
#include "store/PatchFile.h"

#include <csignal>

#include <sys/stat.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
/** The simulator keeps nothing of a firmware update between runs: its state file only shows
    whether it was made at all, that is whether the synthesizer was reached. */
std::vector<std::string> withSimulator (std::vector<std::string> words)
{
    words.insert (words.end(), { "--simulator", "--simulator-state", "simulator.bin" });
    return words;
}

/** An update from v1.05 (the simulator's) to v2.01: 40 blocks of firmware. */
Bytes updateFile() { return makeUpdateFile (2, 1, 40, 500); }
} // namespace

TEST_F (CommandLineTest, FlashRefusesAFileThatIsNoWholeUpdateBeforeReachingLumo)
{
    auto strayByte = updateFile();
    // A line break between the third and the fourth block, as a text editor might leave it.
    strayByte.insert (strayByte.begin() + (long) (firmwareStartMessage (2, 1).size() + 3 * firmwareBlock (0, 500).size()), 0x0A);
    auto truncated = updateFile();
    truncated.resize (truncated.size() / 2);
    writeBytes (folder.getChildFile ("stray byte.syx"), strayByte);
    writeBytes (folder.getChildFile ("half.syx"), truncated);
    writeBytes (folder.getChildFile ("a bank.syx"), patchfile::bankFile (17, randomPatches (3).data()));
    ASSERT_EQ (::mkfifo (folder.getChildFile ("pipe.syx").getFullPathName().toRawUTF8(), 0644), 0);
    ASSERT_TRUE (folder.getChildFile ("folder.syx").createDirectory());

    const struct
    {
        const char* file;
        const char* says;
    } cases[] = {
        { "stray byte.syx", "That doesn't appear to be a Lumo Update File." },
        { "half.syx", "That doesn't appear to be a Lumo Update File." },
        { "a bank.syx", "That doesn't appear to be a Lumo Update File." },
        { "pipe.syx", "it is a named pipe, not a file. Nothing was sent." },
        { "folder.syx", "it is a folder, not a file. Nothing was sent." },
        { "missing.syx", "Could not open specified file" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        const auto outcome = run (withSimulator ({ "flash", c.file, "--yes", "--json" }));
        EXPECT_EQ (outcome.exitStatus, 1) << outcome.err;
        EXPECT_TRUE (textOf (outcome.err).contains (c.says)) << outcome.err;
        EXPECT_TRUE (jsonOf (outcome)["message"].toString().contains (c.says)) << outcome.out;
        EXPECT_FALSE (folder.getChildFile ("simulator.bin").exists()) << "Lumo was reached";
    }
}

TEST_F (CommandLineTest, FlashSendsTheUpdateAndSaysWhatThePageSays)
{
    writeBytes (folder.getChildFile ("Lumo Update v2.01.syx"), updateFile());

    const auto outcome = run ({ "flash", "Lumo Update v2.01.syx", "--yes", "--simulator" });
    EXPECT_EQ (outcome.exitStatus, 0) << outcome.err;
    EXPECT_EQ (textOf (outcome.out), "Update was completed.\nIf Lumo powered down, please power it up now.\n");
    EXPECT_TRUE (textOf (outcome.err).contains ("Ready to upgrade from v1.05 to v2.01")) << outcome.err;
    EXPECT_TRUE (textOf (outcome.err).contains ("Sending New Firmware to Lumo")) << outcome.err;

    const auto json = jsonOf (run ({ "flash", "Lumo Update v2.01.syx", "-y", "--simulator", "--json" }));
    EXPECT_EQ (json["code"].toString(), "00");
    EXPECT_EQ (json["fromVersion"].toString(), "v1.05");
    EXPECT_EQ (json["toVersion"].toString(), "v2.01");
    EXPECT_EQ (json["versionChange"].toString(), "Ready to upgrade from v1.05 to v2.01");
    EXPECT_EQ (json["file"].toString(), folder.getChildFile ("Lumo Update v2.01.syx").getFullPathName());
    EXPECT_TRUE ((bool) json["ok"]);
}

TEST_F (CommandLineTest, FlashAsksOnTheTerminalAndWithoutOneWantsYes)
{
    writeBytes (folder.getChildFile ("update.syx"), updateFile());

    const auto refused = run (withSimulator ({ "flash", "update.syx" }));
    EXPECT_EQ (refused.exitStatus, 2) << refused.err;
    EXPECT_TRUE (textOf (refused.err).contains ("--yes")) << refused.err;
    EXPECT_FALSE (folder.getChildFile ("simulator.bin").exists());

    // The same version as Lumo's: the page's words, and a no sends nothing.
    writeBytes (folder.getChildFile ("same.syx"), makeUpdateFile (1, 5, 3));
    auto asked = start ({ "flash", "same.syx", "--simulator" }, ProgramRun::Input::terminal);
    ASSERT_TRUE (asked->waitForError ("[y/N]", patienceMs));
    asked->type ("no\n");
    const auto declined = asked->finish (patienceMs);
    EXPECT_EQ (declined.exitStatus, 1) << declined.err;
    EXPECT_TRUE (textOf (declined.err).contains ("You have chosen the same version (v1.05) of FW! Proceed?")) << declined.err;
    EXPECT_TRUE (textOf (declined.err).contains ("Not confirmed. Nothing was sent.")) << declined.err;
    EXPECT_FALSE (textOf (declined.err).contains ("Sending New Firmware")) << declined.err;
}

TEST_F (CommandLineTest, CtrlCCancelsAFlashAsThePagesCancelDoes)
{
    writeBytes (folder.getChildFile ("update.syx"), updateFile());

    // At a 5-pin DIN cable's speed the 20 kB take seconds: the signal comes half-way.
    auto program = start ({ "flash", "update.syx", "--yes", "--simulator", "--simulator-din", "--json" });
    ASSERT_TRUE (program->waitForError ("Sending New Firmware to Lumo (", patienceMs));
    program->sendSignal (SIGINT);
    const auto outcome = program->finish (patienceMs);

    ASSERT_TRUE (outcome.ended);
    EXPECT_EQ (outcome.signal, SIGINT) << "exit status " << outcome.exitStatus << "\n" << outcome.err;
    EXPECT_TRUE (textOf (outcome.err).contains ("Update was cancelled")) << outcome.err;
    EXPECT_EQ (jsonOf (outcome)["code"].toString(), "fa");
}
