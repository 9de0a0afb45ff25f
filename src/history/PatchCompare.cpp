/*
 * Switches the edit buffer between the patch being edited and the store's original. While
 * comparing, the edited patch and its modified flag are held aside in edited. It listens to the
 * history so that an undo or redo switches back first, and it tells its own listeners whenever
 * comparing starts or ends.
 */
#include "history/PatchCompare.h"

#include <algorithm>

namespace lumo
{
PatchCompare::PatchCompare (SoundStore& s, EditHistory& h) : store (s), history (h) { history.addListener (*this); }

PatchCompare::~PatchCompare() { history.removeListener (*this); }

void PatchCompare::bringEditBufferTo (const PatchRecord& patch, bool modified)
{
    std::vector<std::pair<int, Byte>> values;
    for (int index = 0; index < PatchRecord::numParameters; ++index)
        values.emplace_back (index, patch.bytes[(size_t) index]);
    restoreEditBufferBytes (store, std::move (values));
    store.restoreModified (modified);
    store.refreshViews();
}

void PatchCompare::setComparing (bool on)
{
    if (on == isComparing())
        return;

    if (on)
    {
        edited = EditBufferState::of (store);
        bringEditBufferTo (store.getOriginalPatch(), false);
    }
    else
    {
        // Copied and reset before restoring, so isComparing() is already false while the store and
        // views react.
        const auto kept = *edited;
        edited.reset();
        bringEditBufferTo (kept.patch, kept.modified);
    }
    tellListeners (on);
}

EditBufferState PatchCompare::stopKeepingOriginal()
{
    if (! isComparing())
        return EditBufferState::of (store);

    const auto kept = *edited;
    edited.reset();
    tellListeners (false);
    return kept;
}

void PatchCompare::removeListener (Listener& l) { listeners.erase (std::remove (listeners.begin(), listeners.end(), &l), listeners.end()); }

void PatchCompare::tellListeners (bool comparing)
{
    // Iterates a copy so a listener may add or remove listeners from inside compareChanged.
    const auto told = listeners;
    for (auto* listener : told)
        listener->compareChanged (comparing);
}

bool PatchCompare::hasUnsavedChanges() const { return store.isModified() || (edited.has_value() && edited->modified); }
} // namespace lumo
