// The program as a user without hardware runs it: the simulated synthesizer behind the
// "Virtual Lumo (simulator)" ports, chosen in the main component's selectors.

#include "app/CorvaneEditor.h"
#include "app/MasterTabComponent.h"
#include "catalogue/ProgramSimulator.h"
#include "firmware/FirmwareUpdatePage.h"
#include "midi/SimulatedLumo.h"
#include "views/MultiEditorPage.h"
#include "midi/VirtualMidiPorts.h"
#include "support/Fakes.h"
#include "support/MessagePump.h"
#include "support/ScriptedInteraction.h"
#include "support/Snapshot.h"
#include "views/PatchEditorPage.h"

#include <gtest/gtest.h>

#include <random>

using namespace lumo;
using namespace lumo::test;

namespace
{
// Selects by the entry's text; getItemText takes a zero-based index, and the selection notifies
// synchronously so the selector's listeners run before this returns.
void chooseByName (juce::ComboBox& box, const juce::String& name)
{
    for (int i = 0; i < box.getNumItems(); ++i)
        if (box.getItemText (i) == name)
            return box.setSelectedItemIndex (i, juce::sendNotificationSync);
    // Reached only when no entry matches; FAIL records a fatal failure and returns from this
    // function.
    FAIL() << "no entry " << name;
}

// Member order matters: the simulator is declared first because the manager's virtual ports are
// built on it in the initialiser list, and the notifier and interaction exist before the editor
// takes them; destruction runs in reverse, editor first.
struct SimulatedProgram
{
    SimulatedProgram()
        : manager (std::make_unique<CombinedMidiPorts> (
              std::make_unique<FakeMidiPorts> (juce::StringArray { "Keyboard" }, juce::StringArray { "Synth X" }),
              std::make_unique<VirtualMidiPorts> (simulator))),
          editor (manager, notifier, interaction)
    {
        drainMessageQueue();
    }

    /** Waits for the simulator's replies and whatever they cause on the message thread. */
    void settle()
    {
        // A reply can lead to further requests on the message thread and those to further replies,
        // so waiting and draining repeat a fixed four times.
        for (int round = 0; round < 4; ++round)
        {
            simulator.waitUntilIdle();
            drainMessageQueue();
        }
    }

    /** Chooses the simulator as MIDI input and output, as a user does in the selectors. */
    void connectToSimulator()
    {
        chooseByName (editor.getMidiInputSelector(), VirtualMidiPorts::portName);
        chooseByName (editor.getMidiOutputSelector(), VirtualMidiPorts::portName);
    }

    FirmwareUpdatePage& page() { return editor.getFirmwarePage(); }

    SimulatedLumo simulator { applicationSimulatorOptions() }; // the one the program offers
    RecordingNotifier notifier;
    ScriptedInteraction interaction;
    MidiManager manager;
    CorvaneEditor editor;
};
} // namespace

TEST (SimulatorEndToEnd, TheSimulatorIsOfferedButNeverChosenByItself)
{
    SimulatedProgram p;
    // Index 2 is the third entry: No Device, then Keyboard or Synth X from the fake ports, then
    // the simulator.
    EXPECT_EQ (p.editor.getMidiInputSelector().getItemText (2), "Virtual Lumo (simulator)");
    EXPECT_EQ (p.editor.getMidiOutputSelector().getItemText (2), "Virtual Lumo (simulator)");
    EXPECT_EQ (p.editor.getMidiInputSelector().getText(), "No Device");
    EXPECT_FALSE (p.manager.hasOutput());
}

