/*
 * Tests the firmware update page and the transfer it starts, against a simulated synthesizer
 * reached through virtual MIDI ports or a simulated DIN interface. PageFixture hosts the page with
 * a file chooser that returns whatever file the test has set. It walks the seven steps with clicks
 * delivered through the message queue, and a RecordingNotifier captures each result box. Transfer
 * tests compare the frames the simulator received with the file's messages as
 * FirmwareMessageReader cuts them. They inject faults such as refused, lost or late
 * acknowledgements, failing or stalled wires and unplugged ports, then check the result text, that
 * the MIDI line is released and that the page is back at its start state. A few tests run the
 * transfer alone on a thread, or in a limited child process.
 */
#include "firmware/DemoBackgroundThread.h"
#include "firmware/FirmwareTransfer.h"
#include "firmware/FirmwareUpdatePage.h"
#include "firmware/UpdateFiles.h"
#include "midi/MessageCatalogue.h"
#include "support/DinCablePorts.h"
#include "support/SimulatorRig.h"
#include "support/UnprivilegedChild.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include <sys/stat.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
// A transfer that never reports gives up after a minute. runUpdate then returns a report titled
// "none", which fails the title check instead of hanging the test.
constexpr int resultTimeoutMs = 60000;

const juce::String resultTitle = "Firmware Update";
const juce::String completedText = "Update was completed.\nIf Lumo powered down, please power it up now.";
const juce::String cancelledText = "Update was cancelled";
const juce::String notUpdateFileText = "That doesn't appear to be a Lumo Update File.\n\nPlease check the file you're selecting is correct.";

// The code is given as lowercase hex text, "fc" for example, exactly as it appears after 0x in the
// message.
juce::String errorText (const char* hexCode)
{
    return juce::String ("Sorry, there was an error during the upgrade.\nThe error code returned was 0x") + hexCode
           + "\n\nPlease check and try again.";
}

/** The page on the simulator, as the main component hosts it, with a scripted file chooser. */
struct PageFixture
{
    // The sound store is set before the page exists. The chooser lambda hands back chosenFile each
    // time Load is clicked, so an empty optional acts like a user cancelling the chooser.
    explicit PageFixture (const SimulatorRig::PortsMaker& makePorts = SimulatorRig::virtualPorts, SimulatedLumo::Options options = {})
        : rig (options, makePorts)
    {
        rig.manager.setSoundStore (&patches);
        page = std::make_unique<FirmwareUpdatePage> (rig.context, rig.manager, notifier, [this] { return chosenFile; });
    }

    // The page goes first. The queue is then drained so that anything posted by its destruction
    // runs while the rig still exists, and only after that is the sound store detached.
    ~PageFixture()
    {
        page.reset();
        drainMessageQueue();
        rig.manager.setSoundStore (nullptr);
    }

    /** A user's click: delivered through the message queue like a real one, and ignored by a
        disabled button. */
    void click (juce::Button& button)
    {
        button.triggerClick();
        // Draining the queue makes the click's whole effect visible by the time click returns.
        drainMessageQueue();
    }

    void tick (int step) { click (page->getStepToggle (step)); }

    void getSystemInformation()
    {
        // settle lets the simulator answer and the reply reach the page before the test reads the
        // page.
        click (page->getSystemInformationButton());
        rig.settle();
    }

    void load (const juce::File& file)
    {
        // The next Load click picks up this file. The page itself decides whether to accept it.
        chosenFile = file;
        click (page->getLoadButton());
    }

    /** Steps 1 to 6 with the given file, so that "Start Update" is enabled. */
    void walkToStartUpdate (const juce::File& file)
    {
        click (page->getStartProcessButton());
        for (int step : { 1, 2, 3 })
            tick (step);
        getSystemInformation();
        load (file);
        tick (6);
        // A failed ASSERT here only returns from this helper. The calling test goes on, and its
        // later checks fail instead.
        ASSERT_TRUE (page->getStartUpdateButton().isEnabled());
    }

    /** Clicks "Start Update" and waits for the result box. */
    RecordingNotifier::Report runUpdate()
    {
        // The report count is taken before the click, so only a report produced by this update
        // ends the wait. The newest report is returned.
        const auto before = notifier.reports.size();
        click (page->getStartUpdateButton());
        if (! pumpUntil ([&] { return notifier.reports.size() > before; }, resultTimeoutMs))
            return { UserNotifier::Kind::warning, "none", "no result within the timeout" };
        return notifier.reports.back();
    }

    void expectNoMalformedFrames()
    {
        // The simulator's log of malformed frames is printed with the failure, one entry per line.
        EXPECT_EQ (rig.simulator.getMalformedCount(), 0) << rig.simulator.getMalformedLog().joinIntoString ("\n");
    }

    /** Frames the simulator received, in order, that belong to a firmware update. */
    std::vector<Bytes> firmwareFramesReceived()
    {
        std::vector<Bytes> frames;
        for (auto& f : rig.simulator.getReceivedFrames())
            if (f.size() > 4 && f[4] != sysex::command::systemInfoRequest && f[4] != sysex::command::serialNumberRequest)
                frames.push_back (f);
        return frames;
    }

    // Members are built in declaration order. patches needs rig.context, so the rig comes first.
    // The page is last and is also reset explicitly in the destructor.
    SimulatorRig rig;
    IgnoringPatchReceiver patches { rig.context };
    RecordingNotifier notifier;
    TemporaryFolder temp;
    // Empty means the chooser was cancelled.
    std::optional<juce::File> chosenFile;
    std::unique_ptr<FirmwareUpdatePage> page;
};

/** The messages of a file as the transfer should send them. */
std::vector<Bytes> messagesOf (const Bytes& file)
{
    // Stops after the first FirmwareEnd, including it, or at the first read that is not a message.
    // Bytes past the end are therefore never expected on the wire. A file with two blocks, an end,
    // another block and another end gives four messages.
    std::vector<Bytes> messages;
    juce::MemoryInputStream in (file.data(), file.size(), false);
    FirmwareMessageReader reader (in);
    while (reader.readNext() == FirmwareMessageReader::Outcome::message)
    {
        messages.push_back (reader.message());
        if (reader.isFirmwareEnd())
            break;
    }
    return messages;
}

// Result boxes always carry the title "Firmware Update". Kind and text vary with the outcome.
void expectResult (const RecordingNotifier::Report& report, UserNotifier::Kind kind, const juce::String& text)
{
    EXPECT_EQ (report.kind, kind);
    EXPECT_EQ (report.title, resultTitle);
    EXPECT_EQ (report.message, text);
}

// Every step label is disabled, the toggles of steps 1 to 4 and 6 are hidden and unticked, and
// only Start Process is enabled. The four information values show "-", so a finished or failed
// update clears what was read before.
void expectBackAtTheStart (FirmwareUpdatePage& page)
{
    for (int step = 1; step <= FirmwareUpdatePage::numSteps; ++step)
        EXPECT_FALSE (page.getStepLabel (step).isEnabled()) << "step " << step;
    for (int step : { 1, 2, 3, 4, 6 })
    {
        EXPECT_FALSE (page.getStepToggle (step).isVisible()) << "step " << step;
        EXPECT_FALSE (page.getStepToggle (step).getToggleState()) << "step " << step;
    }
    EXPECT_FALSE (page.getSystemInformationButton().isEnabled());
    EXPECT_FALSE (page.getLoadButton().isEnabled());
    EXPECT_FALSE (page.getStartUpdateButton().isEnabled());
    EXPECT_TRUE (page.getStartProcessButton().isEnabled());
    EXPECT_FALSE (page.getFileStatusLabel().isEnabled());
    EXPECT_EQ (page.getFileStatusLabel().getText(), "Please load Firmware Update file to continue");
    for (auto* value : { &page.getSoftwareVersionValue(), &page.getControlPanelVersionValue(), &page.getSerialNumberValue(), &page.getFpgaVersionValue() })
        EXPECT_EQ (value->getText(), "-");
}
} // namespace

