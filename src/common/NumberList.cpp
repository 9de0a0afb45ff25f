/*
 * Writes counts and numbers as English text. Counts get thousands separated by commas; items are
 * joined with commas and a final "and"; ascending runs of three or more numbers collapse to "a to
 * b". damagedRecordsText builds on listOfNumbers, which builds on joinAsList.
 */
#include "common/NumberList.h"

#include <string>

namespace lumo
{
juce::String countText (std::int64_t count)
{
    // Digits three at a time from the right, written into one buffer.
    const auto digits = std::to_string (count < 0 ? -(count + 1) + 1ull : (unsigned long long) count);
    std::string grouped = count < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i)
    {
        // A comma goes before each digit that has a multiple of three digits after it: in "12800"
        // that is before index 2, giving "12,800".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

juce::String countOf (std::int64_t count, const juce::String& one, const juce::String& many)
{
    return countText (count) + " " + (count == 1 ? one : many);
}

juce::String joinAsList (const juce::StringArray& items)
{
    if (items.size() <= 1)
        return items.joinIntoString ({});
    auto allButLast = items;
    allButLast.remove (items.size() - 1);
    return allButLast.joinIntoString (", ") + " and " + items[items.size() - 1];
}

juce::String listOfNumbers (const std::vector<int>& numbers, const std::function<juce::String (int)>& spell)
{
    const auto name = [&spell] (int n) { return spell ? spell (n) : juce::String (n); };
    juce::StringArray runs;
    for (std::size_t i = 0; i < numbers.size();)
    {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        // Only runs of three or more numbers collapse: 5, 6, 7 become "5 to 7", while 5, 6 stay
        // separate and end up as "5 and 6".
        if (j >= i + 2)
            runs.add (name (numbers[i]) + " to " + name (numbers[j]));
        else
            for (std::size_t k = i; k <= j; ++k)
                runs.add (name (numbers[k]));
        i = j + 1;
    }
    return joinAsList (runs);
}

juce::String damagedRecordsText (const std::vector<int>& slots, const juce::String& kind, const juce::String& kinds, const juce::String& destination)
{
    // The singular wording is used only for exactly one slot; every other size takes the plural.
    if (slots.size() == 1)
        return "One " + kind + " in this file is damaged (its checksum does not match). It was loaded as the init " + kind + " into slot "
               + juce::String (slots.front()) + " of " + destination + ".";
    return juce::String ((int) slots.size()) + " " + kinds + " in this file are damaged (their checksums do not match). They were loaded as the init "
           + kind + " into slots " + listOfNumbers (slots) + " of " + destination + ".";
}
} // namespace lumo
