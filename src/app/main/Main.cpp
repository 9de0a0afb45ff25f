#include "app/CorvaneEditorApplication.h"
#include "app/ProgramArguments.h"
#include "cli/CommandLine.h"

JUCE_CREATE_APPLICATION_DEFINE (lumo::CorvaneEditorApplication)

// With arguments the program runs a command and opens no window (and needs no display); it
// decides before the application object exists, so that a command runs even while the window
// does.
int main (int argc, char* argv[])
{
    lumo::ProgramArguments arguments (argc, argv);
    if (lumo::cli::wantsCommandLine (arguments.count(), arguments.values()))
        return lumo::cli::runCommandLine (arguments.count(), arguments.values());

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return lumo::runWindowApplication (argc, argv);
}
