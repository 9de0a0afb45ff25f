/*
 * Loads a library sound into the edit buffer, or plays it. Both paths read the patch through the
 * library on this object's own channel. Before the buffer is replaced, they go through
 * replaceEditBufferAfterAsking. Each deferred step checks the shared alive flag, which the
 * destructor clears, so none of them runs after the object is destroyed.
 */
#include "views/LibrarySoundChoice.h"

#include "library/SoundIdentity.h"
#include "views/EditBufferChoice.h"

#include <algorithm>

namespace lumo
{
LibrarySoundChoice::LibrarySoundChoice (library::AsyncLibrary& l, PatchEdits& e, UserInteraction& i)
    : library (l), edits (e), interaction (i), channel (l.makeChannel())
{
}

LibrarySoundChoice::~LibrarySoundChoice() { *alive = false; }

void LibrarySoundChoice::readThen (const library::SoundRow& row, std::function<void (const PatchRecord&, const juce::String&)> use)
{
    const auto id = row.id;
    // The read runs on the member channel rather than a fresh one, which is what lets a later
    // choose or play supersede a read still pending.
    library.read<std::optional<PatchRecord>> (
        channel, [id] (library::Library& l) { return l.patch (id); },
        [alive = alive, name = "\"" + row.name + "\" from the library", use = std::move (use)] (std::optional<PatchRecord> patch) {
            // A sound deleted meanwhile has nothing left to load.
            if (*alive && patch.has_value())
                use (*patch, name);
        });
}

void LibrarySoundChoice::choose (const library::SoundRow& row)
{
    replaceEditBufferAfterAsking (edits, interaction, [this, alive = alive, row] {
        if (*alive)
            readThen (row, [this] (const PatchRecord& patch, const juce::String& name) { edits.loadPatchForEditing (patch, name); });
    });
}

void LibrarySoundChoice::play (const std::optional<library::SoundRow>& selected)
{
    if (playAction == nullptr)
        return;
    if (! selected.has_value())
        return playAction();

    readThen (*selected, [this] (const PatchRecord& patch, const juce::String& name) {
        const auto& editBuffer = edits.getStore().getEditBuffer().bytes;
        // Only the first soundBodySize bytes are compared, so a sound matching the edit buffer's
        // body plays at once even when its bytes after the body differ. Both buffers must hold at
        // least that many bytes.
        if (std::equal (patch.bytes.begin(), patch.bytes.begin() + library::soundBodySize, editBuffer.begin()))
            return playAction();
        // When the user cancels the overwrite question, this closure never runs, so neither the
        // load nor the note happens.
        replaceEditBufferAfterAsking (edits, interaction, [this, alive = alive, patch, name] {
            if (! *alive)
                return;
            edits.loadPatchForEditing (patch, name);
            // The patch went out before the note: Lumo plays the sound just loaded.
            playAction();
        });
    });
}
} // namespace lumo