//==============================================================================
TEST (FirmwarePage, ConstructionBuildsEveryComponent)
{
    // Checks the layout, texts, tooltips and enabled state of every control right after
    // construction, and that the page registers itself with the manager.
    PageFixture f;
    auto& page = *f.page;

    struct LabelCase
    {
        juce::Label& label;
        const char* text;
        juce::Rectangle<int> bounds;
        bool enabled;
    };

    const LabelCase labels[] {
        { page.getStepLabel (1), "Step 1: Connect MIDI In and Out to Lumo", { 64, 80, 360, 22 }, false },
        { page.getStepLabel (2), "Step 2: Back up your RAM Patches to the ROM banks (optional)", { 64, 104, 360, 22 }, false },
        { page.getStepLabel (3), "Step 3: Confirm Lumo Device ID is set to 17", { 64, 128, 360, 22 }, false },
        { page.getStepLabel (4), "Step 4:", { 64, 158, 360, 22 }, false },
        { page.getStepLabel (5), "Step 5: Click Load to locate the Firmware Update file", { 64, 188, 360, 22 }, false },
        { page.getFileStatusLabel(), "Please load Firmware Update file to continue", { 120, 244, 400, 22 }, false },
        { page.getStepLabel (6), "Step 6: Do not power down synth during update!", { 64, 268, 360, 22 }, false },
        { page.getStepLabel (7), "Step 7: Click Start Update button to proceed", { 64, 292, 360, 22 }, false },
        { page.getSoftwareVersionValue(), "-", { 806, 64, 384, 22 }, true },
        { page.getControlPanelVersionValue(), "-", { 806, 88, 384, 22 }, true },
        { page.getSerialNumberValue(), "-", { 806, 112, 384, 22 }, true },
        { page.getFpgaVersionValue(), "-", { 806, 136, 384, 22 }, true },
        { page.getNoticeLabel(), "", { 32, 376, 1024, 140 }, true },
    };

    for (auto& c : labels)
    {
        SCOPED_TRACE (c.text);
        // The notice label's row has empty text here because its long text is compared on its own
        // below.
        if (c.text[0] != 0)
        {
            EXPECT_EQ (c.label.getText(), juce::String (c.text));
        }
        EXPECT_EQ (c.label.getBounds(), c.bounds);
        EXPECT_EQ (c.label.isEnabled(), c.enabled);
        EXPECT_TRUE (c.label.isVisible());
        EXPECT_EQ (c.label.getParentComponent(), &page);
    }

    struct ButtonCase
    {
        juce::TextButton& button;
        const char* text;
        const char* tooltip;
        juce::Rectangle<int> bounds;
        bool enabled;
    };

    const ButtonCase buttons[] {
        { page.getStartProcessButton(), "Start Process", "Click to start the update process.\nPlease read the notes below.", { 120, 48, 256, 24 }, true },
        { page.getSystemInformationButton(), "Get System Information", "Click to retrieve System Information\nRequired to proceed to next step.", { 120, 158, 256, 24 }, false },
        { page.getLoadButton(), "Load Firmware Update file", "Click to locate and load the\nLumo Firmware Update file.", { 120, 216, 256, 24 }, false },
        { page.getStartUpdateButton(), "Start Update", "Click to install the Update.", { 120, 320, 256, 24 }, false },
    };

    for (auto& c : buttons)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (c.button.getButtonText(), juce::String (c.text));
        EXPECT_EQ (c.button.getTooltip(), juce::String (c.tooltip));
        EXPECT_EQ (c.button.getBounds(), c.bounds);
        EXPECT_EQ (c.button.isEnabled(), c.enabled);
        EXPECT_TRUE (c.button.isVisible());
    }

    // Only steps 1, 2, 3, 4 and 6 have a toggle, all in one column at x 460. Steps 5 and 7 are
    // completed by the Load and Start Update buttons instead.
    const std::pair<int, int> toggleRows[] { { 1, 80 }, { 2, 104 }, { 3, 128 }, { 4, 158 }, { 6, 268 } };
    for (auto [step, y] : toggleRows)
    {
        auto& toggle = page.getStepToggle (step);
        EXPECT_EQ (toggle.getBounds(), juce::Rectangle<int> (460, y, 128, 24)) << "step " << step;
        EXPECT_FALSE (toggle.isVisible()) << "step " << step;
        EXPECT_FALSE (toggle.getToggleState()) << "step " << step;
        EXPECT_TRUE (toggle.getButtonText().isEmpty());
        EXPECT_EQ (toggle.getParentComponent(), &page);
    }

    EXPECT_EQ (page.getUpdateGroup().getText(), "Lumo Firmware Update");
    EXPECT_EQ (page.getUpdateGroup().getBounds(), juce::Rectangle<int> (32, 16, 522, 352));
    EXPECT_EQ (page.getInformationGroup().getText(), "Lumo System Information");
    EXPECT_EQ (page.getInformationGroup().getBounds(), juce::Rectangle<int> (562, 16, 418, 352));

    // Header and caption labels are found by their text.
    std::map<juce::String, juce::Rectangle<int>> captions {
        { "Step", { 64, 48, 48, 22 } },
        { "Confirm", { 392, 48, 160, 22 } },
        { "Lumo Software Version:", { 590, 64, 384, 22 } },
        { "Control Panel Firmware Version:", { 590, 88, 384, 22 } },
        { "System Serial Number:", { 590, 112, 384, 22 } },
        { "FPGA Build Version:", { 590, 136, 384, 22 } },
    };
    // Captions are found among the page's children by their text, and each match is erased.
    // Anything left in the map afterwards was not found, and a repeated caption is checked only
    // once.
    for (auto* child : page.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            if (auto found = captions.find (label->getText()); found != captions.end())
            {
                EXPECT_EQ (label->getBounds(), found->second) << found->first;
                EXPECT_TRUE (label->isEnabled()) << found->first;
                if (found->first == "Confirm")
                {
                    EXPECT_EQ (label->getJustificationType(), juce::Justification (juce::Justification::centred));
                }
                captions.erase (found);
            }
    // gtest streams the message only when the check fails, so begin() is dereferenced only when
    // the map is not empty.
    EXPECT_TRUE (captions.empty()) << "missing caption: " << captions.begin()->first;

    EXPECT_EQ (page.getNoticeLabel().getText(),
               "Please ensure no other software (e.g. a DAW) utilizing MIDI ports is running on your computer during the update process. "
               "Lumo will either restart or \nshutdown after the update. It is important not to cut power to Lumo when the update is engaged!"
               "\n\n"
               "You can update via MIDI or USB but a MIDI update will take a long time. USB is strongly recommended. Do not use a USB hub."
               "\n\n"
               "Attempting to install unauthorised firmware will invalidate your warranty and could\nrequire a system factory restore. "
               "Always use firmware downloaded directly from Ostrand Music GmbH website.");

    // The page registers itself with the manager as the receiver of firmware replies when it is
    // built, and unregisters when it is destroyed, as the last check shows.
    EXPECT_EQ (f.rig.manager.getFirmwarePage(), static_cast<FirmwareReceiver*> (&page));
    EXPECT_EQ (page.getFirmwarePath(), "");
    EXPECT_EQ (page.getAckStatus(), 0);

    f.page.reset();
    EXPECT_EQ (f.rig.manager.getFirmwarePage(), nullptr);
}

