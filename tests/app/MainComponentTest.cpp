/*
 * Tests the main editor component through EditorRig over fake MIDI ports. It covers how ports
 * named like Lumo are picked at start, how the input, output, thru, device and part selectors
 * drive the MidiManager, and which frames reach the output. It also checks how the top bar lays
 * out at several widths, and that the editor registers its stores and pages with the manager and
 * withdraws them when destroyed. Each test builds a fresh rig, drives controls with synchronous
 * notifications, and reads sent messages under the shared lock.
 */
#include "app/CorvaneEditor.h"
#include "app/MasterTabComponent.h"
#include "app/PageViewport.h"
#include "firmware/FirmwareUpdatePage.h"
#include "views/ExplorePage.h"
#include "views/LibraryPage.h"
#include "views/MultiEditorPage.h"
#include "views/PatchEditorPage.h"
#include "midi/SysexFrame.h"
#include "support/Fakes.h"
#include "support/Snapshot.h"
#include "support/MessagePump.h"
#include "support/ScriptedInteraction.h"
#include "app/EditorRig.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
using EditorFixture = EditorRig;
} // namespace

TEST (MainComponent, SelectsLumoPortsAutomatically)
{
    // Only "Lumo MIDI In" is chosen among three inputs; its id is 3 because id 1 is "No Device"
    // and the ports follow in list order.
    EditorFixture f ({ "Thru Box", "Lumo MIDI In", "Lumo MIDI 2" }, { "Synth X", "Lumo MIDI Out" });

    EXPECT_EQ (f.editor->getMidiInputSelector().getText(), "Lumo MIDI In");
    EXPECT_EQ (f.editor->getMidiInputSelector().getSelectedId(), 3);
    EXPECT_EQ (f.editor->getMidiOutputSelector().getText(), "Lumo MIDI Out");
    EXPECT_EQ (f.manager->getMainInputName(), "Lumo MIDI In");
    EXPECT_TRUE (f.manager->hasOutput());
    EXPECT_TRUE (f.shared->opened.contains ("Lumo MIDI In"));
    // With Lumo ports found, the device number reads 17 in the box, the editor and the manager
    // alike.
    EXPECT_EQ (f.editor->getDeviceIdSelector().getText(), "17");
    EXPECT_EQ (f.editor->getDeviceNumber(), 17);
    EXPECT_EQ (f.manager->DeviceId, 17);
}

TEST (MainComponent, WithoutLumoPortsEverySelectorShowsNoDevice)
{
    // "lumo lower case" is not chosen, so the name match here depends on letter case.
    EditorFixture f ({ "Keyboard", "lumo lower case" }, { "Synth X" });

    // All three alike on a first start: none is left as an empty box.
    for (auto* selector : { &f.editor->getMidiInputSelector(), &f.editor->getMidiOutputSelector(), &f.editor->getThruInputSelector() })
    {
        EXPECT_EQ (selector->getText(), "No Device");
        EXPECT_EQ (selector->getSelectedId(), 1);
    }
    EXPECT_EQ (f.manager->getMainInputName(), "");
    EXPECT_FALSE (f.manager->hasOutput());
    saveScreenshot (renderComponent (*f.editor), "first-start-port-selectors");
}

TEST (MainComponent, NoDevicesLeavesOnlyNoDeviceEntries)
{
    EditorFixture f ({}, {});
    EXPECT_EQ (f.editor->getMidiInputSelector().getNumItems(), 1);
    EXPECT_EQ (f.editor->getMidiOutputSelector().getNumItems(), 1);
    EXPECT_EQ (f.editor->getMidiInputSelector().getText(), "No Device");
}

TEST (MainComponent, ChoosingNoDeviceClosesTheOutputAndSendsNothing)
{
    EditorFixture f ({ "Lumo In" }, { "Lumo Out" });
    ASSERT_TRUE (f.manager->hasOutput());

    // Id 1 is "No Device"; the synchronous notification closes the output before the checks run.
    f.editor->getMidiOutputSelector().setSelectedId (1, juce::sendNotificationSync);
    EXPECT_FALSE (f.manager->hasOutput());
    EXPECT_EQ (f.shared->openOutputs, 0);

    // A request made afterwards goes nowhere, and the missing output raises no report.
    MessageCatalogue (*f.manager, *f.editor).sendSystemInfoRequest();
    EXPECT_EQ (f.sentCount(), 0u);
    EXPECT_TRUE (f.notifier.reports.empty());
}

