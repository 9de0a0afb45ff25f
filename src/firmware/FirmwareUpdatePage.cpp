/*
 * Drives the firmware update page: a fixed row of steps where each one the user confirms enables
 * the next, ending in a transfer run behind a progress window. Ticked toggles, the System
 * Information reply (handed in by the dispatcher once the page is registered with the manager) and
 * an accepted file load reveal the later labels and buttons, and resetSteps puts them all back.
 * The page keeps the synthesizer's version, the accepted file's path and version, and the one
 * running worker. Start Update creates the worker, which reports back through updateFinished, and
 * the result is shown from handleMessage on a later turn of the message loop.
 */
#include "firmware/FirmwareUpdatePage.h"

#include "common/AppTypeface.h"
#include "firmware/BasicMessage.h"
#include "firmware/DemoBackgroundThread.h"
#include "firmware/SystemInformation.h"
#include "midi/MidiManager.h"
#include "midi/SendFailures.h"

namespace lumo
{
namespace
{
    // Shown in the four information values until a reply fills them, and again after every reset.
    constexpr const char* noValue = "-";
    constexpr const char* noFileText = "Please load Firmware Update file to continue";
    constexpr const char* fileChooserTitle = "File Chooser";
    constexpr const char* resultTitle = "Firmware Update";

