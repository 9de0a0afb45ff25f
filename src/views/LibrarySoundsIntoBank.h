#pragma once

#include "common/UserNotifier.h"
#include "library/AsyncLibrary.h"
#include "history/PatchEdits.h"

namespace lumo
{
/** Library sounds into an editor bank: their patches are read on the library's reading thread
    and put into the bank on the message thread as one step of the history, so that the program never waits for the disk.
    Used by the library page and by the bank lists that library sounds are dropped on. */
class LibrarySoundsIntoBank final
{
public:
    LibrarySoundsIntoBank (library::AsyncLibrary& library, PatchEdits& edits, UserNotifier& notifier);

    /** From `firstSlot` on, in the given order; sounds that would land past the last slot are
        left out, and the user is told how many. `done` (may be empty) follows on the message
        thread with the number put into the bank. */
    void place (const std::vector<library::SoundId>& sounds, int bank, int firstSlot, std::function<void (int placed)> done = {});

    /** The whole bank: the first 128 sounds, then init patches; the user is told of any sounds
        left out. */
    void replaceBank (const std::vector<library::SoundId>& sounds, int bank, std::function<void (int placed)> done = {});

private:
    void put (const std::vector<library::SoundId>& sounds, int bank, int firstSlot, bool fillWithInit, std::function<void (int)> done);

    library::AsyncLibrary& library;
    PatchEdits& edits;
    UserNotifier& notifier;
};
} // namespace lumo
