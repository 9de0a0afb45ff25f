#include "views/SynthesisEditorHost.h"

namespace lumo
{
SynthesisEditorHost::SynthesisEditorHost (SoundStore& store) : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop)
{
    juce::ignoreUnused (store);
    // The pages, in the order the user meets them on the synthesizer's panel.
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
