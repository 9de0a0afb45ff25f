#include "cli/Command.h"

namespace lumo::cli
{
const std::vector<Option>& commonOptions()
{
    static const std::vector<Option> options {
        { option::json, {}, ValueKind::none, {}, "print the result as JSON on standard output" },
        { option::help, "-h", ValueKind::none, {}, "show this help" },
    };
    return options;
}

const std::vector<Option>& linkOptions()
{
    static const std::vector<Option> options {
        { option::in, {}, ValueKind::port, "NAME", "the MIDI input from Lumo" },
        { option::out, {}, ValueKind::port, "NAME", "the MIDI output to Lumo" },
        { option::port, {}, ValueKind::port, "NAME", "the MIDI input and output of that name" },
        { option::simulator, {}, ValueKind::none, {}, "the simulated Lumo built into the program" },
        { option::device, {}, ValueKind::number, "N", "Lumo's SysEx device number, 0 to 31 (default 17)" },
        // Each run makes a fresh simulator. The tests keep its RAM banks in a file from one run
        // to the next, to see a bank that one run writes come back in the next.
        { option::simulatorState, {}, ValueKind::file, "FILE", {}, false, true },
        // The simulator answers at once; the tests slow it to a 5-pin DIN cable's speed to
        // interrupt a transfer half-way.
        { option::simulatorDin, {}, ValueKind::none, {}, {}, false, true },
    };
    return options;
}

Option outputFileOption (const juce::String& help)
{
    return { option::output, "-o", ValueKind::file, "FILE", help, true };
}

Option confirmationOption (const juce::String& help)
{
    return { option::yes, "-y", ValueKind::none, {}, help };
}

std::vector<Option> optionsOf (const Command& command)
{
    auto options = command.options;
    if (command.usesLink)
        options.insert (options.end(), linkOptions().begin(), linkOptions().end());
    options.insert (options.end(), commonOptions().begin(), commonOptions().end());
    return options;
}

const Command* findCommand (const juce::String& name)
{
    for (const auto& command : commandTable())
        if (command.name == name)
            return &command;
    return nullptr;
}

bool isCommandGroup (const juce::String& word)
{
    return word.isNotEmpty() && ! commandsOfGroup (word).isEmpty();
}

juce::StringArray firstWordsOfCommands()
{
    juce::StringArray words;
    for (const auto& command : commandTable())
        words.addIfNotAlreadyThere (command.name.upToFirstOccurrenceOf (" ", false, false));
    return words;
}

juce::StringArray commandsOfGroup (const juce::String& group)
{
    juce::StringArray words;
    for (const auto& command : commandTable())
        if (command.name.startsWith (group + " "))
            words.add (command.name.fromFirstOccurrenceOf (" ", false, false));
    return words;
}
} // namespace lumo::cli
