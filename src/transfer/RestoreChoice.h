#pragma once

#include "transfer/RestoreRun.h"

#include <juce_core/juce_core.h>

#include <vector>

/** Which banks of a backup folder can be written back, read the same way for the window's
    Restore and the command line's. Both functions read files: they run off the message
    thread. */
namespace lumo::restorechoice
{
/** The RAM banks a backup folder can write back: those whose files are complete and intact. */
struct Offer
{
    juce::File folder;
    /** RAM banks (0 = A), ascending. */
    std::vector<int> available;
    /** Why the other RAM banks that have a file there are not offered, one line each, e.g.
        "Bank D: "Lumo Bank D.syx" 1 patch is damaged". */
    juce::StringArray notOffered;

    bool offers (int bank) const;
};

Offer readOffer (const juce::File& folder);

/** What to say when the folder offers no bank at all. */
juce::String nothingOffered (const Offer& offer);

/** The chosen banks, read again just before they are written (their files may have changed
    since they were offered), or why they cannot be written: then none is. */
struct Chosen
{
    std::vector<RestoreBank> banks;
    juce::String problem;
};

Chosen readChosen (const juce::File& folder, const std::vector<int>& banks);
} // namespace lumo::restorechoice