// Each step opens only after the one before it is ticked. Once ticked, a step cannot be unticked.
// Start Process resets the ticks but keeps the loaded file and the read versions.
TEST (FirmwarePage, StepsOpenOneAfterAnotherAndStayTicked)
{
    PageFixture f;
    auto& page = *f.page;

    // Nothing but "Start Process" responds at first.
    f.click (page.getSystemInformationButton());
    // The System Information button is still disabled, so the click is ignored and nothing reaches
    // the synthesizer.
    EXPECT_TRUE (f.rig.simulator.getReceivedFrames().empty());

    f.click (page.getStartProcessButton());
    EXPECT_TRUE (page.getStepLabel (1).isEnabled());
    EXPECT_TRUE (page.getStepToggle (1).isVisible());
    EXPECT_FALSE (page.getStepLabel (2).isEnabled());
    EXPECT_FALSE (page.getStepToggle (2).isVisible());

    // Each tick opens the next step; unticking a ticked step leaves it ticked.
    const std::pair<int, int> nextOf[] { { 1, 2 }, { 2, 3 } };
    for (auto [step, next] : nextOf)
    {
        f.tick (step);
        EXPECT_TRUE (page.getStepToggle (step).getToggleState());
        EXPECT_TRUE (page.getStepLabel (next).isEnabled());
        EXPECT_TRUE (page.getStepToggle (next).isVisible());
        f.tick (step);
        EXPECT_TRUE (page.getStepToggle (step).getToggleState()) << "step " << step << " was unticked";
    }

    EXPECT_FALSE (page.getSystemInformationButton().isEnabled());
    f.tick (3);
    EXPECT_TRUE (page.getStepLabel (4).isEnabled());
    EXPECT_TRUE (page.getSystemInformationButton().isEnabled());
    // Ticking step 3 only enables the request button. The step 4 toggle appears and ticks itself
    // only when the system information reply arrives.
    EXPECT_FALSE (page.getStepToggle (4).isVisible()); // only the reply shows it
    f.tick (3);
    EXPECT_TRUE (page.getStepToggle (3).getToggleState());

    f.getSystemInformation();
    EXPECT_TRUE (page.getStepToggle (4).isVisible());
    EXPECT_TRUE (page.getStepToggle (4).getToggleState());
    EXPECT_TRUE (page.getStepLabel (5).isEnabled());
    EXPECT_TRUE (page.getLoadButton().isEnabled());

    // The Step 4 toggle is always set back on.
    f.tick (4);
    EXPECT_TRUE (page.getStepToggle (4).getToggleState());

    // A valid update file enables step 6, but Start Update stays off until step 6 is ticked.
    f.load (f.temp.write ("update.syx", makeUpdateFile (2, 1, 2)));
    EXPECT_TRUE (page.getStepLabel (6).isEnabled());
    EXPECT_TRUE (page.getStepToggle (6).isVisible());
    EXPECT_FALSE (page.getStartUpdateButton().isEnabled());
    f.tick (6);
    EXPECT_TRUE (page.getStepLabel (7).isEnabled());
    EXPECT_TRUE (page.getStartUpdateButton().isEnabled());
    f.tick (6);
    EXPECT_TRUE (page.getStepToggle (6).getToggleState());

    // "Start Process" half way clears every tick and value and opens Step 1 only; the file and
    // the versions stay.
    f.click (page.getStartProcessButton());
    EXPECT_TRUE (page.getStepLabel (1).isEnabled());
    EXPECT_TRUE (page.getStepToggle (1).isVisible());
    EXPECT_FALSE (page.getStepToggle (1).getToggleState());
    for (int step = 2; step <= FirmwareUpdatePage::numSteps; ++step)
        EXPECT_FALSE (page.getStepLabel (step).isEnabled()) << "step " << step;
    for (int step : { 2, 3, 4, 6 })
        EXPECT_FALSE (page.getStepToggle (step).isVisible()) << "step " << step;
    EXPECT_FALSE (page.getStartUpdateButton().isEnabled());
    EXPECT_EQ (page.getSoftwareVersionValue().getText(), "-");
    EXPECT_EQ (page.getFileStatusLabel().getText(), "Please load Firmware Update file to continue");
    // The simulator's default version, 1.05, was stored from the reply and survives the reset.
    EXPECT_EQ (page.getSynthVersionMajor(), 1);
    EXPECT_EQ (page.getSynthVersionMinor(), 5);
    EXPECT_TRUE (page.getFirmwarePath().endsWith ("update.syx"));

    f.expectNoMalformedFrames();
}

TEST (FirmwarePage, ShowsWhatTheSynthesizerReports)
{
    PageFixture f;
    auto& page = *f.page;
    // Release type 2 shows "Live", 0 shows "Dev", and an unknown type shows "?". 0x0203 is printed
    // as "02.03", and the FPGA value 0x1A2B as four uppercase hex digits.
    f.rig.simulator.setSoftwareVersion (1, 5);
    f.rig.simulator.setReleaseType (2);
    f.rig.simulator.setControlPanelVersion (0x0203);
    f.rig.simulator.setFpgaVersion (0x1A2B);
    f.rig.simulator.setSerialDigits ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 3 });

    // A reply that comes before Step 3 is ticked still completes Step 4.
    f.click (page.getStartProcessButton());
    f.tick (1);
    // Asks the page directly, bypassing the button, which is still disabled because step 3 is not
    // ticked yet.
    page.requestSystemInformation();
    f.rig.settle();

    // One request gives one SystemInfo request and one serial number request.
    EXPECT_EQ (f.rig.simulator.countReceived (sysex::command::systemInfoRequest), 1);
    EXPECT_EQ (f.rig.simulator.countReceived (sysex::command::serialNumberRequest), 1);
    EXPECT_EQ (page.getSoftwareVersionValue().getText(), "01.05 Live");
    EXPECT_EQ (page.getControlPanelVersionValue().getText(), "02.03");
    EXPECT_EQ (page.getSerialNumberValue().getText(), "01234567893");
    EXPECT_EQ (page.getFpgaVersionValue().getText(), "1A2B");
    EXPECT_EQ (page.getSynthVersionMajor(), 0x01);
    EXPECT_EQ (page.getSynthVersionMinor(), 0x05);
    EXPECT_TRUE (page.getStepToggle (4).isVisible());
    EXPECT_TRUE (page.getStepToggle (4).getToggleState());
    EXPECT_TRUE (page.getLoadButton().isEnabled());
    EXPECT_FALSE (page.getStepToggle (3).isVisible()); // Step 3 itself is still where it was

    // A second reply overwrites values and the stored version.
    f.rig.simulator.setSoftwareVersion (0x12, 0x34);
    f.rig.simulator.setReleaseType (0);
    page.requestSystemInformation();
    f.rig.settle();
    EXPECT_EQ (page.getSoftwareVersionValue().getText(), "12.34 Dev");
    EXPECT_EQ (page.getSynthVersionMajor(), 0x12);
    EXPECT_EQ (page.getSynthVersionMinor(), 0x34);

    // A reply for another device number is not for this page.
    f.rig.simulator.setDeviceNumber (5);
    f.rig.simulator.setSoftwareVersion (9, 9);
    page.requestSystemInformation();
    f.rig.settle();
    EXPECT_EQ (page.getSoftwareVersionValue().getText(), "12.34 Dev");
    f.expectNoMalformedFrames();
}

TEST (FirmwarePage, OddRepliesShowQuestionMarks)
{
    PageFixture f;
    auto& page = *f.page;
    f.click (page.getStartProcessButton());

    // Unknown release type and serial digits out of range, straight from the synthesizer.
    f.rig.simulator.setReleaseType (5);
    // Serial digits must be 0 to 9. 0x0A and 0x7F are each shown as "?", in their own place.
    f.rig.simulator.setSerialDigits ({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 0x0A, 0x7F });
    page.requestSystemInformation();
    f.rig.settle();
    EXPECT_EQ (page.getSoftwareVersionValue().getText(), "01.05 ?");
    EXPECT_EQ (page.getSerialNumberValue().getText(), "123456789??");
    EXPECT_TRUE (page.getStepToggle (4).getToggleState());

    // Short payloads passed straight to the page: nothing past them is read (the payload is
    // copied to a block of exactly that size), and a reply without the software version does
    // not complete Step 4.
    f.click (page.getStartProcessButton());
    // Sixteen bytes of 0x01 are too short to hold the software and FPGA versions, so both show
    // "?". Step 4 was reset by Start Process just before and stays unticked.
    Bytes shortInfo (16, 0x01);
    page.showSystemInformation (shortInfo.data(), shortInfo.size());
    EXPECT_EQ (page.getSoftwareVersionValue().getText(), "?");
    EXPECT_EQ (page.getFpgaVersionValue().getText(), "?");
    EXPECT_FALSE (page.getStepToggle (4).getToggleState());
    EXPECT_FALSE (page.getLoadButton().isEnabled());
    EXPECT_EQ (page.getSynthVersionMajor(), 0x01); // the version read before stays
    EXPECT_EQ (page.getSynthVersionMinor(), 0x05);

    // Two digits are given and the rest of the 11 places are filled with "?".
    Bytes shortSerial { 4, 2 };
    page.showSerialNumber (shortSerial.data(), shortSerial.size());
    EXPECT_EQ (page.getSerialNumberValue().getText(), "42?????????");
}

