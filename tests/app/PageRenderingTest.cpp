// Every page of the program, as the window shows it at its opening size: each page of the page
// host, and each synthesis editor page inside the patch page, must paint, fit, and not throw.

#include "app/CorvaneEditor.h"
#include "app/MasterTabComponent.h"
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
        auto* page = tabs.getTabContentComponent (t);
        ASSERT_NE (page, nullptr);
        EXPECT_TRUE (page->isVisible());
        expectRenders (*page, tabs.getTabNames()[t]);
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
