#pragma once

#include "history/PatchEdits.h"
#include "library/AsyncLibrary.h"
#include "views/UserInteraction.h"

#include <functional>
#include <memory>
#include <optional>

namespace lumo
{
/** "Play" on the Library page: the user hears the sound selected in the table. Lumo sounds its
    edit buffer, so a sound that is not the one being edited is first loaded for editing
    exactly as choosing it does (asking "Overwrite Changes?" when the edit buffer holds unsaved
    changes; nothing plays when the user cancels), then the note plays. A sound the edit buffer
    already holds, by another name too, just plays, edits and all; with no sound selected, the
    patch being edited plays. Message thread only. */
class LibraryAudition
{
public:
    LibraryAudition (library::AsyncLibrary& library, PatchEdits& edits, UserInteraction& interaction);
    ~LibraryAudition();

    /** What sounds the edit buffer on the chosen part (the window's Play). */
    void setPlayAction (std::function<void()> action) { playAction = std::move (action); }
    bool canPlay() const noexcept { return playAction != nullptr; }

    void play (const std::optional<library::SoundRow>& selected);

private:
    void playPatch (const PatchRecord& patch, const juce::String& name);

    library::AsyncLibrary& library;
    PatchEdits& edits;
    UserInteraction& interaction;
    std::function<void()> playAction;
    // A second press before the first one's sound was read supersedes it.
    std::shared_ptr<library::AsyncLibrary::Channel> channel;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (LibraryAudition)
};
} // namespace lumo
