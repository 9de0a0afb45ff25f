/*
 * Reserves no names: every file name can be used on this platform.
 */
#include "common/FileNameRules.h"

namespace lumo
{
juce::String reservedNameSentence (const juce::File&) { return {}; }
} // namespace lumo
