// Each command against the simulator, run as the built program without a display.

#include "CommandLineFixture.h"

#include "catalogue/ProgramSimulator.h"
#include "store/PatchFile.h"
#include "store/multi/MultiBankFile.h"

using namespace lumo;
using namespace lumo::test;

namespace
{
// Device number in every expected file; byte-for-byte comparisons only match if the program's
// files carry this same number.
constexpr Byte device = 17;

/** What a bank file of the simulator's bank holds: the program offers the simulator whose
    patches are brought into their parameters' ranges. */
Bytes simulatorBankFile (int bank)
{
    // A fresh simulator holds the initial banks, which is what every run without saved simulator
    // state starts from.
    auto simulator = makeApplicationSimulator();
    std::vector<PatchRecord> patches;
    for (int program = 0; program < 128; ++program)
        patches.push_back (PatchRecord::fromParameters (simulator->getPatch (bank, program).data()));
    return patchfile::bankFile (device, patches.data());
}
} // namespace

TEST_F (CommandLineTest, PortsListsTheSimulatorsPairMarkedAsLumos)
{
    const auto outcome = run ({ "ports" });
    EXPECT_EQ (outcome.exitStatus, 0) << outcome.err;
    // Both the input and the output listing must show the simulator with the asterisk marker,
    // spacing included.
    EXPECT_TRUE (textOf (outcome.out).contains ("in  * Virtual Lumo (simulator)\n")) << outcome.out;
    EXPECT_TRUE (textOf (outcome.out).contains ("out * Virtual Lumo (simulator)\n")) << outcome.out;

    const auto json = jsonOf (run ({ "ports", "--json" }));
    // Each direction must list exactly one port flagged as simulator, and that port must also be
    // flagged lumo.
    for (const auto* direction : { "inputs", "outputs" })
    {
        const auto* ports = json[direction].getArray();
        ASSERT_NE (ports, nullptr) << direction;
        int simulators = 0;
        for (const auto& port : *ports)
            if ((bool) port["simulator"])
            {
                ++simulators;
                EXPECT_EQ (port["name"].toString(), "Virtual Lumo (simulator)");
                EXPECT_TRUE ((bool) port["lumo"]);
            }
        EXPECT_EQ (simulators, 1) << direction;
    }
    EXPECT_EQ ((int) json["status"], 0);
}

TEST_F (CommandLineTest, InfoShowsTheSimulatorsSystemInformation)
{
    const auto outcome = run ({ "info", "--simulator" });
    EXPECT_EQ (outcome.exitStatus, 0) << outcome.err;
    const auto text = textOf (outcome.out);
    for (const auto* line : { "Lumo Software Version:          01.05 Live", "Control Panel Firmware Version: 02.03",
                              "System Serial Number:           12345678901", "FPGA Build Version:             1A2B" })
        EXPECT_TRUE (text.contains (line)) << line << "\n" << outcome.out;

    // The global --simulator option is accepted before the command name as well as after it.
    const auto json = jsonOf (run ({ "--simulator", "info", "--json" }));
    EXPECT_EQ (json["softwareVersion"].toString(), "01.05 Live");
    EXPECT_EQ (json["controlPanelVersion"].toString(), "02.03");
    EXPECT_EQ (json["serialNumber"].toString(), "12345678901");
    EXPECT_EQ (json["fpgaVersion"].toString(), "1A2B");
    EXPECT_TRUE ((bool) json["ok"]);
}

TEST_F (CommandLineTest, GetBankSavesTheSimulatorsBankAsABankFile)
{
    // RAM and ROM banks, either case; a relative file name with odd characters.
    const struct
    {
        const char* letter;
        int bank;
    } cases[] = { { "A", 0 }, { "k", 10 }, { "Z", 25 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.letter);
        // The name has a non-ASCII letter, spaces, parentheses and a hash; it is relative, so it
        // resolves against folder, the program's working directory.
        const std::string name = std::string ("Bänk ") + c.letter + " (copy) #1.syx";
        const auto outcome = run ({ "get-bank", c.letter, "-o", name, "--simulator", "--json" });
        EXPECT_EQ (outcome.exitStatus, 0) << outcome.err;

        // Built from UTF-8 so the ä matches the name the program created.
        const auto file = folder.getChildFile (juce::String::fromUTF8 (name.c_str()));
        EXPECT_EQ (contentOf (file), simulatorBankFile (c.bank));

        const auto json = jsonOf (outcome);
        // The JSON reports the absolute path even though a relative name was given.
        EXPECT_EQ (json["file"].toString(), file.getFullPathName());
        EXPECT_EQ ((int) json["received"], 128);
        ASSERT_NE (json["patches"].getArray(), nullptr);
        ASSERT_EQ (json["patches"].size(), 128);
        // Only the last patch name is checked against the simulator's initial names.
        EXPECT_EQ (json["patches"][127].toString(), SimulatedLumo::initialPatchName (c.bank, 127));
    }
}

