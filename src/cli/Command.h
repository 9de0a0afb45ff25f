#pragma once

#include "common/ProgramNames.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

namespace lumo::cli
{
class CommandContext;
class CommandRun;

/** What a value on the command line is, so that the help can name it and the completion can
    offer what fits. */
enum class ValueKind
{
    none,
    text,
    number,
    file,
    folder,
    /** A bank letter, A to Z. */
    bank,
    /** A RAM bank letter, A to G. */
    ramBank,
    /** RAM banks: letters and ranges, "A-C,E". */
    ramBankList,
    port
};

struct Option
{
    /** "--output" */
    juce::String name;
    /** "-o", or empty. */
    juce::String shortName;
    ValueKind value = ValueKind::none;
    /** What the help calls the value: "FILE". */
    juce::String valueName;
    juce::String help;
    /** The command cannot do without it (it is still written as an option, as `-o FILE` is). */
    bool required = false;
    /** Left out of the help and the completion (options for the tests). */
    bool hidden = false;

    bool takesValue() const noexcept { return value != ValueKind::none; }
};

struct Operand
{
    /** What the help calls it: "BANK". */
    juce::String name;
    ValueKind kind = ValueKind::text;
};

/** One entry of the command table: everything the parser, the help and the completion need
    to know, and how to start it. */
struct Command
{
    juce::String name;
    /** One line for the overall help. */
    juce::String summary;
    /** The command's own help, below its usage line: what it does, what it writes, when it
        fails. */
    juce::String description;
    std::vector<Operand> operands;
    /** The command's own options; --json and --help go with every command. */
    std::vector<Option> options;
    /** Whether it talks to the synthesizer, and so takes the port and device options. */
    bool usesLink = false;
    std::function<std::unique_ptr<CommandRun> (CommandContext&)> makeRun;
};

/** The names of the options every command, or every command that talks to the synthesizer,
    takes. */
namespace option
{
    constexpr const char* json = "--json";
    constexpr const char* help = "--help";
    constexpr const char* in = "--in";
    constexpr const char* out = "--out";
    constexpr const char* port = "--port";
    constexpr const char* simulator = "--simulator";
    constexpr const char* device = "--device";
    constexpr const char* simulatorState = "--simulator-state";
    constexpr const char* simulatorDin = "--simulator-din";
    constexpr const char* output = "--output";
    constexpr const char* yes = "--yes";
} // namespace option

/** `-o FILE`, `--output FILE`: the file a command writes. */
Option outputFileOption (const juce::String& help);

/** `-y`, `--yes`: goes ahead without asking on the terminal. */
Option confirmationOption (const juce::String& help);

/** Options every command takes: --json, --help. */
const std::vector<Option>& commonOptions();

/** Options of the commands that talk to the synthesizer: the ports and the device number. */
const std::vector<Option>& linkOptions();

/** Every option the command takes, its own first. */
std::vector<Option> optionsOf (const Command& command);

/** The commands, in the order the help lists them (CommandTable.cpp). */
const std::vector<Command>& commandTable();

/** The command of that name, or null. A command of a group is named by two words: "library
    import". */
const Command* findCommand (const juce::String& name);

/** Whether commands are named with this word first, as "library" of "library import". */
bool isCommandGroup (const juce::String& word);

/** What the command line starts with: the commands' names, a group's by its first word only,
    each once, in the order of the table ("ports", ..., "library"). */
juce::StringArray firstWordsOfCommands();

/** The second words of a group's commands: "import", "search", ... */
juce::StringArray commandsOfGroup (const juce::String& group);

/** The name the program goes by in messages and help. */
constexpr const char* programName = programnames::command;
} // namespace lumo::cli
