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
SynthesisEditorHost::SynthesisEditorHost (SoundStore& store) : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop)
{
    // The pages, in the order the user meets them on the synthesizer's panel.
    addPage ("Oscillators", new OscillatorGroupEditorPage (store));
    addPage ("Filters & Amp", new FilterAmpEditorPage (store));
    addPage ("Envelopes", new EgEditorPage (store));
    addPage ("LFOs", new LfoEditorPage (store));
    addPage ("ModMat 1-3", new ModMat123EditorPage (store));
    addPage ("ModMat 4-6", new ModMat456EditorPage (store));
    addPage ("EQ, Dist & Delay", new EqDistDelayEditorPage (store));
    addPage ("Phaser, Chorus, Rev", new PhaserChorusReverbEditorPage (store));
    addPage ("Arpeggiator", new ArpeggiatorEditorPage (store));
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
