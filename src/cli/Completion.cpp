/*
 * Works out the words that may follow on a partly typed command line for shell completion.
 * completeWords replays the words before the last one much as the parser does, tracking the
 * command, the group, the count of operands and whether an option's value comes next. It then
 * chooses what fits the last word: that option's values, option names, command words or the next
 * operand's values. valuesOf turns a value kind into its literal choices, and fitting keeps those
 * that begin with what is typed.
 */
#include "cli/Completion.h"

#include "cli/CommandLineParser.h"
#include "cli/Link.h"
#include "common/BankLetter.h"
#include "transfer/BackupFolder.h"

#include <optional>

namespace lumo::cli
{
namespace
{
    juce::StringArray valuesOf (ValueKind kind)
    {
        juce::StringArray values;
        // Adds the letters of banks 0 to count - 1.
        const auto letters = [&values] (int count) {
            for (int bank = 0; bank < count; ++bank)
                values.add (bankLetter (bank));
        };
        switch (kind)
        {
            case ValueKind::bank: letters (backupfolder::numBanks); break;
            case ValueKind::ramBank:
            case ValueKind::ramBankList: letters (backupfolder::numRamBanks); break;
            case ValueKind::number:
                for (int n = 0; n < numDeviceNumbers; ++n)
                    values.add (juce::String (n));
                break;
            // A single marker line; fitting passes it through so the shell offers files itself.
            case ValueKind::file: values.add (":file"); break;
            case ValueKind::folder: values.add (":folder"); break;
            case ValueKind::none:
            case ValueKind::text:
            case ValueKind::port: break;
        }
        return values;
    }

    std::vector<Option> optionsBefore (const Command* command)
    {
        if (command != nullptr)
            return optionsOf (*command);
        auto options = linkOptions();
        options.insert (options.end(), commonOptions().begin(), commonOptions().end());
        return options;
    }

    juce::StringArray fitting (const juce::StringArray& candidates, const juce::String& typed)
    {
        // A lone marker passes whatever is typed, since the shell does the matching of files and
        // folders.
        if (candidates.size() == 1 && candidates[0].startsWithChar (':'))
            return candidates;
        juce::StringArray result;
        for (const auto& c : candidates)
            if (c.startsWithIgnoreCase (typed))
                result.add (c);
        return result;
    }
} // namespace

juce::StringArray completeWords (const juce::StringArray& words)
{
    if (words.isEmpty())
        return {};
    const auto typed = words[words.size() - 1];

    // Walk the words before the one being typed as the parser would.
    const Command* command = nullptr;
    int operandsSeen = 0;
    std::optional<Option> awaitingValue;
    juce::String group;
    bool optionsEnded = false;
    // The last word is the one being typed and is not replayed.
    for (int i = 0; i < words.size() - 1; ++i)
    {
        const auto& word = words[i];
        if (awaitingValue.has_value())
        {
            // The word after an option that takes a value is skipped whatever it says, even "--".
            awaitingValue.reset();
            continue;
        }
        if (! optionsEnded && word == "--")
            optionsEnded = true;
        else if (! optionsEnded && word.startsWith ("-") && word != "-")
        {
            const auto options = optionsBefore (command);
            const auto* o = findOption (options, word.upToFirstOccurrenceOf ("=", false, false));
            // "--name=value" carries its own value, so no value is awaited after it.
            if (o != nullptr && o->takesValue() && ! word.containsChar ('='))
                awaitingValue = *o;
        }
        else if (command == nullptr && group.isEmpty() && isCommandGroup (word))
        {
            group = word;
        }
        else if (command == nullptr)
        {
            command = findCommand (group.isEmpty() ? word : group + " " + word);
            // An unknown command means nothing fits anywhere after it.
            if (command == nullptr)
                return {};
        }
        else
        {
            // Operands past the command's table are counted too, and then nothing more is offered.
            ++operandsSeen;
        }
    }

    if (awaitingValue.has_value())
        return fitting (valuesOf (awaitingValue->value), typed);

    if (! optionsEnded && typed.startsWith ("-"))
    {
        juce::StringArray names;
        for (const auto& o : optionsBefore (command))
            if (! o.hidden)
                names.add (o.name);
        // --version is offered only before a command, as the parser accepts it only there.
        if (command == nullptr)
            names.add ("--version");
        return fitting (names, typed);
    }

    if (command == nullptr)
        return fitting (group.isEmpty() ? firstWordsOfCommands() : commandsOfGroup (group), typed);

    // For a command whose operands are a bank and then a file, after one operand this returns the
    // ":file" marker.
    if ((size_t) operandsSeen < command->operands.size())
        return fitting (valuesOf (command->operands[(size_t) operandsSeen].kind), typed);
    return {};
}
} // namespace lumo::cli
