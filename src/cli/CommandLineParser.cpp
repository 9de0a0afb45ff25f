/*
 * Splits the words after the program's name into a command, its operands and its options, and
 * decides what the program is to do with them. parseCommandLine handles no arguments and the
 * completion request itself and gives everything else to Parser. Parser walks the words once
 * through take(), building the command, the group and the Arguments, and keeps only the first
 * problem it meets. After the walk, parse() weighs help first, then the version, then the
 * command's own checks, and sets the action. findOption and Arguments::value are the name lookups
 * shared by the parser and its callers.
 */
#include "cli/CommandLineParser.h"

namespace lumo::cli
{
namespace
{
    // Recognised only as the very first word, in parseCommandLine; the Parser never sees it there.
    constexpr const char* completeOption = "--complete";
    constexpr const char* versionOption = "--version";

    /** The options that may stand before the command: those of every command that talks to
        the synthesizer, and those of every command. */
    std::vector<Option> optionsBeforeCommand()
    {
        auto options = linkOptions();
        options.insert (options.end(), commonOptions().begin(), commonOptions().end());
        return options;
    }

    juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }

    // An option named "--out" with the value name "FILE" gives "--out FILE"; a switch gives its
    // name alone.
    juce::String usageOf (const Option& option) { return option.name + (option.takesValue() ? " " + option.valueName : juce::String()); }

    class Parser
    {
    public:
        explicit Parser (const juce::StringArray& a) : args (a) {}

        ParsedCommandLine parse()
        {
            // take returns the index of the last word it consumed, so for "--port X info" take(0)
            // returns 1, and the loop's increment moves on to "info" rather than reading "X" as a
            // word.
            for (int i = 0; i < args.size(); ++i)
                i = take (i);

            ParsedCommandLine parsed;
            parsed.command = command;
            // The group is reported only while no command was found, so "library" alone asks for
            // the group's help and "library import" for the command's.
            parsed.group = command == nullptr ? group : juce::String();
            parsed.arguments = arguments;
            // Help wins over any problem already noted, so "info --bogus --help" still shows help.
            if (helpWanted)
                return withAction (parsed, ParsedCommandLine::Action::showHelp);
            // take only catches --version while no command has been read, so it reaches here only
            // from before the command; a command read after it makes the version a usage error.
            if (versionWanted && command == nullptr && problem.isEmpty())
                return withAction (parsed, ParsedCommandLine::Action::showVersion);
            if (versionWanted)
                fail (juce::String (versionOption) + " goes without a command");
            // The command's checks run only after a clean walk, so they never hide the first
            // problem met while reading.
            if (problem.isEmpty())
                checkCommand();
            parsed.problem = problem;
            return withAction (parsed, problem.isEmpty() ? ParsedCommandLine::Action::runCommand : ParsedCommandLine::Action::wrongUsage);
        }

    private:
        static ParsedCommandLine withAction (ParsedCommandLine parsed, ParsedCommandLine::Action action)
        {
            parsed.action = action;
            return parsed;
        }

        // Later failures never overwrite the first, so the message names the earliest fault in the
        // words.
        void fail (const juce::String& text)
        {
            if (problem.isEmpty())
                problem = text;
        }

        /** Takes the word at `i` (and its value); returns the index of the last word taken. */
        int take (int i)
        {
            const auto& word = args[i];
            // The first "--" is consumed and not kept as an operand; any later "--" is an operand
            // because options have then ended.
            if (! optionsEnded && word == "--")
            {
                optionsEnded = true;
                return i;
            }
            // A lone "-", any word after "--" and any word not starting with "-" count as words,
            // not options.
            if (optionsEnded || ! word.startsWith ("-") || word == "-")
            {
                takeWord (word);
                return i;
            }
            // Before a command, --version is taken here without a table lookup; after a command it
            // is looked up among that command's options like any other.
            if (word == versionOption && command == nullptr)
            {
                versionWanted = true;
                return i;
            }

            // Only long options take "=value": "-p=3" is looked up whole, as a name, and fails as
            // unknown.
            const bool hasInlineValue = word.startsWith ("--") && word.containsChar ('=');
            const auto name = hasInlineValue ? word.upToFirstOccurrenceOf ("=", false, false) : word;
            // Before the command the shared link and common options apply; once the command is
            // known, only its own.
            const auto candidates = command != nullptr ? optionsOf (*command) : optionsBeforeCommand();
            const auto* found = findOption (candidates, name);
            if (found == nullptr)
            {
                fail (command != nullptr ? command->name + " takes no option " + name + operandNote (*command) : "there is no option " + name);
                return i;
            }
            // Help returns at once, before any value is read, so even "--help=x" shows help.
            if (found->name == option::help)
            {
                helpWanted = true;
                return i;
            }

            juce::String value;
            if (hasInlineValue)
            {
                if (! found->takesValue())
                    fail (found->name + " takes no value");
                value = word.fromFirstOccurrenceOf ("=", false, false);
            }
            else if (found->takesValue())
            {
                // An option that needs a value but is the last word ends the walk's use of it
                // here.
                if (i + 1 >= args.size())
                {
                    fail (name + " needs a " + found->valueName);
                    return i;
                }
                // The next word is taken as the value even when it begins with "-", so "--name -x"
                // gives the value "-x".
                value = args[++i];
            }

            // Entries are keyed by the long name, so the long and short spellings of one option
            // given together count as twice; the later value overwrites the earlier in the map.
            if (arguments.has (found->name))
                fail (found->name + " is given twice");
            arguments.options[found->name] = value;
            return i;
        }

