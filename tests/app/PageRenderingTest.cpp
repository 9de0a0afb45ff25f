// Every page of the program, as the window shows it at its opening size: each page of the page
// host, and each synthesis editor page inside the patch page, must paint, fit, and not throw.

#include "app/CorvaneEditor.h"
#include "app/MasterTabComponent.h"
#include "app/PageViewport.h"
#include "support/Fakes.h"
#include "support/MessagePump.h"
#include "support/ScriptedInteraction.h"
#include "support/Snapshot.h"
#include "views/PatchEditorPage.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
juce::String fileNameOf (const juce::String& caption)
{
    return caption.toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789 ").trim().replaceCharacter (' ', '-');
}

void expectRenders (juce::Component& page, const juce::String& name)
{
    juce::Image image;
    EXPECT_NO_THROW (image = renderComponent (page)) << name;
    EXPECT_TRUE (showsMoreThanOneColour (image)) << name << " paints nothing";
    saveScreenshot (image, "page-" + fileNameOf (name));
}
} // namespace

TEST (PageRendering, EveryPageAndEditorPagePaintsAtTheOpeningSize)
{
    RecordingNotifier notifier;
    ScriptedInteraction interaction;
    MidiManager manager (std::make_unique<FakeMidiPorts> (juce::StringArray { "Lumo In" }, juce::StringArray { "Lumo Out" }));
    CorvaneEditor editor (manager, notifier, interaction);
    editor.setSize (1280, 900);
    drainMessageQueue();

    auto& tabs = editor.getTabHost();
    for (int t = 0; t < tabs.getNumTabs(); ++t)
    {
        tabs.setCurrentTabIndex (t);
        auto* viewport = dynamic_cast<PageViewport*> (tabs.getTabContentComponent (t));
        ASSERT_NE (viewport, nullptr);
        EXPECT_TRUE (viewport->isVisible());
        // At the opening size every page shows whole: nothing to scroll.
        EXPECT_FALSE (viewport->getHorizontalScrollBar().isVisible() || viewport->getVerticalScrollBar().isVisible()) << tabs.getTabNames()[t];
        expectRenders (viewport->getPage(), tabs.getTabNames()[t]);
    }

    tabs.setCurrentTabIndex (CorvaneEditor::patchEditorPageIndex);
    auto& patchPage = editor.getPatchEditorPage();
    auto* host = dynamic_cast<juce::TabbedComponent*> (patchPage.getEditorHost());
    ASSERT_NE (host, nullptr);
    EXPECT_EQ (host->getBounds().getPosition(), juce::Point<int> (470, 274));
    EXPECT_TRUE (patchPage.getLocalBounds().contains (host->getBounds()));
    for (int t = 0; t < host->getNumTabs(); ++t)
    {
        host->setCurrentTabIndex (t);
        auto* page = host->getTabContentComponent (t);
        ASSERT_NE (page, nullptr);
        // Each editor page's controls lie inside the room the host gives it.
        for (auto* child : page->getChildren())
            if (child->isVisible())
            {
                EXPECT_TRUE (page->getLocalBounds().contains (child->getBounds()))
                    << host->getTabNames()[t] << ": " << child->getBounds().toString() << " outside " << page->getLocalBounds().toString();
            }
        expectRenders (*page, host->getTabNames()[t]);
    }
}

TEST (PageRendering, InTheSmallestWindowPagesKeepTheirSizeAndScroll)
{
    RecordingNotifier notifier;
    ScriptedInteraction interaction;
    MidiManager manager (std::make_unique<FakeMidiPorts> (juce::StringArray {}, juce::StringArray {}));
    CorvaneEditor editor (manager, notifier, interaction);
    editor.setSize (496, 640);
    drainMessageQueue();

    auto& tabs = editor.getTabHost();
    for (int t = 0; t < tabs.getNumTabs(); ++t)
    {
        tabs.setCurrentTabIndex (t);
        auto* viewport = dynamic_cast<PageViewport*> (tabs.getTabContentComponent (t));
        ASSERT_NE (viewport, nullptr);
        auto& page = viewport->getPage();
        EXPECT_GE (page.getWidth(), viewport->getMinimumSize().x);
        EXPECT_GE (page.getHeight(), viewport->getMinimumSize().y);
        // Scroll bars where the window is short of the page's size, and only there.
        EXPECT_TRUE (viewport->getHorizontalScrollBar().isVisible()) << tabs.getTabNames()[t];
        EXPECT_EQ (viewport->getVerticalScrollBar().isVisible(), viewport->getHeight() - viewport->getScrollBarThickness() < viewport->getMinimumSize().y)
            << tabs.getTabNames()[t];

        // The page at its smallest still holds every control whole.
        for (auto* child : page.getChildren())
            if (child->isVisible())
            {
                EXPECT_TRUE (page.getLocalBounds().contains (child->getBounds())) << tabs.getTabNames()[t] << ": " << child->getBounds().toString();
            }

        // Scrolled to the far corner, the last controls come into view.
        viewport->setViewPosition (page.getWidth(), page.getHeight());
        EXPECT_EQ (viewport->getViewArea().getBottomRight(), page.getLocalBounds().getBottomRight());
    }
}

TEST (PageRendering, PagesAtTheirMinimumSizeShowEveryControlWhole)
{
    // Each page at exactly its minimum size, as a small window shows it once scrolled.
    RecordingNotifier notifier;
    ScriptedInteraction interaction;
    MidiManager manager (std::make_unique<FakeMidiPorts> (juce::StringArray {}, juce::StringArray {}));
    CorvaneEditor editor (manager, notifier, interaction);
    editor.setSize (1280, 900);
    auto& tabs = editor.getTabHost();
    for (int t = 0; t < tabs.getNumTabs(); ++t)
    {
        auto* viewport = dynamic_cast<PageViewport*> (tabs.getTabContentComponent (t));
        ASSERT_NE (viewport, nullptr);
        auto& page = viewport->getPage();
        page.setSize (viewport->getMinimumSize().x, viewport->getMinimumSize().y);
        for (auto* child : page.getChildren())
            if (child->isVisible())
            {
                EXPECT_TRUE (page.getLocalBounds().contains (child->getBounds())) << tabs.getTabNames()[t] << ": " << child->getBounds().toString();
            }
        saveScreenshot (renderComponent (page), "minimum-" + fileNameOf (tabs.getTabNames()[t]));
    }
}