// Loading checks each chosen file. A file that is refused leaves the last accepted file, its
// version, the status text and the opened steps untouched.
TEST (FirmwarePage, LoadingRecognisesTheFileAndKeepsTheLastAcceptedOne)
{
    PageFixture f;
    auto& page = *f.page;
    f.click (page.getStartProcessButton());
    for (int step : { 1, 2, 3 })
        f.tick (step);
    f.getSystemInformation(); // the simulator reports 01.05

    // The user cancels the chooser: nothing changes.
    f.chosenFile.reset();
    f.click (page.getLoadButton());
    EXPECT_TRUE (f.notifier.reports.empty());
    EXPECT_EQ (page.getFirmwarePath(), "");
    EXPECT_FALSE (page.getStepLabel (6).isEnabled());

    // Not an update file, before any file was accepted: a warning, and no Step 6.
    f.load (f.temp.write ("patch.syx", sysex::patchDump (17, 0x7F, 0x7F, Bytes (224, 0).data())));
    ASSERT_EQ (f.notifier.reports.size(), 1u);
    EXPECT_EQ (f.notifier.reports[0].kind, UserNotifier::Kind::warning);
    EXPECT_EQ (f.notifier.reports[0].title, "File Chooser");
    EXPECT_EQ (f.notifier.reports[0].message, notUpdateFileText);
    EXPECT_EQ (page.getFirmwarePath(), "");
    EXPECT_FALSE (page.getStepToggle (6).isVisible());
    EXPECT_FALSE (page.getFileStatusLabel().isEnabled());

    const struct
    {
        Byte major, minor;
        const char* text;
    } versions[] {
        { 1, 5, "You have chosen the same version (v1.05) of FW! Proceed?" },
        { 1, 3, "Ready to downgrade from v1.05 to v1.03" },
        { 2, 1, "Ready to upgrade from v1.05 to v2.01" },
    };
    for (auto& v : versions)
    {
        // Files are named v15, v13 and v21. Each accepted file replaces the one before it and
        // rewrites the status line against the synthesizer's 1.05.
        f.load (f.temp.write ("v" + juce::String (v.major) + juce::String (v.minor) + ".syx", makeUpdateFile (v.major, v.minor, 3)));
        EXPECT_EQ (page.getFileStatusLabel().getText(), juce::String (v.text));
        EXPECT_TRUE (page.getFileStatusLabel().isEnabled());
        EXPECT_TRUE (page.getStepLabel (6).isEnabled());
        EXPECT_TRUE (page.getStepToggle (6).isVisible());
    }
    const auto accepted = page.getFirmwarePath();
    EXPECT_TRUE (accepted.endsWith ("v21.syx"));
    f.tick (6);
    ASSERT_TRUE (page.getStartUpdateButton().isEnabled());

    // A rejected file after an accepted one: the accepted file, its version and the steps stay.
    Bytes damaged = makeUpdateFile (7, 7, 3);
    // A 0x0A right after the FirmwareStart message is a stray byte between messages, which the
    // check refuses.
    damaged.insert (damaged.begin() + (long) firmwareStartMessage (7, 7).size(), 0x0A); // a stray byte between messages
    f.load (f.temp.write ("damaged.syx", damaged));
    EXPECT_EQ (f.notifier.reports.back().message, notUpdateFileText);
    f.load (f.temp.folder.getChildFile ("missing.syx"));
    EXPECT_EQ (f.notifier.reports.back().kind, UserNotifier::Kind::warning);
    EXPECT_EQ (f.notifier.reports.back().title, "File Chooser");
    EXPECT_EQ (f.notifier.reports.back().message, "Could not open specified file");

    EXPECT_EQ (page.getFirmwarePath(), accepted);
    EXPECT_EQ (page.getFileVersionMajor(), 2);
    EXPECT_EQ (page.getFileVersionMinor(), 1);
    EXPECT_EQ (page.getFileStatusLabel().getText(), "Ready to upgrade from v1.05 to v2.01");
    EXPECT_TRUE (page.getStartUpdateButton().isEnabled());

    // So "Start Update" sends the accepted file, never the rejected one.
    auto report = f.runUpdate();
    expectResult (report, UserNotifier::Kind::information, completedText);
    EXPECT_EQ (f.rig.simulator.getSoftwareVersion(), 0x0201);
    f.expectNoMalformedFrames();
}

//==============================================================================
TEST (FirmwareTransfer, FullUpdateEndsWithCompletedAndTheNewVersion)
{
    PageFixture f;
    const auto fileBytes = makeUpdateFile (2, 1, 40, 300);
    // walkToStartUpdate asks for system information, so the received frames are cleared afterwards
    // to leave only the update to compare.
    f.walkToStartUpdate (f.temp.write ("update.syx", fileBytes));
    EXPECT_EQ (f.page->getFileStatusLabel().getText(), "Ready to upgrade from v1.05 to v2.01");
    f.rig.simulator.clearReceived();

    auto report = f.runUpdate();
    expectResult (report, UserNotifier::Kind::information, completedText);

    // Every message went out exactly as stored, in order, and nothing else.
    EXPECT_EQ (f.rig.simulator.getReceivedFrames(), messagesOf (fileBytes));
    EXPECT_TRUE (f.rig.simulator.hasCompletedFirmwareUpdate());
    EXPECT_EQ (f.page->getRunningUpdate(), nullptr);
    EXPECT_FALSE (f.rig.manager.isTransferRunning());
    expectBackAtTheStart (*f.page);

    // A later SystemInfo reports the new version.
    f.page->requestSystemInformation();
    f.rig.settle();
    EXPECT_EQ (f.page->getSoftwareVersionValue().getText(), "02.01 Live");
    EXPECT_EQ (f.page->getSynthVersionMajor(), 2);
    EXPECT_EQ (f.page->getSynthVersionMinor(), 1);
    f.expectNoMalformedFrames();
}

