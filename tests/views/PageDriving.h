#pragma once

#include "history/MultiEdits.h"
#include "history/PatchEdits.h"
#include "store/StoreTestSupport.h"
#include "support/MessagePump.h"
#include "support/ParameterChanges.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumo::test
{
/** What the patch pages make their edits through, around a store: the history, compare and the
    edits. */
struct PatchEditing
{
    explicit PatchEditing (SoundStore& store) : compare (store, history), edits (store, history, compare) {}

    EditHistory history;
    PatchCompare compare;
    PatchEdits edits;
};

/** A store on fake ports, with what the pages make their edits through. */
struct EditingRig : FakeStoreRig
{
    PatchEditing editing { store };
    PatchEdits& edits = editing.edits;
    EditHistory& history = editing.history;
};
/** Puts a byte into the edit buffer as the synthesizer would report it, and shows the edit
    buffer in every page, as the dispatcher does. */
inline void reportFromSynth (SoundStore& store, int index, int value)
{
    store.setParameter (index, (Byte) value, true);
    store.refreshViews();
}

/** Clicks a button the way a user does: the click arrives through the message loop. */
inline void clickLikeAUser (juce::Button& button)
{
    button.triggerClick();
    drainMessageQueue();
}

/** Every parameter change the store sent since the last clear, then clears. */
inline std::vector<ParameterChange> takeSentChanges (FakeStoreRig& rig)
{
    auto changes = parameterChangesIn (rig.sentFrames());
    rig.clearSent();
    return changes;
}
} // namespace lumo::test
