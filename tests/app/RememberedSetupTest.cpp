// The main component with the user's settings: the setup comes back after a restart, the port
// selectors follow devices that come and go, and Play sounds the patch being edited.

#include "app/CorvaneEditorApplication.h"
#include "app/EditorRig.h"
#include "app/MasterTabComponent.h"
#include "views/LibraryPage.h"
#include "views/MultiEditorPage.h"
#include "views/PatchEditorPage.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
/** A configuration folder of its own, removed afterwards. */
struct ConfigFolder
{
    ConfigFolder() : folder (juce::File::createTempFile ("lumo-config"))
    {
        // createTempFile yields a fresh path in the temporary folder; any file at that path is
        // deleted so a directory can be created there, giving each test a folder of its own.
        folder.deleteFile();
        folder.createDirectory();
    }
    // Removing recursively drops whatever Settings wrote into the folder, so the next run starts
    // from an empty one.
    ~ConfigFolder() { folder.deleteRecursively(); }
    juce::File folder;
};


// A port name with characters outside ASCII, given as UTF-8 bytes, so the test shows a remembered
// name survives saving and loading byte for byte and still matches the system's list exactly.
const juce::String interfaceName = juce::String::fromUTF8 ("UM-ONE \xe2\x80\x94 B\xc3\xbchne 1");
} // namespace

TEST (RememberedSetup, EverythingTheUserChoseComesBackAfterARestart)
{
    ConfigFolder config;
    // Both lists carry the interface third, so selector id 3 lands on it in each: ids count from 1
    // with "No Device" first, e.g. input ids 1 No Device, 2 Keyboard, 3 the interface.
    const juce::StringArray inputs { "Keyboard", interfaceName }, outputs { "Synth X", interfaceName };
    {
        // The first run lives in this block, so its Settings and rig are destroyed before the
        // second run reads the same folder, as on a restart.
        Settings settings (config.folder);
        EditorRig run (inputs, outputs, &settings);
        auto& editor = *run.editor;
        // Nothing says "Lumo": nothing is chosen for the user.
        ASSERT_EQ (editor.getMidiInputSelector().getText(), "No Device");

        editor.getMidiInputSelector().setSelectedId (3, juce::sendNotificationSync);
        editor.getMidiOutputSelector().setSelectedId (3, juce::sendNotificationSync);
        editor.getThruInputSelector().setSelectedId (2, juce::sendNotificationSync);
        // Thru id 2 is Keyboard; device id selector id 6 comes back as device number 5 and part
        // selector id 4 as part number 3, each id being one above the number it stands for.
        editor.getDeviceIdSelector().setSelectedId (6, juce::sendNotificationSync);
        editor.getPartSelector().setSelectedId (4, juce::sendNotificationSync);
        editor.getParameterSyncToggle().triggerClick();
        // Bank selector id 5 is read back below as bank 4, and tab index 6 of the editor host is
        // the page named "EQ, Dist & Delay".
        editor.getPatchEditorPage().getTargetBankSelector().setSelectedId (5, juce::sendNotificationSync);
        dynamic_cast<juce::TabbedComponent*> (editor.getPatchEditorPage().getEditorHost())->setCurrentTabIndex (6);
        editor.getTabHost().setCurrentTabIndex (CorvaneEditor::multiEditorPageIndex);
        // Runs the messages these choices queued before the block ends and the rig and settings
        // are destroyed.
        drainMessageQueue();
    }

    Settings settings (config.folder);
    EditorRig run (inputs, outputs, &settings);
    auto& editor = *run.editor;
    // The second run opens the remembered ports by name at start-up, with no selection made by the
    // user.
    EXPECT_EQ (run.manager->getMainInputName(), interfaceName);
    EXPECT_TRUE (run.manager->isMainInputConnected());
    EXPECT_EQ (run.manager->getOutputName(), interfaceName);
    EXPECT_TRUE (run.manager->hasOutput());
    EXPECT_EQ (run.manager->getThruInputName(), "Keyboard");
    EXPECT_EQ (editor.getMidiInputSelector().getText(), interfaceName);
    EXPECT_EQ (editor.getMidiOutputSelector().getText(), interfaceName);
    EXPECT_EQ (editor.getThruInputSelector().getText(), "Keyboard");
    EXPECT_EQ (editor.getDeviceNumber(), 5);
    EXPECT_EQ (run.manager->DeviceId, 5);
    EXPECT_EQ (editor.getPartNumber(), 3);
    EXPECT_TRUE (editor.isParameterSyncOn());
    EXPECT_EQ (editor.getPatchEditorPage().getTargetBankSelector().getSelectedBank(), 4);
    // An enabled Put shows the page itself took up the remembered bank, not only its selector.
    EXPECT_TRUE (editor.getPatchEditorPage().getBankControls (0).put.isEnabled()) << "the page took the bank up";
    EXPECT_EQ (dynamic_cast<juce::TabbedComponent*> (editor.getPatchEditorPage().getEditorHost())->getCurrentTabName(), "EQ, Dist & Delay");
    EXPECT_EQ (editor.getTabHost().getCurrentTabIndex(), CorvaneEditor::multiEditorPageIndex);

    // The synthesizer is told what the switch says, once its output is open.
    const auto sent = run.sent();
    // sent() lists outgoing messages in sending order, so front() is the earliest; it is compared
    // as whole raw bytes, framing included.
    ASSERT_FALSE (sent.empty());
    EXPECT_EQ (Bytes (sent.front().getRawData(), sent.front().getRawData() + sent.front().getRawDataSize()),
               (Bytes { 0xF0, 0x7D, 0x22, 0x05, 0x12, 0x00, 0x00, 0x16, 0x01, 0xF7 }));
}

