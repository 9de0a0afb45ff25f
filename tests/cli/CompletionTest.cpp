// The bash completion offers what fits where, read from the command table.

#include "ProgramRun.h"

#include "cli/Command.h"
#include "cli/Completion.h"
#include "support/TemporaryFolders.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::cli;

namespace
{
// Every single-character string from first to last inclusive, in order, matching how offers are
// compared.
juce::StringArray letters (char first, char last)
{
    juce::StringArray result;
    for (char c = first; c <= last; ++c)
        result.add (juce::String::charToString ((juce::juce_wchar) c));
    return result;
}
} // namespace

TEST (Completion, OffersTheCommandsOptionsAndValuesThatFit)
{
    // Command names in the order completion must offer them, since the offered arrays are compared
    // in order.
    const juce::StringArray allCommands { "ports", "info", "get-bank", "put-bank", "get-multis", "backup", "restore", "flash", "library", "variations", "merge" };

    // The last word of each case is the one being completed; an empty word offers everything that
    // fits there. Entries such as :file and :folder are compared as returned, as markers for a
    // kind of name. The cases include lower-case q completing to Q, --bank offering only A to G,
    // --device 3 offering 3, 30 and 31, and --out offering both --output and --out.
    const struct
    {
        juce::StringArray words;
        juce::StringArray offered;
    } cases[] = {
        { { "" }, allCommands },
        { { "get-" }, { "get-bank", "get-multis" } },
        { { "--simulator", "in" }, { "info" } },
        { { "get-bank", "" }, letters ('A', 'Z') },
        { { "get-bank", "q" }, { "Q" } },
        { { "get-bank", "A", "-o", "" }, { ":file" } },
        { { "put-bank", "" }, { ":file" } },
        { { "put-bank", "my bank.syx", "--bank", "" }, letters ('A', 'G') },
        { { "put-bank", "my bank.syx", "--bank", "h" }, {} },
        { { "info", "--device", "3" }, { "3", "30", "31" } },
        { { "ports", "--" }, { "--json", "--help" } },
        { { "ports", "" }, {} },
        { { "get-multis", "--out" }, { "--output", "--out" } },
        { { "nonsense", "" }, {} },
        { { "backup", "" }, { ":folder" } },
        { { "restore", "my backup", "--banks", "" }, letters ('A', 'G') },
        { { "restore", "my backup", "--y" }, { "--yes" } },
        { { "flash", "" }, { ":file" } },
        { { "lib" }, { "library" } },
        { { "library", "" }, { "import", "search", "export" } },
        { { "library", "import", "" }, { ":folder" } },
        { { "library", "search", "pad", "--so" }, { "--source", "--sort" } },
        { { "library", "export", "--list", "Gig", "--ou" }, { "--output" } },
        { { "library", "nonsense", "" }, {} },
    };

    // completeWords is called a second time only to show what was offered in the failure message.
    for (const auto& c : cases)
        EXPECT_EQ (completeWords (c.words), c.offered) << c.words.joinIntoString (" ") << "| offered: " << completeWords (c.words).joinIntoString (" ");
}

TEST (Completion, KeepsTheOptionsForTheTestsToItself)
{
    // --simulator is offered, but no option that starts with --simulator-, such as the
    // --simulator-state the other tests use.
    const auto offered = completeWords ({ "get-bank", "A", "--" });
    EXPECT_TRUE (offered.contains ("--simulator"));
    EXPECT_TRUE (offered.contains ("--output"));
    for (const auto& option : offered)
        EXPECT_FALSE (option.startsWith ("--simulator-")) << option;
}

#if defined(LUMO_PROGRAM) && defined(LUMO_BASH_COMPLETION)
TEST (Completion, TheInstalledBashCompletionAsksTheProgram)
{
    const auto folder = lumo::test::uniqueTemporaryFolder ("lumo-completion");
    ASSERT_TRUE (folder.createDirectory());
    // A file with a non-ASCII letter, spaces and parentheses, for file completion to find in the
    // working directory.
    ASSERT_TRUE (folder.getChildFile (juce::String::fromUTF8 ("Bänk A (copy).syx")).create());

    // The words come in as arguments; the script itself is fixed text.
    const std::string script = "source \"$1\"\n"
                               "complete -p lumo-manager >/dev/null || exit 9\n"
                               "program=$2\n"
                               "shift 2\n"
                               "COMP_WORDS=(\"$program\" \"$@\"); COMP_CWORD=$#\n"
                               "_lumo_manager \"$program\" \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD - 1]}\"\n"
                               "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
    // bash runs the fixed script through -c, with the completion file and the program as $1 and $2
    // and the words to complete after them, so no word becomes part of the script text.
    const auto complete = [&] (std::vector<std::string> words) {
        std::vector<std::string> arguments { "-c", script, "bash", LUMO_BASH_COMPLETION, LUMO_PROGRAM };
        arguments.insert (arguments.end(), words.begin(), words.end());
        // folder is the working directory, so file completion lists what it holds.
        lumo::test::ProgramRun bash ("/bin/bash", arguments, folder.getFullPathName().toStdString());
        const auto outcome = bash.finish (60000);
        EXPECT_EQ (outcome.exitStatus, 0) << outcome.err;
        return outcome.out;
    };

    // Each output line is one COMPREPLY entry, printed by printf.
    EXPECT_EQ (complete ({ "put-bank", "x.syx", "--bank", "" }), "A\nB\nC\nD\nE\nF\nG\n");
    EXPECT_EQ (complete ({ "get-m" }), "get-multis\n");
    // The file name comes back whole, with its spaces and ä, as one entry.
    EXPECT_EQ (complete ({ "get-bank", "A", "-o", "Bä" }), "Bänk A (copy).syx\n");
    // Deleted here because this test has no fixture TearDown.
    folder.deleteRecursively();
}
#endif
