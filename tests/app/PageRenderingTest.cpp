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

/** Every control the page shows lies whole inside it. */
void expectVisibleChildrenInside (const juce::Component& page, const juce::String& name)
{
    for (auto* child : page.getChildren())
        if (child->isVisible())
        {
            EXPECT_TRUE (page.getLocalBounds().contains (child->getBounds()))
                << name << ": " << child->getBounds().toString() << " outside " << page.getLocalBounds().toString();
        }
}

/** The main component in a window of the given size, with these ports on the system. */
struct Program
{
    Program (int width, int height, juce::StringArray inputs = {}, juce::StringArray outputs = {})
        : manager (std::make_unique<FakeMidiPorts> (inputs, outputs))
    {
        editor.setSize (width, height);
        drainMessageQueue();
    }

    RecordingNotifier notifier;
    ScriptedInteraction interaction;
    MidiManager manager;
    CorvaneEditor editor { manager, notifier, interaction };
};
} // namespace

TEST (PageRendering, EveryPageAndEditorPagePaintsAtTheOpeningSize)
{
    Program program (1280, 900, { "Lumo In" }, { "Lumo Out" });
    auto& editor = program.editor;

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
        expectVisibleChildrenInside (*page, host->getTabNames()[t]);
        expectRenders (*page, host->getTabNames()[t]);
    }
}

TEST (PageRendering, InTheSmallestWindowPagesKeepTheirSizeAndScroll)
{
    Program program (496, 640);
    auto& tabs = program.editor.getTabHost();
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
        expectVisibleChildrenInside (page, tabs.getTabNames()[t]);

        // Scrolled to the far corner, the last controls come into view.
        viewport->setViewPosition (page.getWidth(), page.getHeight());
        EXPECT_EQ (viewport->getViewArea().getBottomRight(), page.getLocalBounds().getBottomRight());
    }
}

TEST (PageRendering, PagesAtTheirMinimumSizeShowEveryControlWhole)
{
    // Each page at exactly its minimum size, as a small window shows it once scrolled.
    Program program (1280, 900);
    auto& tabs = program.editor.getTabHost();
    for (int t = 0; t < tabs.getNumTabs(); ++t)
    {
        auto* viewport = dynamic_cast<PageViewport*> (tabs.getTabContentComponent (t));
        ASSERT_NE (viewport, nullptr);
        auto& page = viewport->getPage();
        page.setSize (viewport->getMinimumSize().x, viewport->getMinimumSize().y);
        expectVisibleChildrenInside (page, tabs.getTabNames()[t]);
        saveScreenshot (renderComponent (page), "minimum-" + fileNameOf (tabs.getTabNames()[t]));
    }
}