TEST (RememberedSetup, ARememberedPortThatIsNotThereIsShownNotConnectedAndOpenedWhenItComes)
{
    // Both ports are remembered under a name missing from the rig's lists, though another "Lumo
    // MIDI" port is present.
    Settings settings;
    settings.setPortName (Settings::Port::input, "Lumo MIDI 1");
    settings.setPortName (Settings::Port::output, "Lumo MIDI 1");
    EditorRig run ({ "Keyboard", "Lumo MIDI 2" }, { "Lumo MIDI 2" }, &settings);
    auto& in = run.editor->getMidiInputSelector();
    auto& out = run.editor->getMidiOutputSelector();

    // Chosen by name, not replaced by another Lumo that happens to be there.
    EXPECT_EQ (in.getText(), "Lumo MIDI 1 (not connected)");
    EXPECT_EQ (out.getText(), "Lumo MIDI 1 (not connected)");
    // A remembered port that the system lacks is appended after the listed ports with the "(not
    // connected)" suffix, and the choice stays on it.
    EXPECT_EQ (run.entries (in), (juce::StringArray { "No Device", "Keyboard", "Lumo MIDI 2", "Lumo MIDI 1 (not connected)" }));
    EXPECT_FALSE (run.manager->hasOutput());
    // No report: a missing remembered port shows only in the selector.
    EXPECT_TRUE (run.notifier.reports.empty());

    // Switched on: it appears, in its place in the list, and opens.
    run.portsBecome ({ "Keyboard", "Lumo MIDI 1", "Lumo MIDI 2" }, { "Lumo MIDI 1", "Lumo MIDI 2" });
    // Once present, the entry loses its suffix and takes the place the system's list gives it,
    // between Keyboard and Lumo MIDI 2.
    EXPECT_EQ (in.getText(), "Lumo MIDI 1");
    EXPECT_EQ (run.entries (in), (juce::StringArray { "No Device", "Keyboard", "Lumo MIDI 1", "Lumo MIDI 2" }));
    EXPECT_EQ (out.getText(), "Lumo MIDI 1");
    EXPECT_TRUE (run.manager->hasOutput());
    // The output is opened exactly once, and only the remembered port.
    EXPECT_EQ (run.shared->openedOutputs, juce::StringArray { "Lumo MIDI 1" });

    // Unplugged: still chosen, shown as not connected, nothing said in a box.
    run.portsBecome ({ "Keyboard", "Lumo MIDI 2" }, { "Lumo MIDI 2" });
    EXPECT_EQ (out.getText(), "Lumo MIDI 1 (not connected)");
    EXPECT_EQ (in.getText(), "Lumo MIDI 1 (not connected)");
    EXPECT_FALSE (run.manager->hasOutput());
    EXPECT_TRUE (run.notifier.reports.empty());
    // The unplugged port stays remembered, so it can reopen when it returns.
    EXPECT_EQ (settings.getPortName (Settings::Port::output), "Lumo MIDI 1");

    // The user may still choose another port, or none.
    in.setSelectedId (1, juce::sendNotificationSync);
    // Id 1 is "No Device": choosing it closes the main input and clears the remembered input name
    // with it.
    EXPECT_EQ (run.manager->getMainInputName(), "");
    EXPECT_EQ (settings.getPortName (Settings::Port::input), "");
}

