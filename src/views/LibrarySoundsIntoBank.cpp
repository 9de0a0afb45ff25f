/*
 * Puts library sounds into an editor bank. place and replaceBank both go through put, which checks
 * the bank and slot, then asks the library for the sounds' patches on a channel of its own. When
 * the answer comes, the patches go to PatchEdits::placePatches. The number of sounds that did not
 * fit is worked out from what placePatches reports plus what the library already left out; the
 * user is warned of it before done gets the count.
 */
#include "views/LibrarySoundsIntoBank.h"

#include "common/NumberList.h"

#include "common/BankLetter.h"

namespace lumo
{
LibrarySoundsIntoBank::LibrarySoundsIntoBank (library::AsyncLibrary& l, PatchEdits& e, UserNotifier& n)
    : library (l), edits (e), notifier (n)
{
}

void LibrarySoundsIntoBank::place (const std::vector<library::SoundId>& sounds, int bank, int firstSlot, std::function<void (int)> done)
{
    put (sounds, bank, firstSlot, false, std::move (done));
}

void LibrarySoundsIntoBank::replaceBank (const std::vector<library::SoundId>& sounds, int bank, std::function<void (int)> done)
{
    put (sounds, bank, 0, true, std::move (done));
}

void LibrarySoundsIntoBank::put (const std::vector<library::SoundId>& sounds, int bank, int firstSlot, bool fillWithInit,
                                 std::function<void (int)> done)
{
    // A bad bank or slot, or an empty list when not filling with init patches, returns at once and
    // done is never called. An empty list with fillWithInit still goes on.
    if (! SoundStore::isValidBank (bank) || ! SoundStore::isValidSlot (firstSlot) || (sounds.empty() && ! fillWithInit))
        return;

    // Each request stands on its own: a second drop must not cancel the first.
    library.read<library::BankFromSounds> (
        library.makeChannel(), [sounds] (library::Library& l) { return l.bankFrom (sounds); },
        [this, bank, firstSlot, fillWithInit, done = std::move (done)] (library::BankFromSounds fromLibrary) {
            auto patches = std::move (fromLibrary.patches);
            // Without the init fill, only the first fromLibrary.sounds patches are kept, so
            // placePatches writes no more than the sounds themselves.
            if (! fillWithInit)
                patches.resize ((size_t) fromLibrary.sounds);
            const int placed = edits.placePatches (bank, firstSlot, patches);
            // placed can include init patches when filling, so it is capped at the sound count.
            // Example: 10 sounds from slot 125; placePatches takes 3 (slots 125 to 127), so
            // placedSounds is 3 and leftOut is 10 - 3 + 0 = 7.
            const int placedSounds = juce::jmin (placed, fromLibrary.sounds);
            const int leftOut = fromLibrary.sounds - placedSounds + fromLibrary.leftOut;
            const auto letter = bankLetter (bank);
            if (leftOut > 0)
                notifier.warn ("Send to Editor Bank " + letter,
                               countOf (placedSounds, "sound was", "sounds were") + " put into Editor Bank " + letter
                                   + " from slot " + juce::String (firstSlot) + "; " + countOf (leftOut, "sound did", "sounds did") + " not fit after slot 127 and " + (leftOut == 1 ? "was" : "were")
                                   + " left out.");
            // done gets the number of library sounds placed, never counting init patches.
            if (done)
                done (placedSounds);
        });
}
} // namespace lumo
