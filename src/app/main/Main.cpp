#include "app/CorvaneEditorApplication.h"
#include "cli/CommandLine.h"

JUCE_CREATE_APPLICATION_DEFINE (lumo::CorvaneEditorApplication)

// With arguments the program runs a command and opens no window (and needs no display); it
// decides before the application object exists, so that a command runs even while the window
// does.
int main (int argc, char* argv[])
{
    if (lumo::cli::wantsCommandLine (argc, argv))
        return lumo::cli::runCommandLine (argc, argv);

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
