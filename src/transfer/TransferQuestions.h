#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** What the user is asked before a transfer overwrites something, the same words in the
    window's boxes and on the command line. */
namespace lumo::transferquestion
{
constexpr const char* backupTitle = "Back Up Lumo";
constexpr const char* restoreTitle = "Restore Lumo";

struct Confirmation
{
    juce::String title;
    juce::String message;
    /** What the button that goes ahead says. */
    juce::String okText;
};

/** Before a backup into a folder that already holds one: `existing` are the backup's names
    under which something stands there. */
Confirmation replaceBackup (const juce::File& folder, const juce::StringArray& existing);

/** Before a restore writes these RAM banks (0 = A) from the folder. */
Confirmation overwriteBanks (const juce::File& folder, const std::vector<int>& banks);
} // namespace lumo::transferquestion
