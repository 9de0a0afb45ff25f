#pragma once

#include "store/SoundStore.h"
#include "views/PatchControls.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumo
{
/** What every synthesis editor page has in common: it occupies its view slot in the sound
    store while it exists, shows the edit buffer's bytes (sanitised) in the controls bound to
    them, and sends the user's edits through the store. A page is its bound controls, its
    layout and whatever reactions to the store's layout calls it has.

    A derived page builds its controls in its constructor and calls `attachToStore` last, so
    that the store never reaches a half-built page; the slot is left when the page goes. */
class SynthesisEditorPage : public juce::Component, public PatchView
{
public:
    ~SynthesisEditorPage() override;

    void updateFromParameter (int index, Byte value) override;

    SoundStore& getStore() const noexcept { return store; }
    PatchEdits& getEdits() const noexcept { return edits; }
    PatchControls& getControls() noexcept { return controls; }

protected:
    SynthesisEditorPage (PatchEdits& edits, PatchViewSlot slot);

    /** Takes the view slot and shows the whole edit buffer, with the layout it implies. */
    void attachToStore();

    /** Stores and sends one parameter, as the user's edit of it. */
    void send (int index, int value) const { controls.send (index, value); }

    PatchEdits& edits;
    SoundStore& store;
    PatchControls controls;

private:
    const PatchViewSlot slot;

    JUCE_DECLARE_NON_COPYABLE (SynthesisEditorPage)
};
} // namespace lumo
