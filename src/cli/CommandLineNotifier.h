#pragma once

#include "common/UserNotifier.h"

namespace lumo::cli
{
/** What the stores would tell the window's user (a file that could not be written, a send
    that failed) is kept here for the command to report in its result. */
class CommandLineNotifier final : public UserNotifier
{
public:
    void notify (Kind kind, const juce::String&, const juce::String& message) override
    {
        if (kind == Kind::warning)
            warnings.add (message);
    }

    /** The warnings since the last call, one per line; empty when there were none. */
    juce::String takeWarnings()
    {
        auto text = warnings.joinIntoString ("\n");
        warnings.clear();
        return text;
    }

private:
    juce::StringArray warnings;
};
} // namespace lumo::cli
