// What the program says about itself, how it refuses a wrong command line, and how it ends
// when a port does not exist or the synthesizer does not answer.

#include "CommandLineFixture.h"

#include "cli/Command.h"
#include "cli/Help.h"

using namespace lumo;
using namespace lumo::test;

// Checks help for the whole program, for each command and for a group, and the version line; every
// one of them must end with status 0.
TEST_F (CommandLineTest, HelpNamesEveryCommandItHasAndTheExitStatuses)
{
    // Both spellings must give the same full listing.
    for (const auto* help : { "--help", "-h" })
    {
        const auto outcome = run ({ help });
        EXPECT_EQ (outcome.exitStatus, 0);
        const auto text = textOf (outcome.out);
        for (const auto& command : cli::commandTable())
        {
            // The two leading spaces require each name to start an indented line of the listing,
            // not merely appear somewhere in the text.
            EXPECT_TRUE (text.contains ("  " + command.name)) << command.name;
            EXPECT_TRUE (text.contains (command.summary)) << command.name;
        }
        // Each exit status is listed as its number, two spaces, then its meaning.
        for (const auto* status : { "0  done", "1  failed", "2  wrong usage", "3  no such MIDI port, or no answer from Lumo" })
            EXPECT_TRUE (text.contains (status)) << status;
        EXPECT_FALSE (text.contains ("--simulator-")) << "options for the tests stay out of the help";
    }

    // Per command, an unknown option is placed before --help, so the command's own usage must
    // still win over the error.
    for (const auto& command : cli::commandTable())
    {
        // Help comes first, even on a line with mistakes in it.
        // A command of a group is two words: "library import".
        std::vector<std::string> words;
        // Splitting on spaces turns a group command such as "library import" into its two words.
        for (const auto& word : juce::StringArray::fromTokens (command.name, " ", {}))
            words.push_back (word.toStdString());
        words.insert (words.end(), { "--no-such-option", "--help" });
        const auto outcome = run (words);
        EXPECT_EQ (outcome.exitStatus, 0) << command.name;
        EXPECT_TRUE (textOf (outcome.out).startsWith ("Usage: " + cli::usageLine (command))) << outcome.out;
        // The --device option appears in a command's help exactly when the command's table entry
        // says it uses the link, and status 3 follows the same flag.
        EXPECT_EQ (textOf (outcome.out).contains ("--device"), command.usesLink) << command.name;
        // Only the statuses the command can end with: 3 is for those that talk to Lumo.
        EXPECT_EQ (textOf (outcome.out).contains ("3  no such MIDI port"), command.usesLink) << command.name;
    }

    // A group's help: its commands, not the whole program's.
    for (const auto& words : { std::vector<std::string> { "library", "--help" }, std::vector<std::string> { "--help", "library" } })
    {
        // The group's help is expected whichever side of the group name --help stands.
        const auto outcome = run (words);
        EXPECT_EQ (outcome.exitStatus, 0);
        const auto text = textOf (outcome.out);
        EXPECT_TRUE (text.startsWith ("Usage: lumo-manager library COMMAND [OPTIONS]")) << text;
        for (const auto& name : cli::commandsOfGroup ("library"))
            EXPECT_TRUE (text.contains ("  " + name + " ") || text.contains ("  " + name + "\n")) << name;
        // get-bank is a top-level command, so its absence shows the listing is the group's alone.
        EXPECT_FALSE (text.contains ("get-bank")) << text;
        EXPECT_FALSE (text.contains ("3  no such MIDI port")) << text;
    }

    const auto version = run ({ "--version" });
    EXPECT_EQ (version.exitStatus, 0);
    // The exact text, trailing newline included, is compared.
    EXPECT_EQ (version.out, "lumo-manager 1.0.0\n");
}

