// The program's start-up builds the oscillator page (the first tab of the patch page) and shows
// the edit buffer in it, but leaves the wave scope sheet undecoded until the page is on screen.

#include "app/CorvaneEditor.h"
#include "catalogue/NameTables.h"
#include "store/PatchRecord.h"
#include "views/OscillatorGroupEditorPage.h"
#include "views/PatchEditorPage.h"
#include "support/Fakes.h"
#include "support/MessagePump.h"
#include "support/ScriptedInteraction.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

TEST (WaveSheetStartUp, StartUpLeavesTheSheetUndecodedUntilThePageIsOnScreen)
{
    RecordingNotifier notifier;
    ScriptedInteraction interaction;
    MidiManager manager (std::make_unique<FakeMidiPorts> (juce::StringArray { "Lumo In" }, juce::StringArray { "Lumo Out" }));
    CorvaneEditor editor (manager, notifier, interaction);
    drainMessageQueue();

    auto* host = dynamic_cast<juce::TabbedComponent*> (editor.getPatchEditorPage().getEditorHost());
    ASSERT_NE (host, nullptr);
    EXPECT_EQ (host->getTabNames()[0], "Oscillators");
    auto* page = dynamic_cast<OscillatorGroupEditorPage*> (host->getTabContentComponent (0));
    ASSERT_NE (page, nullptr);

    // A patch from the synthesizer refreshes every view; still nothing is decoded.
    auto patch = makeDefaultPatch();
    patch.bytes[28] = 46;
    patch.bytes[29] = 100;
    editor.getSoundStore().receivePatchReply (patch.parameters(), patch.checksum(), 0x7F, 0x00);
    drainMessageQueue();
    EXPECT_EQ (page->getScope (0).getWave(), WavetableStart()[46] + 100);
    EXPECT_FALSE (page->getWaveSheet().isDecoded());

    // The window opens: the scopes paint, then the sheet is decoded and the waves show.
    editor.setSize (1280, 860);
    editor.addToDesktop (0);
    editor.setVisible (true);
    EXPECT_TRUE (pumpUntil ([&] { return page->getScope (0).getPaintedWave() == WavetableStart()[46] + 100; }));
    EXPECT_TRUE (page->getWaveSheet().isDecoded());
    editor.removeFromDesktop();
}
