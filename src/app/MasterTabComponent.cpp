#include "app/MasterTabComponent.h"

#include "app/CorvaneEditor.h"

namespace lumo
{
MasterTabComponent::MasterTabComponent (CorvaneEditor& e, MidiManager& m)
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop), editor (e), midiManager (m)
{
    juce::ignoreUnused (midiManager);
}

void MasterTabComponent::applyTabColours()
{
    auto colour = getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    for (int i = 0; i < getNumTabs(); ++i)
        setTabBackgroundColour (i, colour);
}

void MasterTabComponent::lookAndFeelChanged()
{
    juce::TabbedComponent::lookAndFeelChanged();
    applyTabColours();
}

void MasterTabComponent::currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName)
{
    editor.setPartControlsVisible (newCurrentTabIndex == CorvaneEditor::patchEditorPageIndex);
    editor.pageShown (newCurrentTabName);
}
} // namespace lumo
