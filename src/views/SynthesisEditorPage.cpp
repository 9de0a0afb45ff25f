/*
 * Common base of the synthesis pages. The constructor binds controls to the edits with sanitised
 * values, attachToStore takes the view slot and refreshes it, and the destructor leaves the slot.
 */
#include "views/SynthesisEditorPage.h"

namespace lumo
{
SynthesisEditorPage::SynthesisEditorPage (PatchEdits& e, PatchViewSlot viewSlot)
    : edits (e), store (e.getStore()), controls (*this, e, PatchControls::Values::sanitised), slot (viewSlot)
{
}

SynthesisEditorPage::~SynthesisEditorPage() { store.detachView (slot, *this); }

void SynthesisEditorPage::attachToStore()
{
    store.attachView (slot, *this);
    store.refreshView (slot);
}

void SynthesisEditorPage::updateFromParameter (int index, Byte value) { controls.showParameter (index, value); }
} // namespace lumo
