/*
 * Plays a library sound on the Library page. play reads the selected patch asynchronously on the
 * page's own channel. playPatch then either plays at once, when the edit buffer already holds that
 * sound, or loads the patch for editing after asking and then plays. The shared alive flag,
 * cleared by the destructor, makes any late callback return without touching this object.
 */
#include "views/LibraryAudition.h"

#include "library/SoundIdentity.h"
#include "views/EditBufferChoice.h"

#include <algorithm>

namespace lumo
{
LibraryAudition::LibraryAudition (library::AsyncLibrary& l, PatchEdits& e, UserInteraction& i)
    : library (l), edits (e), interaction (i), channel (l.makeChannel())
{
}

LibraryAudition::~LibraryAudition() { *alive = false; }

void LibraryAudition::play (const std::optional<library::SoundRow>& selected)
{
    if (playAction == nullptr)
        return;
    if (! selected.has_value())
        return playAction();

    const auto id = selected->id;
    const auto name = "\"" + selected->name + "\" from the library";
    library.read<std::optional<PatchRecord>> (
        channel, [id] (library::Library& l) { return l.patch (id); },
        [this, alive = alive, name] (std::optional<PatchRecord> patch) {
            // A sound deleted meanwhile has nothing left to play.
            if (*alive && patch.has_value())
                playPatch (*patch, name);
        });
}

void LibraryAudition::playPatch (const PatchRecord& patch, const juce::String& name)
{
    const auto& editBuffer = edits.getStore().getEditBuffer().bytes;
    // Only the first soundBodySize bytes are compared, so bytes after them never decide whether
    // the sound is already loaded.
    if (std::equal (patch.bytes.begin(), patch.bytes.begin() + library::soundBodySize, editBuffer.begin()))
        return playAction();

    replaceEditBufferAfterAsking (edits, interaction, [this, alive = alive, patch, name] {
        if (! *alive)
            return;
        edits.loadPatchForEditing (patch, name);
        // The patch went out before the note: Lumo plays the sound just loaded.
        playAction();
    });
}
} // namespace lumo
