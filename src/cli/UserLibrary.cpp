#include "cli/UserLibrary.h"

namespace lumo::cli
{
UserLibrary openUserLibrary (bool forWriting)
{
    UserLibrary opened;
    opened.library = std::make_unique<library::Library> (library::defaultLibraryFile());
    const auto& opening = opened.library->opening();
    opened.notice = opening.message;

    using State = library::LibraryOpening::State;
    if (opening.state == State::unavailable)
        opened.problem = opening.message.upToFirstOccurrenceOf ("\n", false, false);
    else if (forWriting && opening.state == State::readOnly)
        opened.problem = "The library " + opening.file.getFullPathName() + " cannot be written: " + opening.readOnlyReason + ".";

    if (opened.problem.isNotEmpty())
    {
        opened.library.reset();
        opened.notice.clear();
    }
    return opened;
}
} // namespace lumo::cli