TEST (SimulatorEndToEnd, SystemInformationAndABankFetchOverTheVirtualPorts)
{
    SimulatedProgram p;
    p.connectToSimulator();

    p.page().requestSystemInformation();
    p.settle();
    EXPECT_EQ (p.page().getSoftwareVersionValue().getText(), "01.05 Live");
    EXPECT_EQ (p.page().getSerialNumberValue().getText(), "12345678901");
    EXPECT_TRUE (p.page().getLoadButton().isEnabled());

    // Store bank 1 is filled from the synthesizer's bank 3, which the simulator names D, as patch
    // 9 shows, so bank numbers count from 0 at A.
    p.editor.getSoundStore().requestBank (1, 3);
    p.settle();
    for (int slot = 0; slot < 128; ++slot)
        EXPECT_EQ (p.editor.getSoundStore().getSlot (1, slot).bytes[0], SimulatedLumo::initialPatch (3, slot)[0]);
    EXPECT_EQ (p.editor.getSoundStore().patchName (1, 9).trimEnd(), "Sim D009");

    p.editor.getMultiStore().requestMultiBank();
    p.settle();
    EXPECT_EQ (p.editor.getMultiStore().multiName (30), "Sim E030");
    EXPECT_EQ (p.editor.getMultiEditorPage().getList().cellText (30, MultiBankList::nameColumn), "Sim E030");

    // The simulator counts messages it could not parse; its log is printed if there were any.
    EXPECT_EQ (p.simulator.getMalformedCount(), 0) << p.simulator.getMalformedLog().joinIntoString ("\n");
    EXPECT_TRUE (p.notifier.reports.empty());
}

TEST (SimulatorEndToEnd, AFirstSessionThroughThePatchPage)
{
    // A user without hardware: chooses the simulator, fetches two banks through the patch page's
    // buttons, picks a patch for editing, and renames it.
    SimulatedProgram p;
    p.editor.setSize (1280, 900);
    p.connectToSimulator();
    auto& page = p.editor.getPatchEditorPage();

    // Each fetch runs behind its progress window (which keeps other buttons away) and ends
    // with its count.
    page.getTargetBankSelector().setSelectedId (3, juce::sendNotificationSync); // bank C
    // Selector id 3 picked bank C; Get on the first bank controls fills Editor Bank A, and
    // answer(true) answers the window the click opened before the fetch runs.
    page.getBankControls (0).get.triggerClick();
    drainMessageQueue();
    ASSERT_TRUE (p.interaction.answer (true));
    p.settle();
    // Id 13 is bank M, ids counting from 1 at A; it goes through the second controls into Editor
    // Bank B.
    page.getTargetBankSelector().setSelectedId (13, juce::sendNotificationSync); // bank M
    page.getBankControls (1).get.triggerClick();
    drainMessageQueue();
    ASSERT_TRUE (p.interaction.answer (true));
    p.settle();
    EXPECT_EQ (p.editor.getSoundStore().patchName (0, 5).trimEnd(), "Sim C005");
    EXPECT_EQ (p.editor.getSoundStore().patchName (1, 5).trimEnd(), "Sim M005");
    ASSERT_EQ (p.notifier.reports.size(), 2u);
    EXPECT_EQ (p.notifier.reports[0].message, "Bank C: 128 of 128 patches received into Editor Bank A.");
    EXPECT_EQ (p.notifier.reports[1].message, "Bank M: 128 of 128 patches received into Editor Bank B.");
    // The progress window is closed again once both fetches end.
    EXPECT_FALSE (p.interaction.progressOpen);
    p.notifier.reports.clear();

    // Return on row 5 of the first list loads that patch for editing; the synthesizer's edit
    // buffer then holds patch 5 of bank index 2, bank C.
    page.getList (0).selectRow (5);
    page.getList (0).returnKeyPressed (5);
    p.settle();
    EXPECT_EQ (page.getNameEditor().getText(), "Sim C005");
    EXPECT_EQ (p.simulator.getEditBuffer(), p.simulator.getPatch (2, 5));

    // The text is set without a notification, so the edit reaches the synthesizer only through
    // commitNameEdit.
    page.getNameEditor().setText ("Glass Bells", juce::dontSendNotification);
    page.commitNameEdit();
    p.settle();
    const auto edit = p.simulator.getEditBuffer();
    // The name is read back from the simulator's edit buffer as 22 bytes at offset 202, padded at
    // the end.
    EXPECT_EQ (juce::String::createStringFromData (edit.data() + 202, 22).trimEnd(), "Glass Bells");
    EXPECT_TRUE (page.getCommitButton().isEnabled());

    const auto image = renderComponent (p.editor);
    EXPECT_TRUE (showsMoreThanOneColour (image));
    saveScreenshot (image, "program-patch-editor");
    EXPECT_EQ (p.simulator.getMalformedCount(), 0) << p.simulator.getMalformedLog().joinIntoString ("\n");
    EXPECT_TRUE (p.notifier.reports.empty());
}

