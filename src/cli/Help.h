#pragma once

#include "cli/Command.h"

namespace lumo::cli
{
/** `lumo-manager --help`: how to start the window or a command, the commands of the table,
    the shared options and the exit statuses. */
juce::String overallHelp();

/** `lumo-manager COMMAND --help`. */
juce::String commandHelp (const Command& command);

/** `lumo-manager library --help`: the commands of a group, the options they all take and the
    exit statuses they can end with. */
juce::String groupHelp (const juce::String& group);

/** `lumo-manager --version` */
juce::String versionText();

/** The usage line of a command: "lumo-manager get-bank BANK -o FILE [OPTIONS]". */
juce::String usageLine (const Command& command);

/** Said after a usage error: where the help is. */
juce::String helpHint (const Command* command);
} // namespace lumo::cli
