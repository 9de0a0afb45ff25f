#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <set>
#include <vector>

namespace lumo
{
/** The letter by which Lumo and its users name bank `bank` (0 is "A"). */
inline juce::String bankLetter (int bank) { return juce::String::charToString ((juce::juce_wchar) ('A' + bank)); }

/** The bank a letter names (A = 0), upper or lower case, among the first `count` banks; -1
    for anything else. */
inline int bankFromLetter (const juce::String& text, int count)
{
    if (text.length() != 1)
        return -1;
    const auto bank = (int) juce::CharacterFunctions::toUpperCase (text[0]) - 'A';
    return bank >= 0 && bank < count ? bank : -1;
}

/** The banks a list on the command line names: letters and ranges separated by commas, "A-C,E"
    (upper or lower case, spaces allowed around each), among the first `count` banks; ascending,
    each once. Nothing when the text is no such list (an empty item, a range that runs
    backwards, anything but a letter of those banks). */
inline std::optional<std::vector<int>> banksFromList (const juce::String& text, int count)
{
    std::set<int> banks;
    for (const auto& item : juce::StringArray::fromTokens (text, ",", {}))
    {
        const auto first = bankFromLetter (item.upToFirstOccurrenceOf ("-", false, false).trim(), count);
        const auto last = item.containsChar ('-') ? bankFromLetter (item.fromFirstOccurrenceOf ("-", false, false).trim(), count) : first;
        if (first < 0 || last < first)
            return std::nullopt;
        for (int bank = first; bank <= last; ++bank)
            banks.insert (bank);
    }
    if (banks.empty())
        return std::nullopt;
    return std::vector<int> (banks.begin(), banks.end());
}
} // namespace lumo
