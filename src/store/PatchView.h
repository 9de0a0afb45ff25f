#pragma once

#include "common/Bytes.h"

namespace lumo
{
/** The places in which views attach to the sound store, in the order in which a refresh
    visits them. Each place holds at most one view. */
enum class PatchViewSlot
{
    patchEditorPage = 0,
    oscillatorGroupEditorPage,
    lfoEditorPage,
    egEditorPage,
    modMat123EditorPage,
    modMat456EditorPage,
    eqDistDelayEditorPage,
    phaserChorusReverbEditorPage,
    filterAmpEditorPage,
    arpeggiatorEditorPage
};

constexpr int numPatchViewSlots = 10;

/** What the sound store asks of a view attached to one of its slots. Every view shows
    edit-buffer bytes through `updateFromParameter`; the other calls are the layout and state
    changes that some parameters cause in particular views, and do nothing unless a view
    overrides them. None of them may send anything back to the store. */
class PatchView
{
public:
    virtual ~PatchView() = default;

    /** Shows one edit-buffer byte (parameter index 0..223). */
    virtual void updateFromParameter (int index, Byte value) = 0;

    // Librarian view (slot patchEditorPage) ---------------------------------------------------

    /** The edit buffer gained its first uncommitted change (true) or was committed,
        initialised or replaced by a stored patch (false). */
    virtual void setCommitEnabled (bool) {}

    /** The key-mode selector shows its first item, without notification. */
    virtual void showFirstKeyModeItem() {}

    /** A patch from the synthesizer landed in this editor bank (0 = A, 1 = B). */
    virtual void bankContentChanged (int) {}

    // Oscillator view (slot oscillatorGroupEditorPage) ----------------------------------------

    virtual void setHypersawLayout (bool) {}

    /** true: the auxiliary level is the ring modulator's; false: the noise generator's. */
    virtual void setAuxiliaryCaption (bool) {}

    // Arpeggiator view (slot arpeggiatorEditorPage) -------------------------------------------

    virtual void setClockSyncEnabled (bool) {}

    /** The arpeggiator switch shows off, without notification. */
    virtual void switchOffArpeggiator() {}

    // Effects and filter views (slots eqDistDelayEditorPage, filterAmpEditorPage) -------------

    virtual void setDelaySyncMode (Byte) {}
    virtual void setDualFilterMode (bool) {}
};
} // namespace lumo