        /** For a word taken as an option where the command takes text: how to give text that
            begins with "-". */
        static juce::String operandNote (const Command& command)
        {
            // Only the first text operand is named in the note.
            for (const auto& operand : command.operands)
                if (operand.kind == ValueKind::text)
                    return " (a " + operand.name + " that begins with \"-\" goes after \"--\")";
            return {};
        }

        void takeWord (const juce::String& word)
        {
            // Once the command is known every further word is an operand; a surplus is caught in
            // checkCommand.
            if (command != nullptr)
            {
                arguments.operands.add (word);
                return;
            }
            // "library import": the group's word first, then the command's own.
            if (group.isEmpty() && isCommandGroup (word))
            {
                group = word;
                return;
            }
            // After the group "library", the word "import" is looked up as "library import".
            const auto name = group.isEmpty() ? word : group + " " + word;
            // A single argument holding a space, such as the quoted word "library import", would
            // otherwise match a two-word command; it is refused as no command.
            command = word.containsChar (' ') ? nullptr : findCommand (name);
            // The command stays null after a failed lookup, so later words are tried as commands
            // too, but only the first message is kept.
            if (command == nullptr)
                fail ("there is no command " + quoted (name));
        }

        void checkCommand()
        {
            // Each check returns at its first failure, so only one problem is reported.
            if (command == nullptr && group.isNotEmpty())
                return fail (group + " needs one of " + commandsOfGroup (group).joinIntoString (", "));
            if (command == nullptr)
                return fail ("no command given");

            const auto accepted = optionsOf (*command);
            // Options given before the command were checked only against the shared lists; this
            // finds those the command itself does not take.
            for (const auto& [name, value] : arguments.options)
                if (findOption (accepted, name) == nullptr)
                    return fail (command->name + " takes no option " + name);

            const auto& operands = command->operands;
            // A command with two operands given one names operands[1] as the missing one.
            if ((size_t) arguments.operands.size() < operands.size())
                return fail (command->name + " needs " + operands[(size_t) arguments.operands.size()].name);
            // The first surplus word is the one named.
            if ((size_t) arguments.operands.size() > operands.size())
                return fail (command->name + " takes no " + quoted (arguments.operands[(int) operands.size()]));

            // Required options are checked last, after the operand counts.
            for (const auto& o : accepted)
                if (o.required && ! arguments.has (o.name))
                    return fail (command->name + " needs " + usageOf (o));
        }

        const juce::StringArray& args;
        const Command* command = nullptr;
        /** The first word of a command of a group, while its second is to come. */
        juce::String group;
        Arguments arguments;
        bool optionsEnded = false, helpWanted = false, versionWanted = false;
        juce::String problem;
    };
} // namespace

// A missing option and a switch both give an empty string; has() tells them apart.
juce::String Arguments::value (const juce::String& optionName) const
{
    const auto found = options.find (optionName);
    return found != options.end() ? found->second : juce::String();
}

const Option* findOption (const std::vector<Option>& options, const juce::String& name)
{
    for (const auto& o : options)
        if (o.name == name || (o.shortName.isNotEmpty() && o.shortName == name))
            return &o;
    return nullptr;
}

ParsedCommandLine parseCommandLine (const juce::StringArray& args)
{
    ParsedCommandLine parsed;
    if (args.isEmpty())
    {
        // runCommandLine treats this action as wrong usage.
        parsed.action = ParsedCommandLine::Action::openWindow;
        return parsed;
    }
    if (args[0] == completeOption)
    {
        parsed.action = ParsedCommandLine::Action::complete;
        parsed.completionWords = args;
        // The words kept are those after "--complete" itself.
        parsed.completionWords.remove (0);
        return parsed;
    }
    return Parser (args).parse();
}
} // namespace lumo::cli