namespace
{
/** An update file made here and nowhere else, of the shape update files have: FirmwareStart
    (any device byte), blocks of any command but the two that start and end an update, of
    random sizes and random 7-bit content, FirmwareEnd. */
struct HeldBackUpdate
{
    // A fixed seed makes every run build the same file.
    explicit HeldBackUpdate (std::uint32_t seed)
    {
        std::mt19937 random (seed);
        // Values 0 to 127 keep every content byte below 0xF0 and 0xF7, so no byte inside a message
        // can be read as a message's start or end.
        auto data = [&] { return (Byte) (random() % 128); };

        Bytes start { 0xF0, 0x7D, 0x22, data(), 0x15 };
        for (int i = 0; i < 7; ++i)
            start.push_back (data());
        // Major is 2 to 6, always above the 01 the simulator reports before the update.
        major = (Byte) (2 + random() % 5);
        minor = data();
        start.push_back (major);
        start.push_back (minor);
        start.push_back (data());
        start.push_back (data());
        start.push_back (0xF7);
        add (start);

        // 40 to 79 blocks, each with 1 to 700 content bytes.
        const int blocks = 40 + (int) (random() % 40);
        for (int b = 0; b < blocks; ++b)
        {
            Byte command;
            // Redrawn until it is neither the start command 0x15 nor the end command 0x16.
            do
                command = data();
            while (command == 0x15 || command == 0x16);
            Bytes block { 0xF0, 0x7D, 0x22, data(), command };
            const auto size = 1 + random() % 700;
            for (std::uint32_t i = 0; i < size; ++i)
                block.push_back (data());
            block.push_back (0xF7);
            add (block);
        }
        add ({ 0xF0, 0x7D, 0x22, 0x11, 0x16, data(), data(), data(), 0xF7 });
    }

    // Messages are joined into one byte stream, and messages counts them: start, each block and
    // end, so blocks plus 2.
    void add (const Bytes& message)
    {
        bytes.insert (bytes.end(), message.begin(), message.end());
        ++messages;
    }

    Bytes bytes;
    int messages = 0;
    Byte major = 0, minor = 0;
};
} // namespace

TEST (SimulatorEndToEnd, AnUpdateFileOfRandomContentFlashesThroughTheProgram)
{
    SimulatedProgram p;
    p.connectToSimulator();
    p.page().requestSystemInformation();
    p.settle();
    ASSERT_EQ (p.page().getSoftwareVersionValue().getText(), "01.05 Live");

    // A fixed seed, so a failure can be rerun on the same file.
    const HeldBackUpdate update (20261213);
    auto file = juce::File::createTempFile (".syx");
    ASSERT_TRUE (file.replaceWithData (update.bytes.data(), update.bytes.size()));
    ASSERT_EQ (p.page().checkFirmwareFile (file), FirmwareFileCheck::Outcome::accepted);

    p.page().startUpdate();
    const bool finished = pumpUntil ([&] { return ! p.notifier.reports.empty(); }, 120000);
    // Deleted before the assertion, since a failing ASSERT returns at once and would leave the
    // file behind.
    file.deleteFile();
    ASSERT_TRUE (finished) << "no result";

    EXPECT_EQ (p.notifier.reports.back().title, "Firmware Update");
    EXPECT_EQ (p.notifier.reports.back().message, "Update was completed.\nIf Lumo powered down, please power it up now.");
    EXPECT_TRUE (p.simulator.hasCompletedFirmwareUpdate());
    // The simulator must have received every message of the file, no more and no fewer.
    EXPECT_EQ (p.simulator.getFirmwareMessageCount(), update.messages);
    EXPECT_EQ (p.simulator.getMalformedCount(), 0) << p.simulator.getMalformedLog().joinIntoString ("\n");

    // The synthesizer answers again, with the version it was given.
    p.page().requestSystemInformation();
    p.settle();
    // The version answered after the update is the major and minor the file's start message
    // carried.
    EXPECT_EQ (p.page().getSynthVersionMajor(), update.major);
    EXPECT_EQ (p.page().getSynthVersionMinor(), update.minor);
}