TEST_F (CommandLineTest, PutBankWritesARamBankThatGetBankReadsBack)
{
    const auto patches = randomPatches (2405);
    const auto bankFile = folder.getChildFile ("my bank.syx");
    writeBytes (bankFile, patchfile::bankFile (device, patches.data()));

    // Each run makes a fresh simulator; this one keeps its RAM banks from one run to the next.
    const std::vector<std::string> simulator { "--simulator", "--simulator-state", "simulator.bin" };
    // Appends the simulator options, so every run through this lambda shares simulator.bin in
    // folder.
    auto with = [&simulator] (std::vector<std::string> words) {
        words.insert (words.end(), simulator.begin(), simulator.end());
        return words;
    };

    const auto put = run (with ({ "put-bank", "my bank.syx", "--bank", "b" }));
    EXPECT_EQ (put.exitStatus, 0) << put.err;
    // The lower-case b given on the command line is reported as upper-case Bank B.
    EXPECT_TRUE (textOf (put.out).contains ("Lumo's Bank B")) << put.out;

    EXPECT_EQ (run (with ({ "get-bank", "B", "-o", "back.syx" })).exitStatus, 0);
    // The bank read back must equal the file that was put, byte for byte.
    EXPECT_EQ (contentOf (folder.getChildFile ("back.syx")), contentOf (bankFile));

    // The banks beside it are as they were.
    for (const auto& [letter, bank] : { std::pair { "A", 0 }, std::pair { "C", 2 } })
    {
        EXPECT_EQ (run (with ({ "get-bank", letter, "-o", "beside.syx" })).exitStatus, 0);
        EXPECT_EQ (contentOf (folder.getChildFile ("beside.syx")), simulatorBankFile (bank)) << letter;
    }
}

TEST_F (CommandLineTest, PutBankSendsNothingBeyondAWholeIntactBankIntoRam)
{
    const auto patches = randomPatches (77);
    auto damaged = patchfile::bankFile (device, patches.data());
    // The byte changed sits 100 bytes after the start of record 40, so the file keeps its length
    // and exactly one record fails its check.
    damaged[(size_t) patchfile::recordSize * 40 + 100] ^= 0x01; // one patch's checksum no longer fits
    // whole.syx holds the same patches untouched, so its cases fail only because of the bank
    // named.
    writeBytes (folder.getChildFile ("whole.syx"), patchfile::bankFile (device, patches.data()));
    writeBytes (folder.getChildFile ("damaged.syx"), damaged);
    writeBytes (folder.getChildFile ("single.syx"), patchfile::singlePatchFile (device, patches[3]));
    folder.getChildFile ("a folder.syx").createDirectory();

    // Status 2 is a wrong bank argument (ROM banks K and z, a two-letter name); status 1 is a file
    // that cannot be used: a single patch, a damaged bank, a missing path, a folder or a device
    // node.
    const struct
    {
        std::vector<std::string> words;
        int status;
        const char* says;
    } cases[] = {
        { { "put-bank", "whole.syx", "--bank", "K" }, 2, "Flash ROM" },
        { { "put-bank", "whole.syx", "--bank", "z" }, 2, "Flash ROM" },
        { { "put-bank", "whole.syx", "--bank", "AB" }, 2, "A to G" },
        { { "put-bank", "single.syx", "--bank", "A" }, 1, "holds 1 of 128 patches" },
        { { "put-bank", "damaged.syx", "--bank", "A" }, 1, "1 patch is damaged" },
        { { "put-bank", "missing.syx", "--bank", "A" }, 1, "no file" },
        { { "put-bank", "a folder.syx", "--bank", "A" }, 1, "is a folder, not a file" },
        { { "put-bank", "/dev/zero", "--bank", "A" }, 1, "not a file" },
    };

    // state is checked after every case, so any case that created the simulator also fails every
    // case after it.
    const auto state = folder.getChildFile ("simulator.bin");
    for (const auto& c : cases)
    {
        auto words = c.words;
        // The state option is added so that creating the simulator would leave a file behind to
        // detect.
        words.insert (words.end(), { "--simulator", "--simulator-state", "simulator.bin" });
        const auto outcome = run (words);
        SCOPED_TRACE (c.words[1] + " " + c.words[3]);
        EXPECT_EQ (outcome.exitStatus, c.status) << outcome.err;
        EXPECT_TRUE (textOf (outcome.err).contains (c.says)) << outcome.err;
        EXPECT_TRUE (outcome.out.empty()) << outcome.out;
        // Nothing reached the simulator: it was never even made.
        EXPECT_FALSE (state.exists());
    }
}

TEST_F (CommandLineTest, GetMultisSavesTheSimulatorsMultis)
{
    const auto outcome = run ({ "get-multis", "--output", "multis.syx", "--simulator" });
    EXPECT_EQ (outcome.exitStatus, 0) << outcome.err;

    // The expected file is the simulator's 128 initial multis, serialised with the same device
    // number.
    multibankfile::Bank expected;
    for (int number = 0; number < 128; ++number)
        expected[(size_t) number].assign (SimulatedLumo::initialMulti (number).data());
    EXPECT_EQ (contentOf (folder.getChildFile ("multis.syx")), multibankfile::serialise (expected, device));
}

TEST_F (CommandLineTest, AFetchThatCannotBeWrittenSaysSoBeforeAskingAnything)
{
    folder.getChildFile ("taken").createDirectory();
    // One target is an existing folder and the other lies in a folder that does not exist; both
    // must end with status 1.
    for (const auto* target : { "taken", "no such folder/bank.syx" })
    {
        const auto outcome = run ({ "get-bank", "A", "-o", target, "--simulator", "--simulator-state", "simulator.bin" });
        EXPECT_EQ (outcome.exitStatus, 1) << target;
        // A "Bank A:" line in standard error is taken as the sign that the device was asked.
        EXPECT_TRUE (outcome.err.find ("Bank A:") == std::string::npos) << "it asked: " << outcome.err;
        EXPECT_FALSE (folder.getChildFile ("simulator.bin").exists()) << target;
    }
}