    juce::Rectangle<int> at (int x, int y, int w, int h) { return { x, y, w, h }; }
} // namespace

juce::String FirmwareUpdatePage::noticeText()
{
    return juce::String ("Please ensure no other software (e.g. a DAW) utilizing MIDI ports is running on your computer during the "
                         "update process. Lumo will either restart or \nshutdown after the update. It is important not to cut "
                         "power to Lumo when the update is engaged!")
           + "\n\n"
           + "You can update via MIDI or USB but a MIDI update will take a long time. USB is strongly recommended. Do not use a USB hub."
           + "\n\n"
           + "Attempting to install unauthorised firmware will invalidate your warranty and could\nrequire a system factory restore. "
             "Always use firmware downloaded directly from Ostrand Music GmbH website.";
}

// messages is built from the manager and the device context; buildComponents runs before the page
// registers with the manager.
FirmwareUpdatePage::FirmwareUpdatePage (DeviceContext& e, MidiManager& m, UserNotifier& n, FirmwareFileChooser chooser)
    : editor (e), manager (m), notifier (n), chooseFile (std::move (chooser)), messages (m, e)
{
    usePreferredSansSerifTypeface();
    buildComponents();

    // Last: from here on the dispatcher may call this page.
    manager.setFirmwarePage (this);
}

FirmwareUpdatePage::~FirmwareUpdatePage()
{
    // Clears the registration only if it is still this page, so a page registered later is not
    // unhooked.
    if (manager.getFirmwarePage() == this)
        manager.setFirmwarePage (nullptr);

    // A transfer still running (the application is closing): stop and join it here, so it
    // never reports to, or waits on, a page that is gone. It reports nothing.
    if (auto* running = worker)
    {
        // The pointer is cleared first, so worker never refers to a thread being destroyed;
        // deleting it stops and joins the thread.
        worker = nullptr;
        delete running;
    }
}

//==============================================================================
void FirmwareUpdatePage::addLabel (juce::Label& label, const juce::String& text, juce::Rectangle<int> bounds, bool enabled)
{
    label.setText (text, juce::dontSendNotification);
    label.setBounds (bounds);
    label.setEnabled (enabled);
    addAndMakeVisible (label);
}

void FirmwareUpdatePage::addButton (juce::TextButton& button, const juce::String& text, const juce::String& tooltip, juce::Rectangle<int> bounds)
{
    button.setButtonText (text);
    button.setTooltip (tooltip);
    button.setBounds (bounds);
    // Every button reports to this page's buttonClicked.
    button.addListener (this);
    addAndMakeVisible (button);
}

void FirmwareUpdatePage::addToggle (juce::ToggleButton& toggle, juce::Rectangle<int> bounds)
{
    toggle.setBounds (bounds);
    toggle.setToggleState (false, juce::dontSendNotification);
    toggle.addListener (this);
    // Added hidden and unticked: a toggle appears only when its step is reached.
    addChildComponent (toggle);
}

void FirmwareUpdatePage::buildComponents()
{
    updateGroup.setText ("Lumo Firmware Update");
    updateGroup.setBounds (32, 16, 522, 352);
    addAndMakeVisible (updateGroup);

    // Headers and the information panel stay enabled; the step labels start disabled and are
    // enabled one by one as the steps go on.
    addLabel (stepHeader, "Step", at (64, 48, 48, 22), true);
    addButton (startProcessButton, "Start Process", "Click to start the update process.\nPlease read the notes below.", at (120, 48, 256, 24));
    confirmHeader.setJustificationType (juce::Justification::centred);
    addLabel (confirmHeader, "Confirm", at (392, 48, 160, 22), true);

    addLabel (getStepLabel (1), "Step 1: Connect MIDI In and Out to Lumo", at (64, 80, 360, 22), false);
    addToggle (step1Toggle, at (460, 80, 128, 24));
    addLabel (getStepLabel (2), "Step 2: Back up your RAM Patches to the ROM banks (optional)", at (64, 104, 360, 22), false);
    addToggle (step2Toggle, at (460, 104, 128, 24));
    // Beside Step 2, right of its tick: a backup to the computer, whatever step the page is at.
    addButton (backupButton, juce::String::fromUTF8 ("Back Up\u2026"),
               juce::String::fromUTF8 ("Back Up Lumo\u2026\nSaves all of Lumo's patch banks and multis into a folder on this computer."),
               at (484, 104, 62, 22));
    // Stays disabled until setBackupAction supplies something to run.
    backupButton.setEnabled (false);
    addLabel (getStepLabel (3), "Step 3: Confirm Lumo Device ID is set to 17", at (64, 128, 360, 22), false);
    addToggle (step3Toggle, at (460, 128, 128, 24));

    addLabel (getStepLabel (4), "Step 4:", at (64, 158, 360, 22), false);
    addButton (systemInformationButton, "Get System Information", "Click to retrieve System Information\nRequired to proceed to next step.", at (120, 158, 256, 24));
    // Enabled when Step 3 is ticked.
    systemInformationButton.setEnabled (false);
    addToggle (step4Toggle, at (460, 158, 128, 24));

    addLabel (getStepLabel (5), "Step 5: Click Load to locate the Firmware Update file", at (64, 188, 360, 22), false);
    addButton (loadButton, "Load Firmware Update file", "Click to locate and load the\nLumo Firmware Update file.", at (120, 216, 256, 24));
    // Enabled only by completeStep4, when a reply carries a software version.
    loadButton.setEnabled (false);
    // Disabled and showing noFileText until a file is accepted.
    addLabel (fileStatusLabel, noFileText, at (120, 244, 400, 22), false);

    addLabel (getStepLabel (6), "Step 6: Do not power down synth during update!", at (64, 268, 360, 22), false);
    addToggle (step6Toggle, at (460, 268, 128, 24));

    addLabel (getStepLabel (7), "Step 7: Click Start Update button to proceed", at (64, 292, 360, 22), false);
    addButton (startUpdateButton, "Start Update", "Click to install the Update.", at (120, 320, 256, 24));
    // Enabled when Step 6 is ticked.
    startUpdateButton.setEnabled (false);

    informationGroup.setText ("Lumo System Information");
    informationGroup.setBounds (562, 16, 418, 352);
    addAndMakeVisible (informationGroup);

    addLabel (softwareVersionCaption, "Lumo Software Version:", at (590, 64, 384, 22), true);
    addLabel (softwareVersionValue, noValue, at (806, 64, 384, 22), true);
    addLabel (controlPanelVersionCaption, "Control Panel Firmware Version:", at (590, 88, 384, 22), true);
    addLabel (controlPanelVersionValue, noValue, at (806, 88, 384, 22), true);
    addLabel (serialNumberCaption, "System Serial Number:", at (590, 112, 384, 22), true);
    addLabel (serialNumberValue, noValue, at (806, 112, 384, 22), true);
    addLabel (fpgaVersionCaption, "FPGA Build Version:", at (590, 136, 384, 22), true);
    addLabel (fpgaVersionValue, noValue, at (806, 136, 384, 22), true);

    addLabel (noticeLabel, noticeText(), at (32, 376, 1024, 140), true);
}

// Maps a step number to its toggle; steps 5 and 7 have none, and such a request falls back to
// step1Toggle after the debug assertion.
juce::ToggleButton& FirmwareUpdatePage::getStepToggle (int step)
{
    switch (step)
    {
        case 1: return step1Toggle;
        case 2: return step2Toggle;
        case 3: return step3Toggle;
        case 4: return step4Toggle;
        case 6: return step6Toggle;
        default: break;
    }
    jassertfalse; // steps 5 and 7 have no toggle
    return step1Toggle;
}

//==============================================================================
void FirmwareUpdatePage::resetSteps()
{
    // Returns the page to how it was before Start Process; the Start Process and Back Up buttons,
    // the stored versions and the stored file path are left as they are. Because step6Toggle
    // becomes visible only after an accepted load, any update after a reset needs a file accepted
    // again.
    for (auto& label : stepLabels)
        label.setEnabled (false);
    fileStatusLabel.setEnabled (false);

    for (auto* toggle : { &step1Toggle, &step2Toggle, &step3Toggle, &step4Toggle, &step6Toggle })
    {
        toggle->setToggleState (false, juce::dontSendNotification);
        toggle->setVisible (false);
    }

    systemInformationButton.setEnabled (false);
    loadButton.setEnabled (false);
    startUpdateButton.setEnabled (false);

    fileStatusLabel.setText (noFileText, juce::dontSendNotification);
    for (auto* value : { &softwareVersionValue, &controlPanelVersionValue, &serialNumberValue, &fpgaVersionValue })
        value->setText (noValue, juce::dontSendNotification);
}

// A click on a ticked toggle has already unticked it; setting the tick back without notification
// triggers no further buttonClicked, so a confirmed step cannot be undone.
void FirmwareUpdatePage::keepTicked (juce::ToggleButton& toggle)
{
    toggle.setToggleState (true, juce::dontSendNotification);
}

void FirmwareUpdatePage::buttonClicked (juce::Button* button)
{
    if (button == &startProcessButton)
    {
        // Start Process can be pressed at any time and always restarts from Step 1.
        resetSteps();
        getStepLabel (1).setEnabled (true);
        step1Toggle.setToggleState (false, juce::dontSendNotification);
        step1Toggle.setVisible (true);
    }
    else if (button == &step1Toggle)
    {
        // JUCE flips a toggle's state before its listeners run, so a false state here means the
        // user has just unticked it.
        if (! step1Toggle.getToggleState())
            return keepTicked (step1Toggle);
        getStepLabel (2).setEnabled (true);
        step2Toggle.setVisible (true);
    }
    else if (button == &step2Toggle)
    {
        if (! step2Toggle.getToggleState())
            return keepTicked (step2Toggle);
        getStepLabel (3).setEnabled (true);
        step3Toggle.setVisible (true);
    }
    else if (button == &step3Toggle)
    {
        if (! step3Toggle.getToggleState())
            return keepTicked (step3Toggle);
        getStepLabel (4).setEnabled (true);
        // Step 4 gets no toggle here; completeStep4 shows it once a reply arrives.
        systemInformationButton.setEnabled (true);
    }
    else if (button == &systemInformationButton)
    {
        requestSystemInformation();
    }
    else if (button == &step4Toggle)
    {
        // Only a SystemInfo reply ticks or unticks Step 4.
        keepTicked (step4Toggle);
    }
    else if (button == &loadButton)
    {
        loadFirmwareFile();
    }
    else if (button == &step6Toggle)
    {
        if (! step6Toggle.getToggleState())
            return keepTicked (step6Toggle);
        getStepLabel (7).setEnabled (true);
        startUpdateButton.setEnabled (true);
    }
    else if (button == &startUpdateButton)
    {
        startUpdate();
    }
    else if (button == &backupButton)
    {
        // The action is empty when none was set.
        if (backupAction)
            backupAction();
    }
}

void FirmwareUpdatePage::setBackupAction (std::function<void()> action)
{
    backupAction = std::move (action);
    // Passing an empty function disables the button again.
    backupButton.setEnabled (backupAction != nullptr);
}

//==============================================================================
void FirmwareUpdatePage::requestSystemInformation()
{
    // Two separate requests; their replies arrive separately through showSystemInformation and
    // showSerialNumber.
    messages.sendSystemInfoRequest();
    messages.sendSerialNumberRequest();
}

void FirmwareUpdatePage::showSystemInformation (const Byte* payload, std::size_t size)
{
    const auto info = decodeSystemInformation (payload, size);

    // These three values are shown even from a reply without a software version.
    softwareVersionValue.setText (info.softwareVersion, juce::dontSendNotification);
    controlPanelVersionValue.setText (info.controlPanelVersion, juce::dontSendNotification);
    fpgaVersionValue.setText (info.fpgaVersion, juce::dontSendNotification);

    // Without the software version there is nothing to compare an update file with: the page
    // stays at Step 4 and the version read before (if any) is kept.
    if (! info.hasSoftwareVersion)
        return;

    // Kept for describeVersionChange when a file is loaded later.
    synthVersionMajor = info.versionMajor;
    synthVersionMinor = info.versionMinor;
    completeStep4();
}

// Runs on any reply with a software version, whatever step the page is at, and opens Step 5.
void FirmwareUpdatePage::completeStep4()
{
    step4Toggle.setToggleState (true, juce::dontSendNotification);
    step4Toggle.setVisible (true);
    getStepLabel (5).setEnabled (true);
    loadButton.setEnabled (true);
}

void FirmwareUpdatePage::showSerialNumber (const Byte* payload, std::size_t size)
{
    // Shown whenever a serial number reply comes, independent of the steps.
    serialNumberValue.setText (decodeSerialNumber (payload, size), juce::dontSendNotification);
}

//==============================================================================
void FirmwareUpdatePage::loadFirmwareFile()
{
    // With no chooser given, Load does nothing.
    if (! chooseFile)
        return;

    const auto chosen = chooseFile();
    if (! chosen.has_value())
        return;

    // The page's own checkFirmwareFile, which records an accepted file before the text below reads
    // its version.
    switch (checkFirmwareFile (*chosen))
    {
        case FirmwareFileCheck::Outcome::accepted:
            // Compares the version from the last System Information reply with that of the file
            // just accepted.
            fileStatusLabel.setText (describeVersionChange(), juce::dontSendNotification);
            fileStatusLabel.setEnabled (true);
            getStepLabel (6).setEnabled (true);
            step6Toggle.setVisible (true);
            break;

        // After a rejected or unopenable file the page stays where it was, and a file accepted
        // earlier stays the one to send.
        case FirmwareFileCheck::Outcome::cannotOpen:
            notifier.warn (fileChooserTitle, "Could not open specified file");
            break;

        case FirmwareFileCheck::Outcome::notAnUpdateFile:
            notifier.warn (fileChooserTitle, "That doesn't appear to be a Lumo Update File.\n\nPlease check the file you're selecting is correct.");
            break;
    }
}

FirmwareFileCheck::Outcome FirmwareUpdatePage::checkFirmwareFile (const juce::File& file)
{
    // Qualified because this member hides the free function of the same name; unqualified, it
    // would call itself.
    const auto check = lumo::checkFirmwareFile (file);

    // Only an accepted file replaces the one to send, so a rejected file can never be
    // flashed, and the version bytes always describe the file that would be sent.
    if (check.outcome == FirmwareFileCheck::Outcome::accepted)
    {
        firmwarePath = file.getFullPathName();
        fileVersionMajor = check.versionMajor;
        fileVersionMinor = check.versionMinor;
    }
    return check.outcome;
}

juce::String FirmwareUpdatePage::describeVersionChange() const
{
    return lumo::describeVersionChange (synthVersionMajor, synthVersionMinor, fileVersionMajor, fileVersionMinor);
}

//==============================================================================
void FirmwareUpdatePage::startUpdate()
{
    // worker is non-null from here until updateFinished or the destructor, so one transfer runs at
    // a time.
    if (worker != nullptr)
        return;

    // An acknowledgement that came while no transfer was waiting (a late one, a stray one)
    // must not release the first wait of this transfer.
    acknowledgements.reset();

    // Building the worker builds its FirmwareTransfer, which claims the MIDI line here on the
    // message thread; the worker owns itself and the page keeps only a pointer. The file is opened
    // again from the stored path when the thread starts.
    worker = new DemoBackgroundThread (*this, manager, acknowledgements, juce::File (firmwarePath));
    // Shows the modal progress window and starts the thread.
    worker->launchThread();
}

// Called for each acknowledgement, possibly on the MIDI input's thread; each call releases one
// wait of the running transfer.
void FirmwareUpdatePage::signalFirmwareAck (Byte status) { acknowledgements.signal (status); }

void FirmwareUpdatePage::updateFinished (DemoBackgroundThread& finished, int resultCode)
{
    // Called from the worker's threadComplete just before it deletes itself, so the pointer must
    // be cleared now.
    jassert (&finished == worker);
    juce::ignoreUnused (finished);
    worker = nullptr;
    // Posting moves the reset and the result dialog to a later turn of the message loop, after the
    // worker has deleted itself.
    postMessage (new BasicMessage (resultCode));
}

void FirmwareUpdatePage::handleMessage (const juce::Message& message)
{
    // Other message types are ignored.
    const auto* result = dynamic_cast<const BasicMessage*> (&message);
    if (result == nullptr)
        return;

    // After any result, the user starts again from Start Process.
    resetSteps();

    // The low byte is the result code; the lost port's name only appears in the text for
    // deviceGone.
    const auto said = describeFirmwareResult ((Byte) (result->value & 0xFF), manager.getLastLostPort());
    if (said.isWarning)
        notifier.warn (resultTitle, said.text);
    else
        notifier.inform (resultTitle, said.text);
}
} // namespace lumo
