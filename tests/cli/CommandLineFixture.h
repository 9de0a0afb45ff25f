#pragma once

#include "ProgramRun.h"

#include "store/PatchRecord.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace lumo::test
{
/** Runs the built program in a fresh folder of its own, without a display, with a data folder
    of its own. */
class CommandLineTest : public ::testing::Test
{
protected:
    /** Generous: a safety net for a program that hangs, never a measure of speed. */
    static constexpr int patienceMs = 120000;

    void SetUp() override;
    void TearDown() override;

    /** The program with these arguments, run to its end in `folder`. */
    ProgramOutcome run (const std::vector<std::string>& arguments);

    /** Starts the program without waiting for it. */
    std::unique_ptr<ProgramRun> start (const std::vector<std::string>& arguments, ProgramRun::Input input = ProgramRun::Input::empty);

    /** The file's bytes; empty when it cannot be read. */
    static std::vector<std::uint8_t> contentOf (const juce::File& file);

    /** The JSON object a --json run printed; a void var when it printed none. */
    static juce::var jsonOf (const ProgramOutcome& outcome);

    static std::string programPath();

    /** The patch library the program uses here: XDG_DATA_HOME is a folder of the test's own,
        so that no run touches the user's library. */
    juce::File libraryFile() const;

    juce::File folder;
};

/** Writes the file whole (a test's fixture). */
void writeBytes (const juce::File& file, const Bytes& content);

/** 128 patches of random bytes with names a user might type. */
std::vector<PatchRecord> randomPatches (juce::int64 seed);

/** The text of what a program wrote. */
inline juce::String textOf (const std::string& s) { return juce::String::fromUTF8 (s.c_str()); }
} // namespace lumo::test
