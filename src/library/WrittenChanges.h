#pragma once

#include "library/SoundIdentity.h"

#include <utility>
#include <vector>

namespace lumo::library
{
/** What one write transaction changed that the in-memory copies of a library (the similarity
    index, the folded search texts) follow, so that they need not read the file again. */
struct WrittenChanges
{
    std::vector<std::pair<SoundId, SoundBody>> added;
    std::vector<SoundId> removed;
    std::vector<std::pair<SoundId, bool>> hidden;
    /** Search words a write added, in the order written: a new sound's (its name and the words
        for its values), or the new name of a sound that was there. */
    std::vector<std::pair<SoundId, juce::String>> words;

    bool empty() const noexcept { return added.empty() && removed.empty() && hidden.empty() && words.empty(); }
};
} // namespace lumo::library
