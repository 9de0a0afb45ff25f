#pragma once

#include <juce_core/juce_core.h>

namespace lumo::cli
{
/** The bank a letter on the command line names (A = 0), upper or lower case, among the first
    `count` banks; -1 for anything else. */
inline int bankFromLetter (const juce::String& text, int count)
{
    if (text.length() != 1)
        return -1;
    const auto bank = (int) juce::CharacterFunctions::toUpperCase (text[0]) - 'A';
    return bank >= 0 && bank < count ? bank : -1;
}
} // namespace lumo::cli