TEST (MainComponent, AnOutputAnotherProgramHoldsIsSaidAndShownAsNotOpen)
{
    // Chosen at start because of its name, and chosen again by the user: each time the box says
    // why nothing will reach Lumo, and the selector does not pretend.
    auto fake = std::make_unique<FakeMidiPorts> (juce::StringArray { "Lumo In" }, juce::StringArray { "Synth X", "Lumo MIDI Out" });
    // The fake refuses to open this port, as if another program held it.
    fake->busyOutputs.add ("Lumo MIDI Out");
    auto shared = fake->shared;
    MidiManager manager (std::move (fake));
    RecordingNotifier notifier;
    ScriptedInteraction interaction;
    CorvaneEditor editor (manager, notifier, interaction);
    drainMessageQueue();

    EXPECT_FALSE (manager.hasOutput());
    EXPECT_EQ (editor.getMidiOutputSelector().getText(), "No Device");
    ASSERT_EQ (notifier.reports.size(), 1u);
    EXPECT_EQ (notifier.reports[0].kind, UserNotifier::Kind::warning);
    EXPECT_EQ (notifier.reports[0].title, "MIDI to Lumo");
    EXPECT_TRUE (notifier.reports[0].message.startsWith ("\"Lumo MIDI Out\" could not be opened: another program is using it.")) << notifier.reports[0].message;

    // Index 2 is "Lumo MIDI Out" (0 is No Device, 1 is Synth X); choosing it again gives a second
    // warning and the box falls back to No Device.
    editor.getMidiOutputSelector().setSelectedItemIndex (2, juce::sendNotificationSync);
    EXPECT_EQ (notifier.reports.size(), 2u);
    EXPECT_EQ (editor.getMidiOutputSelector().getText(), "No Device");

    // A port that opens says nothing and shows itself.
    editor.getMidiOutputSelector().setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_TRUE (manager.hasOutput());
    EXPECT_EQ (editor.getMidiOutputSelector().getText(), "Synth X");
    EXPECT_EQ (notifier.reports.size(), 2u);
}

TEST (MainComponent, DeviceNumberGoesIntoFramesAndIntoTheIncomingCheck)
{
    EditorFixture f ({ "Lumo In" }, { "Lumo Out" });

    for (int device : { 5, 0, 31 })
    {
        // Ids are one above the device numbers: id 6 is device 5, id 1 device 0, id 32 device 31.
        f.editor->getDeviceIdSelector().setSelectedId (device + 1, juce::sendNotificationSync);
        EXPECT_EQ (f.editor->getDeviceNumber(), device);
        EXPECT_EQ (f.manager->DeviceId, device);

        MessageCatalogue (*f.manager, *f.editor).sendSystemInfoRequest();
        const juce::ScopedLock sl (f.shared->lock);
        ASSERT_FALSE (f.shared->sent.empty());
        // Byte 3 of each frame is the device number, as 0x11 (17) in the default frames further
        // down.
        EXPECT_EQ (f.shared->sent.back().getRawData()[3], device);
    }

    EXPECT_EQ (f.editor->getDeviceIdSelector().getNumItems(), 32);
    EXPECT_EQ (f.editor->getDeviceIdSelector().getItemText (0), "0");
    EXPECT_EQ (f.editor->getDeviceIdSelector().getItemText (31), "31");
}

TEST (MainComponent, PartSelectorOffersEightPartsStartingAtTheFirst)
{
    EditorFixture f ({}, {});
    auto& parts = f.editor->getPartSelector();
    ASSERT_EQ (parts.getNumItems(), 8);
    EXPECT_EQ (parts.getItemText (0), "Part 1");
    EXPECT_EQ (parts.getItemText (7), "Part 8");
    EXPECT_EQ (f.editor->getPartNumber(), 0);

    // Id 8 is the eighth part, numbered 7 from zero.
    parts.setSelectedId (8, juce::dontSendNotification);
    EXPECT_EQ (f.editor->getPartNumber(), 7);
    EXPECT_FALSE (f.editor->isParameterSyncOn());
}

TEST (MainComponent, MainAndThruSelectorsNeverOfferTheSameDevice)
{
    EditorFixture f ({ "Lumo In", "Other" }, { "Lumo Out" });
    auto& main = f.editor->getMidiInputSelector();
    auto& thru = f.editor->getThruInputSelector();

    // The thru selector lists the same inputs; the automatic choice of "Lumo In" as main input
    // already took that entry out of it.
    ASSERT_EQ (thru.getNumItems(), 3);
    EXPECT_EQ (thru.getText(), "No Device");
    EXPECT_FALSE (thru.isItemEnabled (2));

    main.setSelectedId (3, juce::sendNotificationSync); // "Other"
    EXPECT_FALSE (thru.isItemEnabled (3));
    EXPECT_TRUE (thru.isItemEnabled (2));

    // The rule works both ways: thru taking Lumo In disables it in the main box, and the manager
    // takes thru from it.
    thru.setSelectedId (2, juce::sendNotificationSync); // "Lumo In"
    EXPECT_FALSE (main.isItemEnabled (2));
    EXPECT_EQ (f.manager->getThruInputName(), "Lumo In");
}

