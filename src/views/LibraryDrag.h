#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace lumo::librarydrag
{
using Ids = std::vector<std::int64_t>;
/** Asks for the ids of the whole selection and hands them to the function given, later. */
using WholeSelectionRequest = std::function<void (std::function<void (Ids)>)>;

/** What a drag of library sounds carries: the ids of the selected rows the table has read, so
    that a bank list it is dropped on can tell it from one of its own rows (which carry a row
    number), and, when the selection holds rows the table has not read (Select All over a long
    search), how to ask for all of them. */
juce::var describe (const Ids& readSounds, WholeSelectionRequest wholeSelection = {});

/** Whether the drag is one of library sounds. */
bool carriesSounds (const juce::var& description);

/** The sounds the drag has read; empty for any other drag. */
Ids soundsOf (const juce::var& description);

/** Hands every sound of the drag to `done`: at once when the drag holds them all, else when the
    library has answered for the whole selection. Never called for any other drag. */
void withAllSounds (const juce::var& description, std::function<void (Ids)> done);
} // namespace lumo::librarydrag
