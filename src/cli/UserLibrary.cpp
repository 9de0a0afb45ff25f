#include "cli/UserLibrary.h"

#include "cli/Command.h"
#include "cli/Interruption.h"

namespace lumo::cli
{
juce::String noLibraryYetText (const juce::File& file)
{
    return "There is no patch library yet (" + file.getFullPathName() + " does not exist). \"" + juce::String (programName)
           + " library import FOLDER\" or the window's Library page makes one.";
}

UserLibrary openUserLibrary (LibraryUse use)
{
    UserLibrary opened;
    const auto file = library::defaultLibraryFile();
    // Opening makes a library where there is none: only what adds to it may.
    if (use == LibraryUse::existing && ! file.existsAsFile())
    {
        opened.problem = noLibraryYetText (file);
        return opened;
    }

    // Another program's import may hold the library for a while: Ctrl+C ends the wait.
    library::LockWaits waits;
    waits.giveUp = [] { return Interruption::caughtSignal() != 0; };
    opened.library = std::make_unique<library::Library> (library::openLibraryFile (file, waits), library::LibraryCopies {});
    const auto& opening = opened.library->opening();
    opened.notice = opening.message;

    using State = library::LibraryOpening::State;
    if (opening.state == State::unavailable)
        opened.problem = opening.message.upToFirstOccurrenceOf ("\n", false, false);
    else if (use == LibraryUse::adding && opening.state == State::readOnly)
        opened.problem = "The library " + opening.file.getFullPathName() + " cannot be written: " + opening.readOnlyReason + ".";

    if (opened.problem.isNotEmpty())
    {
        opened.library.reset();
        opened.notice.clear();
    }
    return opened;
}
} // namespace lumo::cli
