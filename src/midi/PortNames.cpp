/*
 * Returns the first position whose name contains the marker, case-sensitively, and is not
 * simulated; a null isSimulated rejects none.
 */
#include "midi/PortNames.h"

namespace lumo
{
int findLumoPort (const juce::StringArray& names, const std::function<bool (const juce::String&)>& isSimulated)
{
    for (int i = 0; i < names.size(); ++i)
        if (names[i].contains (lumoPortMarker) && ! (isSimulated && isSimulated (names[i])))
            return i;
    return -1;
}
} // namespace lumo
