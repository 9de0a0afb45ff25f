#pragma once

#include "cli/Command.h"

#include <map>

namespace lumo::cli
{
/** A command's part of the command line: its operands and the options given, by their long
    names (a switch has an empty value). */
struct Arguments
{
    juce::StringArray operands;
    std::map<juce::String, juce::String> options;

    bool has (const juce::String& optionName) const { return options.count (optionName) > 0; }
    juce::String value (const juce::String& optionName) const;
};

/** What the command line asks for. */
struct ParsedCommandLine
{
    enum class Action
    {
        /** No arguments: the window. */
        openWindow,
        runCommand,
        /** The overall help, or the command's when `command` is set. */
        showHelp,
        showVersion,
        /** What the bash completion asks (`--complete WORD...`; never shown in the help). */
        complete,
        wrongUsage
    };

    Action action = Action::wrongUsage;
    const Command* command = nullptr;
    /** The first word of a group's commands ("library") given without its second; for
        showHelp, the group's help. */
    juce::String group;
    Arguments arguments;
    /** What is wrong, for wrongUsage. */
    juce::String problem;
    /** For complete: the words after the program's name, the last one being completed. */
    juce::StringArray completionWords;
};

/** Takes the arguments after the program's name apart. Options may come before the command
    (those every command of that kind takes) or after it; `--name=value` and `--name value`
    are the same; `--` ends the options. Nothing is checked beyond the table: the commands
    check their values. */
ParsedCommandLine parseCommandLine (const juce::StringArray& arguments);

/** The option of that long or short name among these, or null. */
const Option* findOption (const std::vector<Option>& options, const juce::String& name);
} // namespace lumo::cli