TEST (FirmwareTransfer, ResultCodesAgainstTheSimulator)
{
    // good is what the page accepts during the walk. Each case then replaces the file on disk with
    // its own bytes, so the transfer meets content the check never saw.
    const auto good = makeUpdateFile (2, 1, 6);

    auto withStrayBytes = [] {
        auto bytes = makeUpdateFile (2, 1, 6);
        auto messages = messagesOf (bytes);
        // The two stray bytes go right after the third message, so three messages go out before
        // the transfer fails with fc.
        auto at = messages[0].size() + messages[1].size() + messages[2].size();
        bytes.insert (bytes.begin() + (long) at, { 0x0D, 0x0A });
        return bytes;
    };
    auto withOverLongBlock = [] {
        auto bytes = firmwareStartMessage (2, 1);
        append (bytes, firmwareBlock (0, 64));
        Bytes block { 0xF0 };
        block.resize (1 + 8192, 0x22);
        block.push_back (0xF7);
        append (bytes, block);
        append (bytes, firmwareEndMessage());
        return bytes;
    };
    auto withExactLimitBlock = [] {
        auto bytes = firmwareStartMessage (2, 1);
        append (bytes, firmwareBlock (0, 8191));
        append (bytes, firmwareEndMessage());
        return bytes;
    };
    auto withEndInTheMiddle = [] {
        auto bytes = makeUpdateFile (2, 1, 2);
        append (bytes, firmwareBlock (9, 64));
        append (bytes, firmwareEndMessage());
        return bytes;
    };
    auto withoutEnd = [] {
        auto bytes = firmwareStartMessage (2, 1);
        append (bytes, firmwareBlock (0, 64));
        return bytes;
    };

    // The simulator refuses message 3 with status 03, and the page shows that status as the error
    // code.
    SimulatedLumo::Faults nakAt3;
    nakAt3.nakAtMessage = 3;
    nakAt3.nakStatus = 0x03;

    struct Case
    {
        const char* what;
        Bytes sent;              // the file when "Start Update" is clicked
        SimulatedLumo::Faults faults;
        UserNotifier::Kind kind;
        juce::String text;
        int messagesSent;
    };

    // Codes seen here: a refusal shows the synthesizer's status, fc means stray bytes or no
    // FirmwareEnd, and fd means an over-long block. Message counts include FirmwareStart, and the
    // "end in the middle" row stops after its first FirmwareEnd, at message 4.
    const std::vector<Case> cases {
        { "NAK with status 03 at message 3", good, nakAt3, UserNotifier::Kind::warning, errorText ("03"), 3 },
        { "FirmwareStart then FirmwareEnd", makeUpdateFile (2, 1, 0), {}, UserNotifier::Kind::information, completedText, 2 },
        { "block body of 8191 bytes", withExactLimitBlock(), {}, UserNotifier::Kind::information, completedText, 3 },
        { "command 16 in the middle ends there", withEndInTheMiddle(), {}, UserNotifier::Kind::information, completedText, 4 },
        // The file changed on disk after it was accepted.
        { "stray bytes between messages", withStrayBytes(), {}, UserNotifier::Kind::warning, errorText ("fc"), 3 },
        { "block body of 8192 bytes", withOverLongBlock(), {}, UserNotifier::Kind::warning, errorText ("fd"), 2 },
        { "file ends without FirmwareEnd", withoutEnd(), {}, UserNotifier::Kind::warning, errorText ("fc"), 2 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PageFixture f;
        auto file = f.temp.write ("update.syx", good);
        f.walkToStartUpdate (file);
        file.replaceWithData (c.sent.data(), c.sent.size());
        f.rig.simulator.setFaults (c.faults);
        f.rig.simulator.clearReceived();

        auto report = f.runUpdate();
        expectResult (report, c.kind, c.text);

        auto expected = messagesOf (c.sent);
        // The expected list is cut to the count sent. The size check after it catches any frame
        // beyond what the file's messages account for.
        expected.resize (std::min (expected.size(), (std::size_t) c.messagesSent));
        EXPECT_EQ (f.rig.simulator.getReceivedFrames(), expected);
        EXPECT_EQ ((int) f.rig.simulator.getReceivedFrames().size(), c.messagesSent);
        EXPECT_FALSE (f.rig.manager.isTransferRunning());
        expectBackAtTheStart (*f.page);
        f.expectNoMalformedFrames();
    }
}

// The file is gone when the transfer opens it: result fb, and nothing is sent, not even
// FirmwareStart.
TEST (FirmwareTransfer, FileDeletedAfterLoadingGivesFB)
{
    PageFixture f;
    auto file = f.temp.write ("update.syx", makeUpdateFile (2, 1, 3));
    f.walkToStartUpdate (file);
    ASSERT_TRUE (file.deleteFile());
    f.rig.simulator.clearReceived();

    expectResult (f.runUpdate(), UserNotifier::Kind::warning, errorText ("fb"));
    EXPECT_TRUE (f.rig.simulator.getReceivedFrames().empty());
    EXPECT_FALSE (f.rig.manager.isTransferRunning());
}

TEST (FirmwareTransfer, AFileSwappedForAPipeAfterLoadingGivesFBWithoutWaitingForIt)
{
    // The page accepted a file, which then became a named pipe nobody writes to: the transfer's
    // own open must not wait for a writer. It runs in a child that is stopped if it blocks.
    TemporaryFolder temp;
    const auto file = temp.write ("update.syx", makeUpdateFile (2, 1, 3));
    ASSERT_EQ (checkFirmwareFile (file).outcome, FirmwareFileCheck::Outcome::accepted);
    ASSERT_TRUE (file.deleteFile());
    ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0644), 0);

    const auto outcome = runWithLimits ([&] {
        SimulatorRig rig;
        rig.simulator.clearReceived();
        // Never asks to stop and ignores progress, so only the file's open decides how the run
        // ends.
        struct Never final : public FirmwareTransfer::Observer
        {
            bool shouldStop() override { return false; }
            void messageReady (std::int64_t, std::int64_t) override {}
        } observer;
        FirmwareAcknowledgements acknowledgements;
        // Built straight from the manager, the acknowledgements and the file, with no page or
        // window involved.
        FirmwareTransfer transfer (rig.manager, acknowledgements, file);
        const auto result = transfer.run (observer);
        std::string said;
        if (result != firmwareResult::cannotOpen)
            said += "result " + std::to_string (result) + "\n";
        if (! rig.simulator.getReceivedFrames().empty())
            said += "something was sent\n";
        return said;
    });
    EXPECT_TRUE (outcome.ran) << outcome.problem;
    EXPECT_EQ (outcome.problem, "");
}

TEST (FirmwareTransfer, NoOutputRunsOutOfWaitingWithFE)
{
    PageFixture f;
    f.walkToStartUpdate (f.temp.write ("update.syx", makeUpdateFile (2, 1, 3)));
    // With no output open, the first acknowledgement never comes and the wait runs out with fe.
    f.rig.manager.openOutput (-1);
    f.rig.simulator.clearReceived();

    // 1000 waits of 4 ms: about four seconds.
    expectResult (f.runUpdate(), UserNotifier::Kind::warning, errorText ("fe"));
    EXPECT_TRUE (f.rig.simulator.getReceivedFrames().empty());
    EXPECT_FALSE (f.rig.manager.isTransferRunning());
}

TEST (FirmwareTransfer, CancelDuringAWaitEndsTheTransfer)
{
    PageFixture f;
    f.walkToStartUpdate (f.temp.write ("update.syx", makeUpdateFile (2, 1, 5)));
    SimulatedLumo::Faults faults;
    faults.loseAckAtMessage = 2; // the worker waits after message 2 until cancelled (or FE)
    f.rig.simulator.setFaults (faults);

    const auto before = f.notifier.reports.size();
    f.click (f.page->getStartUpdateButton());
    auto* worker = f.page->getRunningUpdate();
    ASSERT_NE (worker, nullptr);
    // The simulator has taken message 2 and will not acknowledge it, so the worker is now waiting.
    ASSERT_TRUE (pumpUntil ([&] { return f.rig.simulator.getFirmwareMessageCount() == 2; }, resultTimeoutMs));

    // The "Cancel" button only: Escape is no shortcut of the progress window.
    auto* window = worker->getAlertWindow();
    ASSERT_NE (window, nullptr);
    // Every button in the progress window must be "Cancel", and none may be bound to Escape.
    for (auto* child : window->getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
        {
            EXPECT_EQ (button->getButtonText(), "Cancel");
            EXPECT_FALSE (button->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)));
        }
    EXPECT_TRUE (window->isCurrentlyModal());
    EXPECT_EQ (window->getName(), "Sending New Firmware to Lumo");

    window->triggerButtonClick ("Cancel");
    ASSERT_TRUE (pumpUntil ([&] { return f.notifier.reports.size() > before; }, resultTimeoutMs));
    expectResult (f.notifier.reports.back(), UserNotifier::Kind::information, cancelledText);
    // Still two: nothing more was sent after the cancel, and the update never completed.
    EXPECT_EQ (f.rig.simulator.getFirmwareMessageCount(), 2);
    EXPECT_FALSE (f.rig.simulator.hasCompletedFirmwareUpdate());
    EXPECT_FALSE (f.rig.manager.isTransferRunning());
    EXPECT_EQ (f.page->getRunningUpdate(), nullptr);
    expectBackAtTheStart (*f.page);
}

