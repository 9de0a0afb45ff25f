#pragma once

#include <juce_core/juce_core.h>

namespace lumo
{
/** What a port selector offers: "No Device", then every port listed now (item id = position in
    this list + 1, so the k-th port has id k + 2), then a chosen port that is not there, shown
    as "<name> (not connected)". A chosen port that is listed but could not be opened is shown
    the same way in its own place. */
struct PortSelectorEntries
{
    static constexpr const char* noDevice = "No Device";
    static constexpr const char* notConnectedSuffix = " (not connected)";

    /** `chosen` empty: none chosen, and "No Device" is shown selected. */
    PortSelectorEntries (const juce::StringArray& listed, const juce::String& chosen, bool connected);

    /** The texts, in order. */
    juce::StringArray texts;
    /** The port each entry stands for ("" for "No Device"), in the same order. */
    juce::StringArray names;
    /** The item id to show selected (0: none). */
    int selectedId = 0;

    /** The port the entry with this id stands for; empty for "No Device" and unknown ids. */
    juce::String nameOf (int itemId) const { return names[itemId - 1]; }
    /** The item id of the entry for that port, or 0. */
    int idOf (const juce::String& name) const;
};
} // namespace lumo
