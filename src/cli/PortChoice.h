#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace lumo::cli
{
/** Which of the listed ports a name on the command line means. */
struct PortMatch
{
    /** Position in the list, or -1. */
    int position = -1;
    /** Why there is none: no port fits, or several do (named, so that the user can choose). */
    juce::String problem;
};

/** The port of exactly that name; otherwise the only one whose name contains it, upper or
    lower case alike. `direction` is "input" or "output", for the problem text. */
PortMatch matchPort (const juce::StringArray& names, const juce::String& wanted, const juce::String& direction);

/** Without a name: the first port whose name contains "Lumo", as the window chooses at
    start; the simulator's ports are never chosen this way. -1 when there is none. */
int findLumoPort (const juce::StringArray& names, const std::function<bool (int)>& isSimulated);

/** The mark of a Lumo's port. */
constexpr const char* lumoPortMarker = "Lumo";
} // namespace lumo::cli