TEST (FirmwareTransfer, UnpluggingDuringAnUpdateEndsItSayingTheDeviceWentAway)
{
    VirtualMidiPorts* ports = nullptr;
    // unpluggablePorts fills ports, so the test can later remove the synthesizer's port pair.
    PageFixture f (SimulatorRig::unpluggablePorts (ports, "Lumo MIDI 1"));
    f.rig.manager.followPortChanges (false);
    f.walkToStartUpdate (f.temp.write ("update.syx", makeUpdateFile (2, 1, 5)));
    SimulatedLumo::Faults faults;
    faults.loseAckAtMessage = 2; // the worker waits after message 2: without the unplugging it would end in FE
    f.rig.simulator.setFaults (faults);

    const auto before = f.notifier.reports.size();
    f.click (f.page->getStartUpdateButton());
    ASSERT_TRUE (pumpUntil ([&] { return f.rig.simulator.getFirmwareMessageCount() == 2; }, resultTimeoutMs));
    // Removes the port pair while the worker waits for an acknowledgement that is never coming.
    ports->removePair ("Lumo MIDI 1");

    ASSERT_TRUE (pumpUntil ([&] { return f.notifier.reports.size() > before; }, resultTimeoutMs));
    const auto& report = f.notifier.reports.back();
    EXPECT_EQ (report.kind, UserNotifier::Kind::warning);
    EXPECT_TRUE (report.message.startsWith ("Sorry, the update could not be completed: the MIDI device \"Lumo MIDI 1\" went away")) << report.message;
    // The message must name the lost device rather than end with the acknowledgement timeout code.
    EXPECT_FALSE (report.message.contains ("0xfe")) << "ended by the loss, not by waiting out the acknowledgement";
    EXPECT_EQ (f.rig.simulator.getFirmwareMessageCount(), 2);
    EXPECT_FALSE (f.rig.manager.isTransferRunning());
    EXPECT_FALSE (f.rig.manager.hasOutput());
}

