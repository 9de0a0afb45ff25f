#pragma once

#include "common/FileNameRules.h"
#include "common/SafeFileWriter.h"

namespace lumo
{
/** What the user reads when a save fails; the text for a file that cannot be opened is each
    store's own, and comes in as `cannotOpenText`. Empty for a save that succeeded. */
inline juce::String describeSaveFailure (SaveOutcome outcome, const juce::String& cannotOpenText)
{
    switch (outcome)
    {
        case SaveOutcome::saved: return {};
        case SaveOutcome::couldNotOpen:
        case SaveOutcome::notAFile: return cannotOpenText;
        case SaveOutcome::notWritten:
            return "The file could not be saved completely (the disk may be full or unavailable).\n"
                   "Nothing was saved, and any earlier file of that name is unchanged.";
        case SaveOutcome::damaged:
            return "The file could not be saved completely (the disk may be full or unavailable).\n"
                   "Its earlier content could not be put back either: the file is damaged.";
    }
    return cannotOpenText;
}

/** The same for a save to `file`: a name the system keeps for a device is said to be one. */
inline juce::String describeSaveFailure (SaveOutcome outcome, const juce::File& file, const juce::String& cannotOpenText)
{
    if (outcome == SaveOutcome::notAFile)
        if (const auto sentence = reservedNameSentence (file); sentence.isNotEmpty())
            return sentence;
    return describeSaveFailure (outcome, cannotOpenText);
}
} // namespace lumo
