#pragma once

#include "history/EditBufferChange.h"
#include "history/EditHistory.h"

#include <optional>
#include <vector>

namespace lumo
{
/** Compare: the synthesizer and every view switch between the patch being edited and its
    original (the patch as it was chosen, initialised, fetched or committed), and back, losing
    neither. Switching sends only the bytes in which the two differ. Comparing is no step of
    the history; an undo or redo first switches back to the patch being edited.

    A change of the patch made while comparing starts from the original: comparing ends, the
    original stays on screen and sounding and takes the change, and the patch that was being
    edited is what Undo brings back (see `stopKeepingOriginal`). */
class PatchCompare final : private EditHistory::Listener
{
public:
    PatchCompare (SoundStore& store, EditHistory& history);
    ~PatchCompare() override;

    bool isComparing() const noexcept { return edited.has_value(); }

    /** On: the original sounds and shows, and the patch being edited is kept aside (it counts
        as unchanged meanwhile: the original is what is stored). Off: the patch being edited
        comes back as it was. */
    void setComparing (bool on);

    /** What a change of the patch starts from: the patch being edited, even while it is kept
        aside. Comparing ends here, without sending anything: the original is what sounds. */
    EditBufferState stopKeepingOriginal();

    /** Whether the patch being edited holds uncommitted changes, also while it is kept aside. */
    bool hasUnsavedChanges() const;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void compareChanged (bool comparing) = 0;
    };

    void addListener (Listener& l) { listeners.push_back (&l); }
    void removeListener (Listener& l);

private:
    void historyChanged() override {}
    void aboutToUndoOrRedo() override { setComparing (false); }
    void bringEditBufferTo (const PatchRecord& patch, bool modified);
    void tellListeners (bool comparing);

    SoundStore& store;
    EditHistory& history;
    std::optional<EditBufferState> edited;
    std::vector<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE (PatchCompare)
};
} // namespace lumo
