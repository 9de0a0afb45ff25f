#include "app/ProgramArguments.h"

#include "common/WindowsApi.h"

#include <juce_events/juce_events.h>

#include <shellapi.h>

namespace lumo
{
ProgramArguments::ProgramArguments (int argc, char* argv[])
{
    int count = 0;
    if (auto** wide = CommandLineToArgvW (GetCommandLineW(), &count))
    {
        for (int i = 0; i < count; ++i)
            storage.push_back (juce::String (wide[i]).toStdString());
        LocalFree (wide);
    }
    else
    {
        storage.assign (argv, argv + argc);
    }
    for (auto& argument : storage)
        pointers.push_back (argument.data());
    pointers.push_back (nullptr);
}

// JUCE on Windows reads the command line itself (as UTF-16) and takes no arguments here.
int runWindowApplication (int, char*[]) { return juce::JUCEApplicationBase::main(); }
} // namespace lumo
