#include "views/SynthesisEditorHost.h"

#include "views/ArpeggiatorEditorPage.h"
#include "views/EgEditorPage.h"
#include "views/EqDistDelayEditorPage.h"
#include "views/FilterAmpEditorPage.h"
#include "views/LfoEditorPage.h"
#include "views/ModMatEditorPages.h"
#include "views/OscillatorGroupEditorPage.h"
#include "views/PhaserChorusReverbEditorPage.h"

namespace lumo
{
SynthesisEditorHost::SynthesisEditorHost (PatchEdits& edits) : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop)
{
    // The pages, in the order the user meets them on the synthesizer's panel.
    addPage ("Oscillators", new OscillatorGroupEditorPage (edits));
    addPage ("Filters & Amp", new FilterAmpEditorPage (edits));
    addPage ("Envelopes", new EgEditorPage (edits));
    addPage ("LFOs", new LfoEditorPage (edits));
    addPage ("ModMat 1-3", new ModMat123EditorPage (edits));
    addPage ("ModMat 4-6", new ModMat456EditorPage (edits));
    addPage ("EQ, Dist & Delay", new EqDistDelayEditorPage (edits));
    addPage ("Phaser, Chorus, Rev", new PhaserChorusReverbEditorPage (edits));
    addPage ("Arpeggiator", new ArpeggiatorEditorPage (edits));
}

SynthesisEditorHost::~SynthesisEditorHost()
{
    // The pages go before the store they are attached to could.
    clearTabs();
}

void SynthesisEditorHost::addPage (const juce::String& caption, juce::Component* page)
{
    addTab (caption, findColour (juce::ResizableWindow::backgroundColourId), page, true);
}
} // namespace lumo
