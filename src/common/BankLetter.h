#pragma once

#include <juce_core/juce_core.h>

namespace lumo
{
/** The letter by which Lumo and its users name bank `bank` (0 is "A"). */
inline juce::String bankLetter (int bank) { return juce::String::charToString ((juce::juce_wchar) ('A' + bank)); }
} // namespace lumo