// An acknowledgement that arrives before an update starts must neither count as a result nor
// release the wait for FirmwareStart's answer.
TEST (FirmwareTransfer, StaleAcknowledgementDoesNotReleaseTheFirstWait)
{
    const auto fileBytes = makeUpdateFile (2, 1, 4);
    const auto allMessages = messagesOf (fileBytes);

    SimulatedLumo::Faults nakAtFirst;
    nakAtFirst.nakAtMessage = 1;
    nakAtFirst.nakStatus = 0x07;

    struct Case
    {
        const char* what;
        Byte strayStatus;
        SimulatedLumo::Faults faults;
        UserNotifier::Kind kind;
        juce::String text;
        std::size_t messagesSent;
    };

    const Case cases[] {
        // A stale status must not become the first message's result.
        { "stray rejection, then a clean update", 0x05, {}, UserNotifier::Kind::information, completedText, allMessages.size() },
        // A stale signal must not release the first wait: the synthesizer's real answer to
        // FirmwareStart decides, and nothing is sent ahead of it.
        { "stray acceptance, then the first message is refused", 0x00, nakAtFirst, UserNotifier::Kind::warning, errorText ("07"), 1 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PageFixture f;
        f.walkToStartUpdate (f.temp.write ("update.syx", fileBytes));

        // An acknowledgement nobody waited for arrives before the start.
        f.rig.simulator.emitFrame (sysex::firmwareAck (17, c.strayStatus));
        f.rig.settle();
        EXPECT_EQ (f.page->getAckStatus(), c.strayStatus);
        f.rig.simulator.setFaults (c.faults);
        f.rig.simulator.clearReceived();

        expectResult (f.runUpdate(), c.kind, c.text);
        auto expected = allMessages;
        // In the second case only FirmwareStart goes out: the real refusal of it ends the update
        // with 07.
        expected.resize (c.messagesSent);
        EXPECT_EQ (f.rig.simulator.getReceivedFrames(), expected);
        f.expectNoMalformedFrames();
    }
}

TEST (FirmwareTransfer, NothingElseGoesOutDuringATransfer)
{
    PageFixture f;
    const auto fileBytes = makeUpdateFile (2, 1, 8);
    f.walkToStartUpdate (f.temp.write ("update.syx", fileBytes));
    f.rig.simulator.clearReceived();

    // The synthesizer's own port as thru input: without a quiet line every acknowledgement
    // would be echoed back into the update.
    f.rig.manager.selectThruInput (1);
    SimulatedLumo::Faults faults;
    // The answer to message 3 comes 200 ms late, so the worker is waiting while the requests below
    // are tried.
    faults.lateAckAtMessage = 3;
    faults.lateAckMs = 200.0;
    f.rig.simulator.setFaults (faults);

    const auto before = f.notifier.reports.size();
    f.click (f.page->getStartUpdateButton());
    ASSERT_TRUE (pumpUntil ([&] { return f.rig.simulator.getFirmwareMessageCount() >= 3; }, resultTimeoutMs));

    // Other senders on the message thread while the worker waits.
    MessageCatalogue messages (f.rig.manager, f.rig.context);
    messages.sendSystemInfoRequest();
    messages.sendPatchRequest (0, 1);

    ASSERT_TRUE (pumpUntil ([&] { return f.notifier.reports.size() > before; }, resultTimeoutMs));
    f.rig.manager.selectThruInput (0);
    expectResult (f.notifier.reports.back(), UserNotifier::Kind::information, completedText);
    // Only the file's messages arrived. The request afterwards is counted once, so the requests
    // made during the transfer were not sent later either.
    EXPECT_EQ (f.rig.simulator.getReceivedFrames(), messagesOf (fileBytes));
    f.expectNoMalformedFrames();

    // The line is free again afterwards.
    messages.sendSystemInfoRequest();
    EXPECT_EQ (f.rig.simulator.countReceived (sysex::command::systemInfoRequest), 1);
}

TEST (FirmwareTransfer, PageDestroyedDuringATransfer)
{
    PageFixture f;
    f.walkToStartUpdate (f.temp.write ("update.syx", makeUpdateFile (2, 1, 5)));
    SimulatedLumo::Faults faults;
    faults.loseAckAtMessage = 2;
    f.rig.simulator.setFaults (faults);

    f.click (f.page->getStartUpdateButton());
    ASSERT_TRUE (pumpUntil ([&] { return f.rig.simulator.getFirmwareMessageCount() == 2; }, resultTimeoutMs));
    const auto reportsBefore = f.notifier.reports.size();

    // The application closes: the page goes while the worker waits.
    f.page.reset();
    EXPECT_FALSE (f.rig.manager.isTransferRunning());
    EXPECT_EQ (f.rig.manager.getFirmwarePage(), nullptr);

    // No result, success or other, reaches anyone; acknowledgements find no page.
    f.rig.simulator.emitFrame (sysex::firmwareAck (17, 0x00));
    f.rig.settle();
    pumpFor (300);
    EXPECT_EQ (f.notifier.reports.size(), reportsBefore);
    EXPECT_EQ (f.rig.simulator.getFirmwareMessageCount(), 2);
    EXPECT_FALSE (f.rig.simulator.hasCompletedFirmwareUpdate());

    MessageCatalogue (f.rig.manager, f.rig.context).sendSystemInfoRequest();
    // Two: the one sent during the walk and this one, which shows the line was freed.
    EXPECT_EQ (f.rig.simulator.countReceived (sysex::command::systemInfoRequest), 2);
}

//==============================================================================
namespace
{
// A base class of PageOnDin, so the clock and the device are built before PageFixture, whose ports
// maker uses this device.
template <typename Clock>
struct DinInterfaceOn
{
    Clock clock;
    SimulatedDinDevice device { clock };
    DinCablePorts* ports = nullptr;
};

/** The page with the synthesizer behind a simulated DIN interface's raw MIDI device, whose
    wire runs on simulated time, or on real time where the test needs writes that take it. */
template <typename Clock>
struct PageOnDin : DinInterfaceOn<Clock>, PageFixture
{
    explicit PageOnDin (SimulatedLumo::Options options = {})
        : PageFixture (
              [this] (SimulatedLumo& synth) {
                  // The rig gets the ports object. ports keeps a plain pointer to it so the test
                  // can read its counters.
                  auto din = std::make_unique<DinCablePorts> (synth, this->device);
                  this->ports = din.get();
                  return din;
              },
              options)
    {
    }
};

using PageOnDinFixture = PageOnDin<SimulatedClock>;

/** FirmwareStart, blocks of 8 KB messages (an 8190-byte body between F0 and F7), FirmwareEnd. */
Bytes updateOf8KBlocks (int blocks)
{
    // firmwareBlock (i, 8190) gives an 8192-byte message, as the first test below asserts.
    auto file = firmwareStartMessage (2, 1);
    for (int i = 0; i < blocks; ++i)
        append (file, firmwareBlock (i, 8190));
    append (file, firmwareEndMessage());
    return file;
}
} // namespace

TEST (FirmwareOverDin, EightKilobyteMessagesArriveWholeAndInOrder)
{
    PageOnDinFixture f;
    const auto fileBytes = updateOf8KBlocks (5);
    f.walkToStartUpdate (f.temp.write ("update.syx", fileBytes));
    f.rig.simulator.clearReceived();

    expectResult (f.runUpdate(), UserNotifier::Kind::information, completedText);

    const auto expected = messagesOf (fileBytes);
    // The messages are exactly 8192 bytes each, so the whole file must pass through the interface
    // without a frame being split or merged.
    ASSERT_EQ (expected[1].size(), 8192u);
    EXPECT_EQ (f.rig.simulator.getReceivedFrames(), expected);
    EXPECT_TRUE (f.rig.simulator.hasCompletedFirmwareUpdate());
    EXPECT_LE (f.device.highestFill(), 4096u);
    EXPECT_EQ (f.ports->brokenFrames(), 0);
    EXPECT_EQ (f.ports->strayBytes(), 0);
    f.expectNoMalformedFrames();
}

TEST (FirmwareOverDin, AnOutputThatFailsMidTransferEndsWithAnError)
{
    const juce::String outputFailedText = "Sorry, there was an error during the upgrade: the MIDI output stopped taking data, "
                                          "so the update was not sent completely.\nThe error code returned was 0xf9"
                                          "\n\nPlease check the MIDI connection and try again.";
    const auto fileBytes = updateOf8KBlocks (4);
    const auto messages = messagesOf (fileBytes);
    // A few kilobytes into the third message (the second block).
    const auto intoThirdMessage = (long) (messages[0].size() + messages[1].size() + 3000);

    struct Case
    {
        const char* what;
        bool stall;
    };
    for (const auto& c : { Case { "write error", false }, Case { "wire stops", true } })
    {
        SCOPED_TRACE (c.what);
        PageOnDinFixture f;
        f.walkToStartUpdate (f.temp.write ("update.syx", fileBytes));
        f.rig.simulator.clearReceived();

        SimulatedDinDevice::Faults faults;
        // The stall offset counts from what is already on the wire, and the write failure from
        // what the device has taken so far. Both point at the same place in the update.
        if (c.stall)
            faults.stallWireAfterBytes = (long) f.device.wire().size() + intoThirdMessage;
        else
            faults.failWritesAfterBytes = (long) f.device.bytesTaken() + intoThirdMessage;
        f.device.setFaults (faults);

        const auto report = f.runUpdate();
        expectResult (report, UserNotifier::Kind::warning, outputFailedText);

        // Nothing after the broken message went out, and the synthesizer never saw the end.
        EXPECT_EQ (f.rig.simulator.getReceivedFrames(), std::vector<Bytes> (messages.begin(), messages.begin() + 2));
        EXPECT_FALSE (f.rig.simulator.hasCompletedFirmwareUpdate());
        EXPECT_FALSE (f.rig.manager.isTransferRunning());
        expectBackAtTheStart (*f.page);
        f.expectNoMalformedFrames();
    }
}

TEST (FirmwareOverDin, TheWindowNeverWaitsForTheWireWhileABlockIsWritten)
{
    // A keyboard on the thru input sends active sensing while an 8 KB block crawls onto a DIN
    // wire in real time, the firmware thread inside its write all the while. The message thread
    // handles every such message as it comes; none may make it wait for that write.
    SimulatedLumo::Options patientSynthesizer;
    // The simulator waits long for each block, because a real-time DIN wire needs seconds for 8
    // KB.
    patientSynthesizer.firmwarePauseMs = 10000.0; // a block takes seconds on this wire
    PageOnDin<RealClock> f (patientSynthesizer);
    f.walkToStartUpdate (f.temp.write ("update.syx", updateOf8KBlocks (1)));
    // The keyboard is the thru input; the simulator's port stands in for it, so it is chosen
    // only now: forwarding the simulator's own replies back to it would confuse it.
    f.rig.manager.selectThruInput (1);

    // Every 5 ms during the transfer, dispatches an active sensing byte as if it came from the
    // thru input on the message thread, and records the longest time a single dispatch took.
    struct ThruKeyboard final : private juce::Timer
    {
        explicit ThruKeyboard (PageFixture& p) : fixture (p) { startTimer (5); }
        ~ThruKeyboard() override { stopTimer(); }

        void timerCallback() override
        {
            if (! fixture.rig.manager.isTransferRunning())
                return;
            const auto start = juce::Time::getMillisecondCounterHiRes();
            fixture.rig.manager.dispatchIncoming (VirtualMidiPorts::portName, juce::MidiMessage (0xFE));
            longestMs = juce::jmax (longestMs, juce::Time::getMillisecondCounterHiRes() - start);
            ++handledDuringTheUpdate;
        }

        PageFixture& fixture;
        double longestMs = 0.0;
        int handledDuringTheUpdate = 0;
    };

    ThruKeyboard keyboard (f);
    expectResult (f.runUpdate(), UserNotifier::Kind::information, completedText);
    f.rig.manager.selectThruInput (0);

    // Proves the write really had to wait for the wire; otherwise the timing below would prove
    // nothing.
    EXPECT_GT (f.device.wouldBlockCount(), 0); // the block did wait for the wire
    EXPECT_GT (keyboard.handledDuringTheUpdate, 0);
    // Each incoming message is handled in well under the time the block write is blocked.
    EXPECT_LT (keyboard.longestMs, 50.0);
    EXPECT_EQ (f.ports->strayBytes(), 0); // active sensing never landed inside the update
    f.expectNoMalformedFrames();
}

namespace
{
/** Starts an update whose worker then waits (the acknowledgement of message 2 is lost), and
    returns its progress window. */
juce::AlertWindow* startAWaitingUpdate (PageFixture& f)
{
    f.walkToStartUpdate (f.temp.write ("update.syx", makeUpdateFile (2, 1, 5)));
    SimulatedLumo::Faults faults;
    faults.loseAckAtMessage = 2;
    f.rig.simulator.setFaults (faults);
    f.click (f.page->getStartUpdateButton());
    if (f.page->getRunningUpdate() == nullptr
        || ! pumpUntil ([&] { return f.rig.simulator.getFirmwareMessageCount() == 2; }, resultTimeoutMs))
        return nullptr;
    return f.page->getRunningUpdate()->getAlertWindow();
}
} // namespace

TEST (FirmwareTransfer, NoKeyCancelsATransferOnlyAClickOnCancelDoes)
{
    PageFixture f;
    auto* window = startAWaitingUpdate (f);
    ASSERT_NE (window, nullptr);
    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr) << "the progress window is on the desktop";
    juce::Button* cancel = nullptr;
    for (auto* child : window->getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            cancel = button;
    ASSERT_NE (cancel, nullptr);

    const auto before = f.notifier.reports.size();
    // Return, Escape, Space, a letter and Command+Return: none may cancel the update.
    const juce::KeyPress keys[] = { juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey),
                                    juce::KeyPress (juce::KeyPress::spaceKey), juce::KeyPress ('c'),
                                    juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::commandModifier, 0) };
    for (bool buttonFocused : { false, true })
    {
        if (buttonFocused)
            cancel->grabKeyboardFocus(); // a user who tabbed to it, if it took the focus
        for (auto& key : keys)
        {
            // Sends the key to the window's peer, the way the operating system delivers a key
            // press.
            peer->handleKeyPress (key);
            pumpFor (20);
            // After every key the worker is still running, and no result box has appeared.
            ASSERT_NE (f.page->getRunningUpdate(), nullptr) << key.getTextDescription() << (buttonFocused ? " on the button" : "");
        }
    }
    EXPECT_EQ (f.notifier.reports.size(), before);

    window->triggerButtonClick ("Cancel");
    ASSERT_TRUE (pumpUntil ([&] { return f.notifier.reports.size() > before; }, resultTimeoutMs));
    expectResult (f.notifier.reports.back(), UserNotifier::Kind::information, cancelledText);
}

