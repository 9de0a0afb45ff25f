/*
 * Resolves a port name from the command line against a list of names, or finds the default port by
 * its marker. matchPort() prefers an exact name, then the one name containing the text in any
 * case. Otherwise it gives -1 with a message, listing the ports when several fit.
 */
#include "cli/PortChoice.h"

#include "cli/Command.h"

namespace lumo::cli
{
PortMatch matchPort (const juce::StringArray& names, const juce::String& wanted, const juce::String& direction)
{
    const auto exact = names.indexOf (wanted);
    if (exact >= 0)
        return { exact, {} };

    juce::Array<int> fitting;
    // An empty name skips the search, which would fit every port, and so ends as no match.
    if (wanted.isNotEmpty())
        for (int i = 0; i < names.size(); ++i)
            if (names[i].containsIgnoreCase (wanted))
                fitting.add (i);

    if (fitting.size() == 1)
        return { fitting.getFirst(), {} };

    if (fitting.isEmpty())
        return { -1, "there is no MIDI " + direction + " \"" + wanted + "\" (\"" + juce::String (programName) + " ports\" lists them)" };

    juce::StringArray candidates;
    for (auto i : fitting)
        candidates.add ("\"" + names[i] + "\"");
    return { -1, "\"" + wanted + "\" fits several MIDI " + direction + "s: " + candidates.joinIntoString (", ") + "; give more of the name" };
}

int findLumoPort (const juce::StringArray& names, const std::function<bool (int)>& isSimulated)
{
    // Unlike matchPort() this test is case-sensitive, and it skips simulated ports, so the
    // simulator is used only through --simulator or a name.
    for (int i = 0; i < names.size(); ++i)
        if (names[i].contains (lumoPortMarker) && ! isSimulated (i))
            return i;
    return -1;
}
} // namespace lumo::cli
