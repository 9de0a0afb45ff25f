#pragma once

#include <juce_core/juce_core.h>

namespace lumo::cli
{
/** What fits where the bash completion asks (packaging/lumo-manager.bash-completion): given
    the words after the program's name, the last one being typed (possibly empty), the words
    that fit there and begin with it, one per line: commands, options, bank letters, device
    numbers. Where a file or a folder fits, the single line ":file" or ":folder" asks the
    shell to offer those itself. Read from the command table, so that it never falls behind. */
juce::StringArray completeWords (const juce::StringArray& words);
} // namespace lumo::cli
