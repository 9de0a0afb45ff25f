#include "views/SynthesisEditorHost.h"

#include "views/EgEditorPage.h"
#include "views/LfoEditorPage.h"
#include "views/ModMatEditorPages.h"
#include "views/OscillatorGroupEditorPage.h"

namespace lumo
{
SynthesisEditorHost::SynthesisEditorHost (SoundStore& store) : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop)
{
    // The pages, in the order the user meets them on the synthesizer's panel.
    addPage ("Oscillators", new OscillatorGroupEditorPage (store));
    addPage ("Envelopes", new EgEditorPage (store));
    addPage ("LFOs", new LfoEditorPage (store));
    addPage ("ModMat 1-3", new ModMat123EditorPage (store));
    addPage ("ModMat 4-6", new ModMat456EditorPage (store));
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
