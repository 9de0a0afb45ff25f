#pragma once

#include "history/PatchEdits.h"
#include "library/AsyncLibrary.h"
#include "views/UserInteraction.h"

#include <functional>
#include <memory>
#include <optional>

namespace lumo
{
/** A library sound into the edit buffer, and Play on the Library page.

    Choosing a sound loads it for editing and sends it, as choosing a bank row does, asking
    "Overwrite Changes?" when the edit buffer holds unsaved changes. Playing makes the user hear
    the selected sound: Lumo sounds its edit buffer, so a sound that is not the one being edited
    is first chosen that way (nothing plays when the user cancels), then the note plays. A sound
    the edit buffer already holds, by another name too, just plays, edits and all; with no sound
    selected, the patch being edited plays. Message thread only. */
class LibrarySoundChoice
{
public:
    LibrarySoundChoice (library::AsyncLibrary& library, PatchEdits& edits, UserInteraction& interaction);
    ~LibrarySoundChoice();

    /** What sounds the edit buffer on the chosen part (the window's Play). */
    void setPlayAction (std::function<void()> action) { playAction = std::move (action); }
    bool canPlay() const noexcept { return playAction != nullptr; }

    void choose (const library::SoundRow& row);
    void play (const std::optional<library::SoundRow>& selected);

private:
    /** Reads the sound, then hands it to `use` (not when it was deleted meanwhile). */
    void readThen (const library::SoundRow& row, std::function<void (const PatchRecord&, const juce::String& name)> use);

    library::AsyncLibrary& library;
    PatchEdits& edits;
    UserInteraction& interaction;
    std::function<void()> playAction;
    // A second choice or press before the first one's sound was read supersedes it.
    std::shared_ptr<library::AsyncLibrary::Channel> channel;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (LibrarySoundChoice)
};
} // namespace lumo
