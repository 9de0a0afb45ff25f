#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumo
{
class CorvaneEditor;
class MidiManager;

/** The page host below the selectors; its tabs take the window's background colour. A drag
    of sounds or bank rows that comes over a tab opens its page, so that they can be dragged
    from the library to an editor bank and back. */
class MasterTabComponent final : public juce::TabbedComponent, public juce::ChangeListener
{
public:
    MasterTabComponent (CorvaneEditor& editor, MidiManager& midiManager);

    /** Gives every tab the background colour of the nearest look-and-feel. */
    void applyTabColours();

    void lookAndFeelChanged() override;
    juce::TabBarButton* createTabButton (const juce::String& tabName, int tabIndex) override;
    void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

private:
    CorvaneEditor& editor;
    MidiManager& midiManager;
};
} // namespace lumo
