#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace lumo::librarydrag
{
/** What a drag of library sounds carries: their ids, so that a bank list it is dropped on
    can tell it from one of its own rows (which carry a row number). */
juce::var describe (const std::vector<std::int64_t>& sounds);

/** The sounds a drag carries; empty for any other drag. */
std::vector<std::int64_t> soundsOf (const juce::var& description);
} // namespace lumo::librarydrag
