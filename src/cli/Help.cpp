/*
 * Builds the command line's help texts from the command table and the shared option lists.
 * overallHelp lists every command; groupHelp lists the commands whose names begin with a group
 * word; commandHelp gives one command's usage, description and options. Each lays out its rows
 * through row, which starts the help text in column 24, and appends notes on ports, "--" and exit
 * statuses. The exit status note lists status 3 only when the commands shown talk to Lumo.
 * usageLine and helpHint give the short lines said after a usage error, and nothing is kept
 * between calls.
 */
#include "cli/Help.h"

namespace lumo::cli
{
namespace
{
    // The column where every help text starts; a name that would leave fewer than two spaces
    // before it pushes its help onto the next line.
    constexpr int optionColumn = 24;

    juce::String program() { return programName; }

    juce::String optionUsage (const Option& o)
    {
        // An option with a short name shows both, e.g. "-o, --output"; one without shows its long
        // name alone, and the value name follows only when the option takes a value.
        auto text = o.shortName.isNotEmpty() ? o.shortName + ", " + o.name : o.name;
        return o.takesValue() ? text + " " + o.valueName : text;
    }

    /** "  NAME    help", the help starting in one column, or on the next line when the name is
        too long for it. */
    juce::String row (const juce::String& name, const juce::String& help)
    {
        const auto left = "  " + name;
        // Worked example: "  -o, --output FILE" is 19 characters, and 19 + 2 = 21 fits in 24, so
        // it is padded to 24. A 23-character name gives 25 > 24, so its help goes on the next
        // line, indented 24 spaces. Either way at least two spaces separate name and help.
        if (left.length() + 2 > optionColumn)
            return left + "\n" + juce::String::repeatedString (" ", optionColumn) + help + "\n";
        return left.paddedRight (' ', optionColumn) + help + "\n";
    }

    juce::String optionRows (const std::vector<Option>& options)
    {
        juce::String text;
        // Hidden options are left out of every listing built here.
        for (const auto& o : options)
            if (! o.hidden)
                text << row (optionUsage (o), o.help);
        return text;
    }

    juce::String portNote()
    {
        return "Without --in, --out, --port or --simulator, the ports whose names contain \"Lumo\" are\n"
               "used. A NAME is a port's exact name, or a part of it that fits one port only (upper or\n"
               "lower case alike); \"" + program() + " ports\" lists them.\n";
    }

    /** The exit statuses a command can end with: 3 only for those that talk to Lumo. */
    juce::String exitStatusText (bool talksToLumo, bool forEveryCommand)
    {
        juce::String text;
        text << "Exit status:\n"
             << "  0  done\n"
             << "  1  failed (the message says what)\n"
             << "  2  wrong usage\n";
        // Commands that never talk to Lumo get neither status 3 nor the transfer-cancelling
        // wording, only the note that the signal ends the program.
        if (! talksToLumo)
            return text << "Ctrl+C (or SIGTERM) stops the command, and the program ends by that signal (a shell\n"
                           "shows status 130, or 143).\n";

        // The overall help passes forEveryCommand, because it lists commands that do not talk to
        // Lumo too, so status 3 is marked as theirs alone.
        return text << "  3  no such MIDI port, or no answer from Lumo" << (forEveryCommand ? " (the commands that talk to Lumo)" : "") << "\n"
                    << "Ctrl+C (or SIGTERM) cancels a running transfer as the window's Cancel does (a fetch or\n"
                       "a backup writes nothing, a restore stops at the next patch), and the program ends by\n"
                       "that signal (a shell shows status 130, or 143).\n";
    }

    juce::String optionsEndNote()
    {
        return "\"--\" ends the options: every word after it is an operand, even one that begins with\n"
               "\"-\" (" + program() + " library search -- -pad).\n";
    }

    // Operands come first, in table order, then every required option with its short name where it
    // has one, followed by its value name; optional ones appear only as "[OPTIONS]".
    juce::String operandsAndRequiredOptions (const Command& command)
    {
        juce::String text;
        for (const auto& operand : command.operands)
            text << " " << operand.name;
        for (const auto& o : command.options)
            if (o.required)
                text << " " << (o.shortName.isNotEmpty() ? o.shortName : o.name) << " " << o.valueName;
        return text;
    }
} // namespace

juce::String usageLine (const Command& command)
{
    // A command with no operands and no required options, such as info, gives "<program> info
    // [OPTIONS]".
    return program() + " " + command.name + operandsAndRequiredOptions (command) + " [OPTIONS]";
}

juce::String overallHelp()
{
    juce::String text;
    text << "Usage: " << program() << "\n"
         << "       " << program() << " COMMAND [OPTIONS]\n"
         << "       " << program() << " COMMAND --help\n\n"
         << "Without arguments, " << program() << " opens the " << programnames::application << " window. With a command it\n"
         << "works without a window (and without a display) and ends when the command is done:\n"
         << "progress goes to standard error, results to standard output.\n\n"
         << "Commands:\n";
    // One row per command: its name with operands and required options in the name column, its
    // summary in the help column.
    for (const auto& command : commandTable())
        text << row (command.name + operandsAndRequiredOptions (command), command.summary);
    text << "\nOptions of the commands that talk to Lumo:\n"
         << optionRows (linkOptions()) << portNote() << "\n"
         << "Options of every command:\n"
         << optionRows (commonOptions()) << "\n"
         << "Options without a command:\n"
         << row ("-h, --help", "show this help") << row ("--version", "show the program's version") << "\n"
         << optionsEndNote() << "\n"
         << exitStatusText (true, true);
    return text;
}

juce::String commandHelp (const Command& command)
{
    juce::String text;
    // The description is trimmed at its end so that a trailing newline does not add a second blank
    // line before the options.
    text << "Usage: " << usageLine (command) << "\n\n" << command.description.trimEnd() << "\n\n";
    if (! command.options.empty())
        text << "Options:\n" << optionRows (command.options) << "\n";
    // The port options and the port note appear only for commands that use the link; every command
    // gets the common options, under "Output".
    if (command.usesLink)
        text << "Ports and device:\n" << optionRows (linkOptions()) << portNote() << "\n";
    text << "Output:\n" << optionRows (commonOptions()) << "\n" << exitStatusText (command.usesLink, false);
    return text;
}

juce::String groupHelp (const juce::String& group)
{
    bool anyTalksToLumo = false;
    juce::String commands;
    for (const auto& command : commandTable())
        if (command.name.startsWith (group + " "))
        {
            // Rows drop the group word: "library export" shows as "export" followed by its
            // operands and required options.
            commands << row (command.name.fromFirstOccurrenceOf (" ", false, false) + operandsAndRequiredOptions (command), command.summary);
            // Status 3 is listed once any command of the group uses the link; a group that matches
            // no command gets an empty command list and the status text without 3.
            anyTalksToLumo = anyTalksToLumo || command.usesLink;
        }

    juce::String text;
    text << "Usage: " << program() << " " << group << " COMMAND [OPTIONS]\n"
         << "       " << program() << " " << group << " COMMAND --help\n\n"
         << "Commands:\n"
         << commands << "\n"
         << "Options of every command:\n"
         << optionRows (commonOptions()) << "\n"
         << exitStatusText (anyTalksToLumo, false);
    return text;
}

juce::String versionText()
{
    return program() + " " + programnames::version;
}

juce::String helpHint (const Command* command)
{
    // Without a command this gives Try "<program> --help".; with one, its name goes between the
    // program and --help.
    return "Try \"" + program() + (command != nullptr ? " " + command->name : juce::String()) + " --help\".";
}
} // namespace lumo::cli