TEST (RememberedSetup, TheSelectorsFollowDevicesAndTakeUpALumoWhenNothingIsChosen)
{
    Settings settings;
    EditorRig run ({ "Keyboard" }, { "Synth X" }, &settings);
    auto& in = run.editor->getMidiInputSelector();
    auto& out = run.editor->getMidiOutputSelector();
    // With no remembered port and no Lumo present, nothing is chosen.
    ASSERT_EQ (in.getText(), "No Device");
    ASSERT_EQ (out.getText(), "No Device");

    run.portsBecome ({ "Keyboard", "Drum Pad" }, { "Synth X" });
    // Input and thru selectors are rebuilt from the same port list, in the system's order.
    EXPECT_EQ (run.entries (in), (juce::StringArray { "No Device", "Keyboard", "Drum Pad" }));
    EXPECT_EQ (run.entries (run.editor->getThruInputSelector()), (juce::StringArray { "No Device", "Keyboard", "Drum Pad" }));

    // Lumo MIDI 1 appears while nothing is chosen: both selectors take it, the output opens, and
    // the name is stored in the settings.
    run.portsBecome ({ "Keyboard", "Drum Pad", "Lumo MIDI 1" }, { "Synth X", "Lumo MIDI 1" });
    EXPECT_EQ (in.getText(), "Lumo MIDI 1");
    EXPECT_EQ (out.getText(), "Lumo MIDI 1");
    EXPECT_TRUE (run.manager->hasOutput());
    EXPECT_EQ (settings.getPortName (Settings::Port::output), "Lumo MIDI 1") << "taken up, and remembered";
    // Thru entries are ids 1 No Device, 2 Keyboard, 3 Drum Pad, 4 Lumo MIDI 1; id 4 is disabled
    // while it is the main input.
    EXPECT_FALSE (run.editor->getThruInputSelector().isItemEnabled (4)) << "the main input is never offered as thru input";

    // A chosen port is never lost to the list changing around it.
    run.portsBecome ({ "Lumo MIDI 1" }, { "Lumo MIDI 1" });
    EXPECT_EQ (in.getText(), "Lumo MIDI 1");
    // With the list shrunk to No Device and Lumo MIDI 1, the same port now sits at id 2.
    EXPECT_EQ (in.getSelectedId(), 2);
}

