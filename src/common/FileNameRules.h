#pragma once

#include <juce_core/juce_core.h>

namespace lumo
{
/** When the system keeps the file's name for something else, the sentence that tells the user
    so; empty when the name is free to use. On Windows, CON, PRN, AUX, NUL, COM1-9 and LPT1-9
    (with any extension) name devices in every folder; Linux keeps no names
    (FileNameRulesPosix.cpp, FileNameRulesWindows.cpp). */
juce::String reservedNameSentence (const juce::File& file);
} // namespace lumo
