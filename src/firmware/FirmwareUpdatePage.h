#pragma once

#include "common/DeviceContext.h"
#include "common/UserNotifier.h"
#include "firmware/FirmwareFile.h"
#include "firmware/FirmwareFileChooser.h"
#include "firmware/FirmwareTransfer.h"
#include "midi/MessageCatalogue.h"
#include "midi/MessageReceivers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>

namespace lumo
{
class DemoBackgroundThread;
class MidiManager;

/** The "Firmware Upgrade" page: seven steps that lead the user from three confirmations, via
    reading the synthesizer's system information and choosing the update file, to the transfer.
    A step becomes available when the one before is done; a ticked step cannot be unticked.
    The right-hand group shows what the synthesizer reports about itself. */
class FirmwareUpdatePage final : public juce::Component,
                                 public juce::Button::Listener,
                                 public juce::MessageListener,
                                 public FirmwareReceiver
{
public:
    static constexpr int numSteps = 7;

    FirmwareUpdatePage (DeviceContext& editor,
                        MidiManager& manager,
                        UserNotifier& notifier,
                        FirmwareFileChooser chooseFile = chooseFirmwareFileWithDialog);
    ~FirmwareUpdatePage() override;

    /** The smallest size at which the steps, the system information and the notice show whole. */
    static juce::Point<int> minimumSize() noexcept { return { 1194, 520 }; }

    // Button::Listener
    void buttonClicked (juce::Button* button) override;

    /** What "Back Up Lumo…" beside Step 2 does: saving everything the synthesizer holds to the
        computer before an update. The host sets it; without it the button is disabled. */
    void setBackupAction (std::function<void()> action);

    /** Receives the transfer's result (a BasicMessage): back to the first step, then the box. */
    void handleMessage (const juce::Message& message) override;

    /** Every step back to its state after construction; the file path, the version bytes and
        the last acknowledgement status stay. */
    void resetSteps();

    // System information ------------------------------------------------------------------
    void requestSystemInformation();
    void showSystemInformation (const Byte* payload, std::size_t size) override;
    void showSerialNumber (const Byte* payload, std::size_t size) override;

    // Update file ---------------------------------------------------------------------------
    /** Asks for a file and recognises it. An accepted file becomes the file to send; a
        rejected one changes nothing (the file accepted before, if any, stays). */
    void loadFirmwareFile();
    FirmwareFileCheck::Outcome checkFirmwareFile (const juce::File& file);
    juce::String describeVersionChange() const;

    // Transfer --------------------------------------------------------------------------------
    /** Starts the transfer worker with the accepted file (what "Start Update" does). */
    void startUpdate();

    /** Called by the dispatcher for every FirmwareAck that comes while no transfer runs (during
        one, the transfer takes them itself). */
    void signalFirmwareAck (Byte status) override;

    /** The status of the last acknowledgement. */
    Byte getAckStatus() const noexcept { return acknowledgements.lastStatus(); }

    /** Called by the worker on the message thread when it has finished. */
    void updateFinished (DemoBackgroundThread& worker, int resultCode);

    /** The transfer running now, or null. */
    DemoBackgroundThread* getRunningUpdate() const noexcept { return worker; }

    // State, for the host and for tests -----------------------------------------------------
    const juce::String& getFirmwarePath() const noexcept { return firmwarePath; }
    Byte getSynthVersionMajor() const noexcept { return synthVersionMajor; }
    Byte getSynthVersionMinor() const noexcept { return synthVersionMinor; }
    Byte getFileVersionMajor() const noexcept { return fileVersionMajor; }
    Byte getFileVersionMinor() const noexcept { return fileVersionMinor; }

    /** Step 1..7. */
    juce::Label& getStepLabel (int step) { return stepLabels[(std::size_t) (step - 1)]; }
    /** Steps 1, 2, 3, 4 and 6 have a toggle. */
    juce::ToggleButton& getStepToggle (int step);
    juce::TextButton& getStartProcessButton() noexcept { return startProcessButton; }
    juce::TextButton& getSystemInformationButton() noexcept { return systemInformationButton; }
    juce::TextButton& getLoadButton() noexcept { return loadButton; }
    juce::TextButton& getStartUpdateButton() noexcept { return startUpdateButton; }
    juce::TextButton& getBackupButton() noexcept { return backupButton; }
    juce::Label& getFileStatusLabel() noexcept { return fileStatusLabel; }
    juce::Label& getSoftwareVersionValue() noexcept { return softwareVersionValue; }
    juce::Label& getControlPanelVersionValue() noexcept { return controlPanelVersionValue; }
    juce::Label& getSerialNumberValue() noexcept { return serialNumberValue; }
    juce::Label& getFpgaVersionValue() noexcept { return fpgaVersionValue; }
    juce::Label& getNoticeLabel() noexcept { return noticeLabel; }
    juce::GroupComponent& getUpdateGroup() noexcept { return updateGroup; }
    juce::GroupComponent& getInformationGroup() noexcept { return informationGroup; }

    static juce::String noticeText();

private:
    void buildComponents();
    void addLabel (juce::Label& label, const juce::String& text, juce::Rectangle<int> bounds, bool enabled);
    void addButton (juce::TextButton& button, const juce::String& text, const juce::String& tooltip, juce::Rectangle<int> bounds);
    void addToggle (juce::ToggleButton& toggle, juce::Rectangle<int> bounds);
    void completeStep4();
    void keepTicked (juce::ToggleButton& toggle);

    DeviceContext& editor;
    MidiManager& manager;
    UserNotifier& notifier;
    FirmwareFileChooser chooseFile;
    MessageCatalogue messages;

    FirmwareAcknowledgements acknowledgements;
    Byte synthVersionMajor = 0, synthVersionMinor = 0;
    Byte fileVersionMajor = 0, fileVersionMinor = 0;
    juce::String firmwarePath;

    /** Not owned: it deletes itself when done, or this page deletes it when going first. */
    DemoBackgroundThread* worker = nullptr;

    juce::GroupComponent updateGroup;
    juce::Label stepHeader, confirmHeader;
    juce::TextButton startProcessButton;
    std::array<juce::Label, numSteps> stepLabels;
    juce::ToggleButton step1Toggle, step2Toggle, step3Toggle, step4Toggle, step6Toggle;
    juce::TextButton systemInformationButton, loadButton, startUpdateButton;
    juce::TextButton backupButton;
    std::function<void()> backupAction;
    juce::Label fileStatusLabel;

    juce::GroupComponent informationGroup;
    juce::Label softwareVersionCaption, softwareVersionValue;
    juce::Label controlPanelVersionCaption, controlPanelVersionValue;
    juce::Label serialNumberCaption, serialNumberValue;
    juce::Label fpgaVersionCaption, fpgaVersionValue;

    juce::Label noticeLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareUpdatePage)
};
} // namespace lumo