// Each case is a command line the program must refuse before doing any work.
TEST_F (CommandLineTest, AWrongCommandLineEndsWithStatus2AndSaysWhatIsWrong)
{
    // With bank.syx present, the cases that name it can only fail on their command line, not on a
    // missing file.
    folder.getChildFile ("bank.syx").create();
    const std::vector<std::vector<std::string>> cases {
        { "frobnicate" },
        { "--json" },
        { "--version", "ports" },
        { "ports", "--version" },
        { "--simulator", "ports" },
        { "ports", "extra" },
        { "get-bank" },
        { "get-bank", "A" },
        { "get-bank", "A", "-o" },
        { "get-bank", "A", "B", "-o", "x.syx" },
        { "get-bank", "AA", "-o", "x.syx", "--simulator" },
        { "get-bank", "1", "-o", "x.syx", "--simulator" },
        { "get-bank", "A", "-o", "x.syx", "--bank", "B" },
        { "get-bank", "A", "-o", "x.syx", "-o", "y.syx" },
        { "info", "--json=yes" },
        { "info", "--device", "32" },
        { "info", "--device", "-1" },
        { "info", "--device=seventeen" },
        { "info", "--simulator", "--port", "Lumo" },
        { "info", "--port", "Lumo", "--in", "Lumo" },
        { "put-bank", "bank.syx" },
        { "put-bank", "--bank", "B" },
        { "put-bank", "bank.syx", "--bank", "H", "--simulator" },
        { "get-multis", "-o", "m.syx", "--bank", "A" },
        { "library" },
        { "library", "frobnicate" },
        { "library", "search" },
        { "library", "search", "pad", "--simulator" },
        { "library", "export", "-o", "x.syx" },
        { "library", "import", "a", "b" },
        { "import", "bank.syx" },
        { "library", "search", "-pad" },
        { "library", "search", "\xFFpad" },
        { "ports", "--in=\xC3" },
    };

    for (const auto& words : cases)
    {
        // The joined words, with a trailing space, only label a failing case.
        std::string line;
        for (const auto& w : words)
            line += w + " ";
        const auto outcome = run (words);
        EXPECT_EQ (outcome.exitStatus, 2) << line << "\n" << outcome.err;
        // A refused line writes nothing to standard output; the message goes to standard error,
        // starts with the program's name and points to --help.
        EXPECT_TRUE (outcome.out.empty()) << line << "\n" << outcome.out;
        EXPECT_TRUE (textOf (outcome.err).startsWith ("lumo-manager: ")) << line << "\n" << outcome.err;
        EXPECT_TRUE (textOf (outcome.err).contains ("--help")) << line << "\n" << outcome.err;
        // Several cases name x.syx as output; none of them may create it.
        EXPECT_FALSE (folder.getChildFile ("x.syx").exists()) << line;
    }
}

// Each case fails for a missing port or a silent synthesizer, and must end with status 3.
TEST_F (CommandLineTest, NoSuchPortOrNoAnswerEndsWithStatus3AndWritesNothing)
{
    // A synthesizer that does not answer (another device number) is waited for as long as a
    // 5-pin DIN cable needs: a whole bank's wait runs once here, the rest are short.
    const struct
    {
        std::vector<std::string> words;
        const char* says;
    } cases[] = {
        { { "info", "--port", "No Such Port" }, "there is no MIDI input \"No Such Port\"" },
        { { "info", "--in", "Virtual", "--out", "nothing at all" }, "there is no MIDI output \"nothing at all\"" },
        { { "info", "--port", "virtual LUMO", "--device", "3" }, "Lumo did not answer" },
        { { "get-bank", "A", "-o", "bank.syx", "--simulator", "--device", "0" }, "none of the 128 patches of Bank A arrived" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.says);
        auto words = c.words;
        // Only the info cases get --json, so the same failure can also be checked in the JSON the
        // program prints.
        if (c.words[0] == "info")
            words.push_back ("--json");
        const auto outcome = run (words);
        EXPECT_EQ (outcome.exitStatus, 3) << outcome.err;
        EXPECT_TRUE (textOf (outcome.err).contains (c.says)) << outcome.err;
        // The get-bank case writes to bank.syx; failing with status 3 must leave no file behind,
        // not even a partial one.
        EXPECT_FALSE (folder.getChildFile ("bank.syx").exists());

        if (c.words[0] != "info")
            continue;
        const auto json = jsonOf (outcome);
        // In JSON the failure carries the same status 3, ok set to false, and the same message
        // text.
        EXPECT_EQ ((int) json["status"], 3);
        EXPECT_FALSE ((bool) json["ok"]);
        EXPECT_TRUE (json["message"].toString().contains (c.says)) << json["message"].toString();
    }
}
