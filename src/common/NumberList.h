#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace lumo
{
/** A count with thousands separated: "12,800". */
juce::String countText (std::int64_t count);

/** "1 sound", "12,800 sounds": the count and the noun that goes with it. */
juce::String countOf (std::int64_t count, const juce::String& one, const juce::String& many);

/** Items as people list them: "a", "a and b", "a, b and c". */
juce::String joinAsList (const juce::StringArray& items);

/** Numbers as people write them: "5", "5 and 9", "5, 9 and 77", with runs of three or more
    shown as "0 to 63". `numbers` are ascending; `spell` writes one (decimal unless given). */
juce::String listOfNumbers (const std::vector<int>& numbers, const std::function<juce::String (int)>& spell = {});

/** What a load tells the user about records whose checksum failed, which it loaded as the
    init record: e.g. "2 patches in this file are damaged (their checksums do not match). They
    were loaded as the init patch into slots 3 and 9 of Editor Bank A." `slots` are ascending
    and not empty; `kind` names one record ("patch"), `kinds` several; `destination` is where
    the slots are ("Editor Bank A"). */
juce::String damagedRecordsText (const std::vector<int>& slots, const juce::String& kind, const juce::String& kinds, const juce::String& destination);
} // namespace lumo
