#include "CommandLineFixture.h"

namespace lumo::test
{
std::string CommandLineTest::programPath()
{
#ifdef LUMO_PROGRAM
    return LUMO_PROGRAM;
#else
    return {};
#endif
}

void CommandLineTest::SetUp()
{
    if (programPath().empty())
        GTEST_SKIP() << "The program is not built in this configuration.";

    folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("lumo-cli-test", {}, false);
    ASSERT_TRUE (folder.createDirectory());
}

void CommandLineTest::TearDown()
{
    if (folder != juce::File())
        folder.deleteRecursively();
}

std::unique_ptr<ProgramRun> CommandLineTest::start (const std::vector<std::string>& arguments)
{
    auto program = std::make_unique<ProgramRun> (programPath(), arguments, folder.getFullPathName().toStdString());
    EXPECT_TRUE (program->started());
    return program;
}

ProgramOutcome CommandLineTest::run (const std::vector<std::string>& arguments)
{
    auto outcome = start (arguments)->finish (patienceMs);
    EXPECT_TRUE (outcome.ended) << "the program did not end; standard error so far:\n" << outcome.err;
    return outcome;
}

std::vector<std::uint8_t> CommandLineTest::contentOf (const juce::File& file)
{
    juce::MemoryBlock block;
    if (! file.loadFileAsData (block))
        return {};
    const auto* data = static_cast<const std::uint8_t*> (block.getData());
    return { data, data + block.getSize() };
}

juce::var CommandLineTest::jsonOf (const ProgramOutcome& outcome)
{
    juce::var parsed;
    if (juce::JSON::parse (juce::String::fromUTF8 (outcome.out.c_str()), parsed).failed())
        return {};
    return parsed;
}
} // namespace lumo::test
