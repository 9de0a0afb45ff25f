#include "app/PortSelectorEntries.h"

namespace lumo
{
PortSelectorEntries::PortSelectorEntries (const juce::StringArray& listed, const juce::String& chosen, bool connected)
{
    texts.add (noDevice);
    names.add ({});
    for (const auto& name : listed)
    {
        // A port without a name cannot be told apart, nor found again.
        if (name.isEmpty())
            continue;
        texts.add (name == chosen && ! connected ? name + notConnectedSuffix : name);
        names.add (name);
    }
    if (chosen.isNotEmpty() && ! listed.contains (chosen))
    {
        texts.add (chosen + notConnectedSuffix);
        names.add (chosen);
    }

    selectedId = chosen.isNotEmpty() ? idOf (chosen) : 1;
}

int PortSelectorEntries::idOf (const juce::String& name) const
{
    // "No Device" stands at position 0 with an empty name: only a real name is looked up.
    if (name.isEmpty())
        return 0;
    const int position = names.indexOf (name);
    return position >= 0 ? position + 1 : 0;
}
} // namespace lumo
