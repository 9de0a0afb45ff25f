#pragma once

#include "ProgramRun.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace lumo::test
{
/** Runs the built program in a fresh folder of its own, without a display. */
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
    std::unique_ptr<ProgramRun> start (const std::vector<std::string>& arguments);

    /** The file's bytes; empty when it cannot be read. */
    static std::vector<std::uint8_t> contentOf (const juce::File& file);

    /** The JSON object a --json run printed; a void var when it printed none. */
    static juce::var jsonOf (const ProgramOutcome& outcome);

    static std::string programPath();

    juce::File folder;
};
} // namespace lumo::test
