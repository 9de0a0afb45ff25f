#pragma once

#include <string>
#include <vector>

namespace lumo
{
/** The program's arguments as UTF-8, whatever the system hands to main(): on Windows, main()
    gets them in the local code page, which cannot spell every file name, so they are taken
    from the UTF-16 command line instead. */
class ProgramArguments
{
public:
    ProgramArguments (int argc, char* argv[]);

    int count() const noexcept { return (int) storage.size(); }
    char** values() noexcept { return pointers.data(); }

private:
    std::vector<std::string> storage;
    std::vector<char*> pointers;
};

/** Runs the window's application (the one JUCE_CREATE_APPLICATION_DEFINE names) until it
    quits, passing the arguments on as the system expects. */
int runWindowApplication (int argc, char* argv[]);
} // namespace lumo