TEST (RememberedSetup, PlaySoundsTheNoteOnThePartsChannelOfTheMultiBeingEdited)
{
    Settings settings;
    // Note 64 at velocity 90; the third value is the length, which the quitting test sets to
    // PlayedNote::longestMs.
    settings.setPlayedNote ({ 64, 90, 50 });
    EditorRig run ({ "Lumo MIDI 1" }, { "Lumo MIDI 1" }, &settings);
    auto& editor = *run.editor;
    auto& page = editor.getPatchEditorPage();
    ASSERT_TRUE (page.getPlayButton().isEnabled());
    EXPECT_EQ (page.getPlayButton().getButtonText(), "Play");

    // Part 3 plays on the channel the multi being edited gives it.
    editor.getPartSelector().setSelectedId (3, juce::sendNotificationSync);
    // Part values are indexed from 0, so index 2 is the part chosen as 3; a stored 9 goes out on
    // getChannel() 10.
    editor.getMultiStore().setPartValue (2, multipart::midiChannel, 9); // channel 10
    // Counting from here leaves out whatever the rig had already sent.
    const auto before = run.sent().size();
    page.getPlayButton().triggerClick();
    drainMessageQueue();
    // The note-off follows only after the note's length, so messages are pumped until both have
    // arrived.
    ASSERT_TRUE (pumpUntil ([&] { return run.sent().size() >= before + 2; }));
    const auto sent = run.sent();
    EXPECT_TRUE (sent[before].isNoteOn());
    EXPECT_EQ (sent[before].getChannel(), 10);
    EXPECT_EQ (sent[before].getNoteNumber(), 64);
    EXPECT_EQ (sent[before].getVelocity(), 90);
    EXPECT_TRUE (sent[before + 1].isNoteOff());
    EXPECT_EQ (sent[before + 1].getChannel(), 10);

    // Space in a bank list does the same; a part whose channel is off says so instead.
    editor.getMultiStore().setPartValue (2, multipart::midiChannel, 16);
    const auto offBefore = run.sent().size();
    EXPECT_TRUE (page.getList (1).keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (run.sent().size(), offBefore);
    ASSERT_EQ (run.notifier.reports.size(), 1u);
    EXPECT_EQ (run.notifier.reports[0].title, "Play");
    EXPECT_TRUE (run.notifier.reports[0].message.startsWith ("Part 3 listens to no MIDI channel")) << run.notifier.reports[0].message;

    // The Library page plays through the same Play (with no sound selected: the patch being edited).
    editor.getMultiStore().setPartValue (2, multipart::midiChannel, 4);
    auto& library = editor.getLibraryPage();
    EXPECT_TRUE (library.getPlayButton().isEnabled());
    const auto libraryBefore = run.sent().size();
    EXPECT_TRUE (library.getTable().keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    // Only the note-on is awaited here.
    ASSERT_TRUE (pumpUntil ([&] { return run.sent().size() >= libraryBefore + 1; }));
    EXPECT_TRUE (run.sent()[libraryBefore].isNoteOn());
    EXPECT_EQ (run.sent()[libraryBefore].getChannel(), 5);
}

TEST (RememberedSetup, QuittingWhileANoteSoundsEndsIt)
{
    Settings settings;
    // The longest length keeps the note sounding when the editor is destroyed below.
    settings.setPlayedNote ({ 60, 100, PlayedNote::longestMs });
    EditorRig run ({ "Lumo MIDI 1" }, { "Lumo MIDI 1" }, &settings);
    run.editor->playNote();
    ASSERT_TRUE (run.sent().back().isNoteOn());

    run.editor.reset(); // the window goes before the MIDI manager
    // Destroying the editor alone sends the note-off, through the manager the rig still holds.
    EXPECT_TRUE (run.sent().back().isNoteOff());
    EXPECT_EQ (run.sent().back().getChannel(), 1);
}

TEST (RememberedSetup, PlayWithoutAConnectedOutputSaysWhy)
{
    Settings settings;
    settings.setPortName (Settings::Port::output, "Lumo MIDI 1");
    // No ports exist, so the remembered output cannot open and Play reports its name and the
    // selector it was chosen under.
    EditorRig run ({}, {}, &settings);
    run.editor->playNote();
    ASSERT_EQ (run.notifier.reports.size(), 1u);
    EXPECT_TRUE (run.notifier.reports[0].message.startsWith ("\"Lumo MIDI 1\", chosen under \"MIDI to Lumo\", is not connected"))
        << run.notifier.reports[0].message;
}

TEST (RememberedSetup, TheWindowComesBackWhereItWasWhenADisplayShowsIt)
{
    // The primary display's usable area anchors both the remembered bounds and the centring check.
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    RecordingNotifier notifier;
    ScriptedInteraction interaction;
    MidiManager manager (std::make_unique<FakeMidiPorts> (juce::StringArray {}, juce::StringArray {}));

    Settings settings;
    // Bounds inside the display are taken exactly at opening.
    const juce::Rectangle<int> remembered (area.getX() + 10, area.getY() + 20, 700, 650);
    settings.setWindowBounds (remembered);
    {
        CorvaneEditorApplication::MainWindow window ("Lumo Manager", manager, notifier, interaction, settings);
        EXPECT_EQ (window.getBounds(), remembered);
        // Moving and resizing writes the new bounds into the same Settings at once, while the
        // window is still open.
        window.setBounds (remembered.translated (30, 40).withSize (720, 660));
        EXPECT_EQ (settings.getWindowBounds(), std::optional<juce::Rectangle<int>> (remembered.translated (30, 40).withSize (720, 660)));
    }

    // Remembered on a display that is no longer there: it opens as on a first start.
    settings.setWindowBounds ({ area.getRight() + 3000, area.getY(), 900, 700 });
    // The second window reads the far-off bounds from the same Settings and falls back to centring
    // on the primary display's usable area, within one pixel.
    CorvaneEditorApplication::MainWindow window ("Lumo Manager", manager, notifier, interaction, settings);
    EXPECT_NEAR (window.getBounds().getCentreX(), area.getCentreX(), 1);
    EXPECT_NEAR (window.getBounds().getCentreY(), area.getCentreY(), 1);
}

TEST (RememberedSetup, TheLibraryPageAndItsRecordingSwitchComeBackAfterARestart)
{
    ConfigFolder config;
    {
        Settings settings (config.folder);
        EditorRig run ({}, {}, &settings);
        // The recording switch starts on in a fresh folder.
        EXPECT_TRUE (run.editor->getLibrarySettings().isRecordingEveryPatch()) << "on until the user turns it off";
        run.editor->getLibrarySettings().setRecordingEveryPatch (false);
        // Turning recording off and showing the Library page must both reach the folder before the
        // block ends.
        run.editor->getTabHost().setCurrentTabIndex (CorvaneEditor::libraryPageIndex);
        drainMessageQueue();
    }

    Settings settings (config.folder);
    EditorRig run ({}, {}, &settings);
    EXPECT_FALSE (run.editor->getLibrarySettings().isRecordingEveryPatch());
    EXPECT_EQ (run.editor->getTabHost().getCurrentTabName(), "Library");
}

TEST (RememberedSetup, LocksForExploreChosenOnAControlComeBackAfterARestart)
{
    ConfigFolder config;
    // Patch page knob indexes: index 2 starts locked by default and index 3 unlocked, so locking 3
    // shows as a change.
    constexpr int portamentoIndex = 3, patchLevelIndex = 2;
    explore::LockSet chosen;
    {
        Settings settings (config.folder);
        EditorRig run ({}, {}, &settings);
        auto& editor = *run.editor;
        auto& portamento = *editor.getPatchEditorPage().getKnob (portamentoIndex).slider;
        EXPECT_TRUE (showsLocked (*editor.getPatchEditorPage().getKnob (patchLevelIndex).slider)) << "locked by default";
        ASSERT_FALSE (showsLocked (portamento));

        // The window answers the knob's right click with the menu.
        run.interaction.menuAnswers.push_back (ExploreLockMenu::lockText);
        // The scripted interaction hands back the queued lockText as the menu's choice, so this
        // call locks the knob without a real menu.
        editor.lockMenuAsked (portamento, portamentoIndex);
        EXPECT_TRUE (showsLocked (portamento));
        // The whole lock set is kept, so the restart is compared on every lock, the default ones
        // included.
        chosen = editor.getExploreEdits().getLocks();
        ASSERT_TRUE (chosen.isLocked (portamentoIndex));
    }
    Settings settings (config.folder);
    EditorRig run ({}, {}, &settings);
    EXPECT_EQ (run.editor->getExploreEdits().getLocks(), chosen);
    EXPECT_TRUE (showsLocked (*run.editor->getPatchEditorPage().getKnob (portamentoIndex).slider));
}
