#include "views/SynthesisEditorPage.h"

namespace lumo
{
SynthesisEditorPage::SynthesisEditorPage (SoundStore& s, PatchViewSlot viewSlot)
    : store (s), controls (*this, s, PatchControls::Values::sanitised), slot (viewSlot)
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
