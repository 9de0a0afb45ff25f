// Ctrl+C and SIGTERM cancel a transfer as the window's Cancel does: nothing is written, and the
// program ends by the signal, so that a calling script stops too.

#include "CommandLineFixture.h"

#include <csignal>

using namespace lumo::test;

TEST_F (CommandLineTest, ASignalCancelsAFetchAndLeavesTheFileAsItWas)
{
    for (const int signalNumber : { SIGINT, SIGTERM })
    {
        SCOPED_TRACE (signalNumber);
        const auto file = folder.getChildFile ("Bank C.syx");
        const juce::String earlier ("an earlier bank, kept\n");
        ASSERT_TRUE (file.replaceWithText (earlier, false, false, "\n"));

        // At a 5-pin DIN cable's speed a bank takes seconds: the signal comes half-way.
        auto program = start ({ "get-bank", "C", "-o", "Bank C.syx", "--simulator", "--simulator-din" });
        ASSERT_TRUE (program->waitForError ("Bank C: 13 of 128 patches received", patienceMs));
        program->sendSignal (signalNumber);
        const auto outcome = program->finish (patienceMs);

        ASSERT_TRUE (outcome.ended);
        EXPECT_EQ (outcome.signal, signalNumber) << "exit status " << outcome.exitStatus << "\n" << outcome.err;
        EXPECT_NE (outcome.err.find ("Cancelled when"), std::string::npos) << outcome.err;
        EXPECT_EQ (file.loadFileAsString(), earlier);
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "something was left beside it";
    }
}

TEST_F (CommandLineTest, ABankSendRunsToItsEndThroughOneCtrlC)
{
    ASSERT_EQ (run ({ "get-bank", "E", "-o", "bank.syx", "--simulator" }).exitStatus, 0);

    auto program = start ({ "put-bank", "bank.syx", "--bank", "D", "--simulator", "--simulator-din", "--simulator-state", "state.bin" });
    ASSERT_TRUE (program->waitForError ("Sending the 128 patches", patienceMs));
    program->sendSignal (SIGINT);
    const auto outcome = program->finish (patienceMs);

    ASSERT_TRUE (outcome.ended);
    EXPECT_EQ (outcome.signal, 0);
    EXPECT_EQ (outcome.exitStatus, 0) << outcome.err;

    // Lumo's Bank D now holds what Bank E held.
    ASSERT_EQ (run ({ "get-bank", "D", "-o", "back.syx", "--simulator", "--simulator-state", "state.bin" }).exitStatus, 0);
    EXPECT_EQ (contentOf (folder.getChildFile ("back.syx")), contentOf (folder.getChildFile ("bank.syx")));
}