TEST (FirmwareTransfer, TheProgressBarStandsOutOnTheProgramsColours)
{
    PageFixture f;
    auto* window = startAWaitingUpdate (f);
    ASSERT_NE (window, nullptr);
    juce::ProgressBar* bar = nullptr;
    for (auto* child : window->getChildren())
        if (auto* b = dynamic_cast<juce::ProgressBar*> (child))
            bar = b;
    ASSERT_NE (bar, nullptr);

    // The empty track must not look like the window, nor the fill like the track.
    const auto windowColour = window->findColour (juce::AlertWindow::backgroundColourId);
    const auto track = bar->findColour (juce::ProgressBar::backgroundColourId);
    const auto fill = bar->findColour (juce::ProgressBar::foregroundColourId);
    EXPECT_GE (std::abs (track.getPerceivedBrightness() - windowColour.getPerceivedBrightness()), 0.12f)
        << track.toString() << " on " << windowColour.toString();
    EXPECT_GE (std::abs (fill.getPerceivedBrightness() - track.getPerceivedBrightness()), 0.12f)
        << fill.toString() << " on " << track.toString();
    EXPECT_GE (fill.getSaturation(), 0.3f) << "the fill is the look's accent, not a grey";
    EXPECT_EQ (track.getAlpha(), 255);
    EXPECT_EQ (fill.getAlpha(), 255);

    window->triggerButtonClick ("Cancel");
    // Cancelling ends the worker before the fixture is destroyed.
    pumpUntil ([&] { return f.page->getRunningUpdate() == nullptr; }, resultTimeoutMs);
}

TEST (FirmwareTransfer, TheLineIsClaimedOnTheMessageThreadBeforeTheWorkerRuns)
{
    PageFixture f;
    f.rig.simulator.clearReceived();
    FirmwareAcknowledgements acknowledgements;
    // Built with an empty file and never launched: constructing it is enough to claim the line.
    auto worker = std::make_unique<DemoBackgroundThread> (*f.page, f.rig.manager, acknowledgements, juce::File());

    // Not launched yet, and already nothing else goes out.
    EXPECT_TRUE (f.rig.manager.isTransferRunning());
    MessageCatalogue (f.rig.manager, f.rig.context).sendSystemInfoRequest();
    EXPECT_TRUE (f.rig.simulator.getReceivedFrames().empty());

    // Destroying the worker without running it releases the line.
    worker.reset();
    EXPECT_FALSE (f.rig.manager.isTransferRunning());
}

TEST (FirmwareTransfer, TheLineIsHeldFromTheMomentTheUpdateStarts)
{
    // Whatever the message thread sends once "Start Update" has been clicked (here a request
    // sent in the same breath) must not go out while the transfer runs.
    PageFixture f;
    const auto fileBytes = makeUpdateFile (2, 1, 12, 200);
    f.walkToStartUpdate (f.temp.write ("update.syx", fileBytes));
    f.rig.simulator.clearReceived();
    // Acknowledgements reach the transfer without the message loop: a little delay in each
    // keeps the transfer running while the request below is sent.
    f.rig.simulator.setReplyDelayMs (2.0);
    MessageCatalogue catalogue (f.rig.manager, f.rig.context);

    const auto before = f.notifier.reports.size();
    // Starts the update directly, and the request right after it is sent in the same turn of the
    // message thread.
    f.page->startUpdate();
    catalogue.sendSystemInfoRequest();
    // Sends a serial number request on every poll, so requests keep coming for as long as the
    // transfer runs.
    ASSERT_TRUE (pumpUntil ([&] {
        catalogue.sendSerialNumberRequest();
        return f.notifier.reports.size() > before;
    }, resultTimeoutMs));

    expectResult (f.notifier.reports.back(), UserNotifier::Kind::information, completedText);
    // The file's messages came first and back to back; requests only after FirmwareEnd.
    const auto expected = messagesOf (fileBytes);
    auto received = f.rig.simulator.getReceivedFrames();
    ASSERT_GE (received.size(), expected.size());
    // Only the first frames are compared. Requests after FirmwareEnd may follow them.
    received.resize (expected.size());
    EXPECT_EQ (received, expected);
    // The SystemInfo request sent right after the start was dropped, not held back until the end.
    EXPECT_EQ (f.rig.simulator.countReceived (sysex::command::systemInfoRequest), 0);
}

TEST (FirmwareTransfer, RunsWithoutAWindowOrTheMessageLoop)
{
    // As a command-line tool would run it: on a thread of its own, no progress window, and no
    // one turning the message loop. The acknowledgements reach it all the same.
    SimulatorRig rig;
    IgnoringPatchReceiver patches { rig.context };
    rig.manager.setSoundStore (&patches);
    TemporaryFolder temp;
    const auto fileBytes = makeUpdateFile (2, 1, 30, 500);
    const auto file = temp.write ("update.syx", fileBytes);
    rig.simulator.clearReceived();

    struct Counting final : public FirmwareTransfer::Observer
    {
        bool shouldStop() override { return false; }
        void messageReady (std::int64_t endPosition, std::int64_t size) override
        {
            lastPosition = endPosition;
            fileSize = size;
        }
        std::int64_t lastPosition = 0, fileSize = 0;
    } observer;

    FirmwareAcknowledgements acknowledgements;
    // Building the transfer already claims the line, as the check after it shows.
    std::optional<FirmwareTransfer> transfer;
    transfer.emplace (rig.manager, acknowledgements, file);
    EXPECT_TRUE (rig.manager.isTransferRunning());

    // 0xFF is not the completed code, so a run that never stores a result fails the check.
    Byte result = 0xFF;
    // Runs on a thread of its own and is joined right away. The acknowledgements reach it with no
    // message loop turning.
    std::thread runner ([&] { result = transfer->run (observer); });
    runner.join();

    EXPECT_EQ (result, firmwareResult::completed);
    EXPECT_FALSE (rig.manager.isTransferRunning());
    EXPECT_EQ (rig.simulator.getReceivedFrames(), messagesOf (fileBytes));
    EXPECT_TRUE (rig.simulator.hasCompletedFirmwareUpdate());
    // The progress callback reports where each message ends in the file. The last report lands
    // exactly at the file size.
    EXPECT_EQ (observer.lastPosition, (std::int64_t) fileBytes.size());
    EXPECT_EQ (observer.fileSize, (std::int64_t) fileBytes.size());
    rig.manager.setSoundStore (nullptr);
}
