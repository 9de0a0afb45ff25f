// The envelope, LFO and modulation matrix pages in the editor host: their tabs, and what they
// paint with a patch that fills their controls with long texts (saved as screenshots when
// LUMO_SCREENSHOT_DIR is set).

#include "PageDriving.h"

#include "support/Snapshot.h"
#include "views/EgEditorPage.h"
#include "views/LfoEditorPage.h"
#include "views/ModMatEditorPages.h"
#include "views/SynthesisEditorHost.h"

using namespace lumo;
using namespace lumo::test;

namespace
{
// The host's size inside the patch page when the window opens at 1280 x 900.
constexpr int hostWidth = 792, hostHeight = 538;

/** A patch that shows the pages' longest texts and most of their states. */
void loadBusyPatch (SoundStore& store)
{
    const std::pair<int, int> bytes[] = {
        // Envelopes: long and short times, slopes both ways, one switch on.
        { 70, 127 }, { 71, 40 }, { 72, 100 }, { 73, 90 }, { 147, 0 },
        { 75, 3 }, { 76, 70 }, { 77, 0 }, { 78, 8 }, { 148, 127 }, { 79, 1 },
        { 80, 64 }, { 81, 64 }, { 82, 64 }, { 83, 64 }, { 149, 64 }, { 84, 0 },
        // LFOs: shapes of the numbered families, rates, delay and decay, modes and clocks.
        { 90, 27 }, { 91, 3 }, { 92, 127 }, { 93, 127 }, { 94, 16 }, { 95, 0 }, { 102, 100 }, { 103, 12 },
        { 96, 3 }, { 97, 4 }, { 98, 1 }, { 99, 3 }, { 100, 0 }, { 101, 12 },
        // Matrix: the longest source and destination names, amounts at both ends.
        { 105, 28 }, { 106, 73 }, { 107, 127 }, { 108, 28 }, { 109, 0 }, { 110, 60 }, { 111, 80 },
        { 112, 12 }, { 113, 11 }, { 114, 20 },
        { 119, 2 }, { 120, 62 }, { 121, 100 }, { 122, 81 }, { 123, 64 },
        { 126, 26 }, { 127, 41 }, { 128, 1 }, { 129, 29 }, { 130, 126 }, { 131, 35 }, { 132, 64 },
        { 140, 34 }, { 141, 82 }, { 142, 40 }, { 143, 69 }, { 144, 90 }, { 145, 21 }, { 146, 33 },
    };
    for (auto [index, value] : bytes)
        store.setParameter (index, (Byte) value, true);
    store.refreshViews();
}

int tabIndexOf (juce::TabbedComponent& host, const juce::String& caption)
{
    return host.getTabNames().indexOf (caption);
}
} // namespace

TEST (ModulationPagesInTheHost, TabsStandInTheirPlacesAndHoldTheirPages)
{
    EditingRig rig;
    SynthesisEditorHost host (rig.edits);
    const int envelopes = tabIndexOf (host, "Envelopes");
    ASSERT_GE (envelopes, 0);
    EXPECT_EQ (tabIndexOf (host, "LFOs"), envelopes + 1);
    EXPECT_EQ (tabIndexOf (host, "ModMat 1-3"), envelopes + 2);
    EXPECT_EQ (tabIndexOf (host, "ModMat 4-6"), envelopes + 3);

    EXPECT_NE (dynamic_cast<EgEditorPage*> (host.getTabContentComponent (envelopes)), nullptr);
    EXPECT_NE (dynamic_cast<LfoEditorPage*> (host.getTabContentComponent (envelopes + 1)), nullptr);
    EXPECT_NE (dynamic_cast<ModMat123EditorPage*> (host.getTabContentComponent (envelopes + 2)), nullptr);
    EXPECT_NE (dynamic_cast<ModMat456EditorPage*> (host.getTabContentComponent (envelopes + 3)), nullptr);

    // Each occupies its view slot.
    EXPECT_EQ (rig.store.getView (PatchViewSlot::egEditorPage), dynamic_cast<PatchView*> (host.getTabContentComponent (envelopes)));
    EXPECT_EQ (rig.store.getView (PatchViewSlot::modMat456EditorPage), dynamic_cast<PatchView*> (host.getTabContentComponent (envelopes + 3)));
}

TEST (ModulationPagesInTheHost, EachPagePaintsItsControlsAtTheOpeningSize)
{
    EditingRig rig;
    SynthesisEditorHost host (rig.edits);
    host.setSize (hostWidth, hostHeight);
    loadBusyPatch (rig.store);

    const std::pair<const char*, const char*> pages[] = {
        { "Envelopes", "envelope-page" },
        { "LFOs", "lfo-page" },
        { "ModMat 1-3", "modmat-1-3-page" },
        { "ModMat 4-6", "modmat-4-6-page" },
    };
    for (auto [caption, file] : pages)
    {
        SCOPED_TRACE (caption);
        host.setCurrentTabIndex (tabIndexOf (host, caption));
        auto* page = host.getCurrentContentComponent();
        ASSERT_NE (page, nullptr);

        // Every control of the page lies inside the room the host gives it.
        EXPECT_GE (page->getWidth(), 780);
        EXPECT_GE (page->getHeight(), 480);
        for (auto* child : page->getChildren())
        {
            if (child->isVisible())
            {
                EXPECT_TRUE (page->getLocalBounds().contains (child->getBounds())) << child->getBounds().toString();
            }
        }

        const auto image = renderComponent (host);
        EXPECT_TRUE (showsMoreThanOneColour (renderComponent (*page)));
        saveScreenshot (image, file);
    }
}
