/*
 * Copies main's arguments into owned strings behind a null-terminated pointer array, and hands
 * main's arguments straight to JUCE.
 */
#include "app/ProgramArguments.h"

#include <juce_events/juce_events.h>

namespace lumo
{
ProgramArguments::ProgramArguments (int argc, char* argv[]) : storage (argv, argv + argc)
{
    for (auto& argument : storage)
        pointers.push_back (argument.data());
    pointers.push_back (nullptr);
}

int runWindowApplication (int argc, char* argv[]) { return juce::JUCEApplicationBase::main (argc, (const char**) argv); }
} // namespace lumo
