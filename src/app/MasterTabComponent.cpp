/*
 * Builds the page host's tabs. Each tab button is a drag target that switches to its own page when
 * sounds or bank rows are dragged over it. Tab backgrounds follow the look-and-feel's window
 * background whenever it changes. Switching pages tells the editor which page is shown and whether
 * the part controls should be visible.
 */
#include "app/MasterTabComponent.h"

#include "app/CorvaneEditor.h"
#include "views/LibraryDrag.h"
#include "views/PatchBankList.h"

namespace lumo
{
MasterTabComponent::MasterTabComponent (CorvaneEditor& e, MidiManager& m)
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop), editor (e), midiManager (m)
{
    juce::ignoreUnused (midiManager);
}

namespace
{
    /** A tab that opens its page when a drag of sounds or bank rows comes over it. */
    class PageTabButton final : public juce::TabBarButton, public juce::DragAndDropTarget
    {
    public:
        using juce::TabBarButton::TabBarButton;

        bool isInterestedInDragSource (const SourceDetails& details) override
        {
            // A drag counts when its description carries sounds, or when its source component is a
            // bank table, for which bankOfTable gives a bank of 0 or more.
            return librarydrag::carriesSounds (details.description) || PatchBankList::bankOfTable (details.sourceComponent.get()) >= 0;
        }
        void itemDragEnter (const SourceDetails&) override { getTabbedButtonBar().setCurrentTabIndex (getIndex()); }
        // The tab only opens its page: a drop on the tab itself changes nothing.
        void itemDropped (const SourceDetails&) override {}
    };
} // namespace

juce::TabBarButton* MasterTabComponent::createTabButton (const juce::String& tabName, int tabIndex)
{
    juce::ignoreUnused (tabIndex);
    return new PageTabButton (tabName, getTabbedButtonBar());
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
    // Runs after the base class has handled the change, so the tabs take the colour of the new
    // look-and-feel.
    applyTabColours();
}

void MasterTabComponent::currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName)
{
    // The Explore page sends to the same part as the patch page.
    editor.setPartControlsVisible (newCurrentTabIndex == CorvaneEditor::patchEditorPageIndex
                                   || newCurrentTabIndex == CorvaneEditor::explorePageIndex);
    editor.pageShown (newCurrentTabName);
}
} // namespace lumo