TEST (MainComponent, ThruInputForwardsToTheOutput)
{
    EditorFixture f ({ "Lumo In", "Keyboard" }, { "Lumo Out" });
    // Id 3 is "Keyboard", and inject (1, ...) plays into that same input, index 1 of the list.
    f.editor->getThruInputSelector().setSelectedId (3, juce::sendNotificationSync);
    f.ports->inject (1, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    drainMessageQueue();

    const juce::ScopedLock sl (f.shared->lock);
    // Exactly one message went out, the note forwarded to the Lumo output.
    ASSERT_EQ (f.shared->sent.size(), 1u);
    EXPECT_TRUE (f.shared->sent.back().isNoteOn());
}

TEST (MainComponent, TopBarControlsSitBesideTheTabsAndShowOnThePatchPageOnly)
{
    EditorFixture f ({ "Lumo In" }, { "Lumo Out" });
    f.editor->setSize (1280, 900);
    auto& tabs = f.editor->getTabHost();

    ASSERT_EQ (tabs.getCurrentTabIndex(), CorvaneEditor::patchEditorPageIndex);
    for (juce::Component* c : std::initializer_list<juce::Component*> { &f.editor->getPartSelector(), &f.editor->getPartLabel(),
                                                                        &f.editor->getParameterSyncToggle(), &f.editor->getToggleLabel() })
        EXPECT_TRUE (c->isVisible());
    EXPECT_EQ (f.editor->getPartLabel().getText(), "Part");
    EXPECT_EQ (f.editor->getToggleLabel().getText(), "Parameter Sync");
    EXPECT_EQ (f.editor->getThruLabel().getText(), "MIDI Thru In");

    // Nothing of the top bar covers a tab, and everything stays inside the window.
    auto& bar = tabs.getTabbedButtonBar();
    for (int t = 0; t < tabs.getNumTabs(); ++t)
    {
        // Button bounds are relative to the bar, and the bar's to the tab host, so both offsets
        // bring them into editor coordinates.
        auto tab = bar.getTabButton (t)->getBounds() + bar.getPosition() + tabs.getPosition();
        for (auto* child : f.editor->getChildren())
        {
            if (child != &tabs && child->isVisible())
            {
                EXPECT_FALSE (child->getBounds().intersects (tab)) << child->getName() << " covers tab " << t;
            }
        }
    }
    // Every child, visible or not, must lie within the editor.
    for (auto* child : f.editor->getChildren())
        EXPECT_TRUE (f.editor->getLocalBounds().contains (child->getBounds()));

    tabs.setCurrentTabIndex (CorvaneEditor::multiEditorPageIndex);
    EXPECT_FALSE (f.editor->getPartSelector().isVisible());
    // The firmware page hides the part selector and the sync toggle, while the thru selector still
    // shows there.
    tabs.setCurrentTabIndex (CorvaneEditor::firmwarePageIndex);
    EXPECT_FALSE (f.editor->getPartSelector().isVisible());
    EXPECT_FALSE (f.editor->getParameterSyncToggle().isVisible());
    EXPECT_TRUE (f.editor->getThruInputSelector().isVisible());
    tabs.setCurrentTabIndex (CorvaneEditor::patchEditorPageIndex);
    EXPECT_TRUE (f.editor->getPartSelector().isVisible());
}

TEST (MainComponent, ParameterSyncToggleClickSendsGlobalParameterChange)
{
    EditorFixture f ({ "Lumo In" }, { "Lumo Out" });
    for (bool on : { true, false })
    {
        // Each click flips the toggle, first on then off, and sends one frame.
        f.editor->getParameterSyncToggle().triggerClick();
        drainMessageQueue();
        EXPECT_EQ (f.editor->isParameterSyncOn(), on);
        const juce::ScopedLock sl (f.shared->lock);
        ASSERT_FALSE (f.shared->sent.empty());
        auto& m = f.shared->sent.back();
        // The frame's last data byte, before F7, is 1 for on and 0 for off.
        EXPECT_EQ (Bytes (m.getRawData(), m.getRawData() + m.getRawDataSize()),
                   (Bytes { 0xF0, 0x7D, 0x22, 0x11, 0x12, 0x00, 0x00, 0x16, (Byte) (on ? 1 : 0), 0xF7 }));
    }
}

TEST (MainComponent, AParameterSyncSwitchThatDoesNotGoOutIsSaid)
{
    EditorFixture f ({ "Lumo In" }, { "Lumo Out" });
    {
        const juce::ScopedLock sl (f.shared->lock);
        // Makes the fake fail sends from the next one on, counted from what was sent so far.
        f.shared->failSendsFrom = (int) f.shared->sent.size();
    }
    // Clears earlier reports so only the failed switch's report is counted.
    f.notifier.reports.clear();
    f.editor->getParameterSyncToggle().triggerClick();
    drainMessageQueue();

    ASSERT_EQ (f.notifier.reports.size(), 1u);
    EXPECT_EQ (f.notifier.reports[0].title, "Send to Lumo");
    EXPECT_TRUE (f.notifier.reports[0].message.startsWith ("Parameter Sync could not be switched on on Lumo: ")) << f.notifier.reports[0].message;
}

TEST (MainComponent, LayoutOfTheSelectorsAndThePageHost)
{
    EditorFixture f ({}, {});
    EXPECT_EQ (f.editor->getBounds(), juce::Rectangle<int> (0, 0, 1024, 600));

    // Wide enough for the selectors' row: each at its place, the page host at y 46.
    f.editor->setSize (1280, 900);
    // The host keeps a 4-pixel margin at the sides and bottom: 1280 - 2 × 4 = 1272 wide, 900 - 46
    // - 4 = 850 high.
    EXPECT_EQ (f.editor->getTabHost().getBounds(), juce::Rectangle<int> (4, 46, 1272, 850));
    EXPECT_EQ (f.editor->getMidiInputSelector().getBounds(), juce::Rectangle<int> (274, 12, 240, 24));
    EXPECT_EQ (f.editor->getMidiOutputSelector().getBounds(), juce::Rectangle<int> (634, 12, 240, 24));
    EXPECT_EQ (f.editor->getDeviceIdSelector().getBounds(), juce::Rectangle<int> (634, 44, 120, 24));
    EXPECT_EQ (f.editor->getThruInputSelector().getBounds(), juce::Rectangle<int> (1024, 12, 240, 24));
    EXPECT_EQ (f.editor->getMidiInputSelector().getTooltip(),
               "MIDI Device used for MIDI Input from Lumo.\nRequired if you want to retrieve Banks from synth.");

    f.editor->setSize (4, 4);
    // At 4 × 4 the margins leave no room, and the host becomes zero-sized rather than negative.
    EXPECT_EQ (f.editor->getTabHost().getWidth(), 0);
    EXPECT_EQ (f.editor->getTabHost().getHeight(), 0);
}

TEST (MainComponent, InNarrowWindowsTheSelectorsFlowIntoRowsAboveThePages)
{
    EditorFixture f ({ "Lumo In" }, { "Lumo Out" });
    for (int width : { 496, 700, 1024, 1271 })
    {
        f.editor->setSize (width, 640);
        auto& tabs = f.editor->getTabHost();
        std::vector<juce::Component*> bar { &f.editor->getMidiInputSelector(), &f.editor->getMidiOutputSelector(),
                                            &f.editor->getThruInputSelector(),  &f.editor->getDeviceIdSelector(),
                                            &f.editor->getPartSelector(),       &f.editor->getParameterSyncToggle(),
                                            &f.editor->getInputLabel(),         &f.editor->getOutputLabel(),
                                            &f.editor->getThruLabel(),          &f.editor->getDeviceLabel(),
                                            &f.editor->getPartLabel(),          &f.editor->getToggleLabel() };
        for (size_t i = 0; i < bar.size(); ++i)
        {
            // Whole, inside the window, above the page host, and clear of each other.
            EXPECT_TRUE (f.editor->getLocalBounds().contains (bar[i]->getBounds())) << width << ": " << i << " " << bar[i]->getBounds().toString();
            EXPECT_LE (bar[i]->getBottom(), tabs.getY()) << width << ": " << i;
            for (size_t j = i + 1; j < bar.size(); ++j)
                EXPECT_FALSE (bar[i]->getBounds().intersects (bar[j]->getBounds())) << width << ": " << i << " and " << j;
        }
        // The selectors may narrow, but never below 60 pixels at these widths.
        EXPECT_GE (f.editor->getMidiInputSelector().getWidth(), 60);
        // The bottom margin stays 4 at every width: 640 - 4 = 636.
        EXPECT_EQ (tabs.getBottom(), 640 - 4);
    }
}

TEST (MainComponent, ParameterSyncToggleSendsGlobalParameterChange)
{
    EditorFixture f ({ "Lumo In" }, { "Lumo Out" });
    f.editor->getParameterSyncToggle().addListener (f.editor.get());
    f.editor->getParameterSyncToggle().setToggleState (true, juce::sendNotificationSync);
    // The toggle is set on before the handler is called directly, so the frame must carry 0x01 as
    // its state byte.
    f.editor->buttonClicked (&f.editor->getParameterSyncToggle());

    const juce::ScopedLock sl (f.shared->lock);
    ASSERT_FALSE (f.shared->sent.empty());
    auto& m = f.shared->sent.back();
    EXPECT_EQ (Bytes (m.getRawData(), m.getRawData() + m.getRawDataSize()),
               (Bytes { 0xF0, 0x7D, 0x22, 0x11, 0x12, 0x00, 0x00, 0x16, 0x01, 0xF7 }));
}

TEST (MainComponent, CreatesAndRegistersBothStores)
{
    EditorFixture f ({}, {});
    EXPECT_EQ (f.manager->getMultiStore(), &f.editor->getMultiStore());
    EXPECT_EQ (f.manager->getSoundStore(), &f.editor->getSoundStore());
    // A multi slot with no name read yet is named "Unknown".
    EXPECT_EQ (f.editor->getMultiStore().multiName (127), "Unknown");
    EXPECT_FALSE (f.editor->getSoundStore().isModified());

    f.editor.reset();
    // Destroying the editor clears both store pointers in the manager.
    EXPECT_EQ (f.manager->getMultiStore(), nullptr);
    EXPECT_EQ (f.manager->getSoundStore(), nullptr);
}

TEST (MainComponent, EditsCarryTheSelectedPart)
{
    EditorFixture f ({ "Lumo In" }, { "Lumo Out" });
    // Id 4 selects the fourth part, number 3 from zero.
    f.editor->getPartSelector().setSelectedId (4, juce::dontSendNotification);
    f.editor->getSoundStore().setParameter (5, 1, false);

    const juce::ScopedLock sl (f.shared->lock);
    ASSERT_FALSE (f.shared->sent.empty());
    auto& m = f.shared->sent.back();
    // The part, 3, appears in byte 6 as 0x30; byte 7 is parameter 5 and byte 8 its value 1.
    EXPECT_EQ (Bytes (m.getRawData(), m.getRawData() + m.getRawDataSize()),
               (Bytes { 0xF0, 0x7D, 0x22, 0x11, 0x10, 0x00, 0x30, 0x05, 0x01, 0xF7 }));
}

TEST (MainComponent, HostsThePagesWhichRegisterThemselves)
{
    EditorFixture f ({}, {});
    auto& tabs = f.editor->getTabHost();
    ASSERT_EQ (tabs.getNumTabs(), 5);
    EXPECT_EQ (tabs.getTabNames(), juce::StringArray ({ "Patch Editor", "Explore", "Multi Editor", "Library", "Firmware Upgrade" }));
    // Each tab's background is the window background colour from the look and feel.
    for (int t = 0; t < tabs.getNumTabs(); ++t)
        EXPECT_EQ (tabs.getTabBackgroundColour (t), tabs.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));

    // Each tab holds its page in a viewport.
    auto pageIn = [&] (int tab) -> juce::Component* {
        auto* viewport = dynamic_cast<PageViewport*> (tabs.getTabContentComponent (tab));
        return viewport != nullptr ? &viewport->getPage() : nullptr;
    };
    EXPECT_EQ (pageIn (CorvaneEditor::patchEditorPageIndex), &f.editor->getPatchEditorPage());
    EXPECT_EQ (pageIn (CorvaneEditor::explorePageIndex), &f.editor->getExplorePage());
    EXPECT_EQ (pageIn (CorvaneEditor::multiEditorPageIndex), &f.editor->getMultiEditorPage());
    EXPECT_EQ (pageIn (CorvaneEditor::firmwarePageIndex), &f.editor->getFirmwarePage());
    EXPECT_EQ (pageIn (CorvaneEditor::libraryPageIndex), &f.editor->getLibraryPage());
    EXPECT_EQ (f.manager->getFirmwarePage(), &f.editor->getFirmwarePage());
    EXPECT_EQ (f.editor->getSoundStore().getView (PatchViewSlot::patchEditorPage), &f.editor->getPatchEditorPage());
    EXPECT_TRUE (f.editor->getMultiStore().hasView());

    f.editor.reset();
    // Destroying the editor also clears the manager's firmware page pointer.
    EXPECT_EQ (f.manager->getFirmwarePage(), nullptr);
}
