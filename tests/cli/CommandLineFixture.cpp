/*
 * Sets up each command-line test and gives it helpers. SetUp skips the test when no program path
 * was compiled in; otherwise it makes a fresh temporary folder, which TearDown deletes afterwards.
 * start launches the program in that folder with XDG_DATA_HOME pointed at its data subfolder, and
 * run waits up to patienceMs for the program to end. libraryFile follows that same data folder, so
 * it only means something after SetUp. Free helpers write fixture files and build seeded patch
 * sets.
 */
#include "CommandLineFixture.h"
#include "support/TemporaryFolders.h"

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
    // With no LUMO_PROGRAM defined, programPath returns an empty string, so every fixture test is
    // skipped instead of failing.
    if (programPath().empty())
        GTEST_SKIP() << "The program is not built in this configuration.";

    folder = lumo::test::uniqueTemporaryFolder ("lumo-cli-test");
    ASSERT_TRUE (folder.createDirectory());
}

void CommandLineTest::TearDown()
{
    // A test skipped in SetUp never assigns folder, so it is still a default File and nothing is
    // deleted.
    if (folder != juce::File())
        folder.deleteRecursively();
}

std::unique_ptr<ProgramRun> CommandLineTest::start (const std::vector<std::string>& arguments, ProgramRun::Input input)
{
    // Only this one variable is added; the program then keeps its data under folder/data, the same
    // place libraryFile points to.
    const auto dataHome = "XDG_DATA_HOME=" + folder.getChildFile ("data").getFullPathName().toStdString();
    auto program = std::make_unique<ProgramRun> (programPath(), arguments, folder.getFullPathName().toStdString(), input, std::vector<std::string> { dataHome });
    EXPECT_TRUE (program->started());
    return program;
}

ProgramOutcome CommandLineTest::run (const std::vector<std::string>& arguments)
{
    // A program still running after patienceMs comes back with ended false; the outcome is
    // returned anyway so the test can report what it printed.
    auto outcome = start (arguments)->finish (patienceMs);
    EXPECT_TRUE (outcome.ended) << "the program did not end; standard error so far:\n" << outcome.err;
    return outcome;
}

juce::File CommandLineTest::libraryFile() const
{
    return folder.getChildFile ("data/lumo-manager/library.sqlite");
}

std::vector<std::uint8_t> CommandLineTest::contentOf (const juce::File& file)
{
    juce::MemoryBlock block;
    // A missing or unreadable file gives an empty vector, which differs from any non-empty
    // expected content.
    if (! file.loadFileAsData (block))
        return {};
    const auto* data = static_cast<const std::uint8_t*> (block.getData());
    return { data, data + block.getSize() };
}

juce::var CommandLineTest::jsonOf (const ProgramOutcome& outcome)
{
    juce::var parsed;
    // Output that is not JSON, including no output at all, yields a void var.
    if (juce::JSON::parse (juce::String::fromUTF8 (outcome.out.c_str()), parsed).failed())
        return {};
    return parsed;
}
void writeBytes (const juce::File& file, const Bytes& content)
{
    ASSERT_TRUE (file.replaceWithData (content.data(), content.size()));
}

std::vector<PatchRecord> randomPatches (juce::int64 seed)
{
    static const char* const names[] = { "Bräss \"wide\"", "  Pad / 7%", "x|y<z>&;rm -rf", "$(echo hi)", "Lead`1`", "" };
    juce::Random random (seed);
    std::vector<PatchRecord> patches;
    for (int program = 0; program < 128; ++program)
    {
        // 224 bytes, each below 128, per patch; the seeded Random gives the same 128 patches on
        // every run.
        Bytes bytes (224);
        for (auto& b : bytes)
            b = (Byte) random.nextInt (128);
        auto patch = PatchRecord::fromParameters (bytes.data());
        // Names cycle through the six bases with the program number appended: program 7 gets the
        // second base plus "7", and programs 5, 11 and so on get a name that is only their number.
        patch.setName (juce::String (names[(size_t) program % std::size (names)]) + juce::String (program));
        patches.push_back (patch);
    }
    return patches;
}
} // namespace lumo::test
