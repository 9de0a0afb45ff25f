#pragma once

#include "common/Bytes.h"
#include "firmware/FirmwareTransfer.h"
#include "firmware/TransferWindowStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace lumo
{
class FirmwareUpdatePage;
class MidiManager;

/** Runs a FirmwareTransfer on its thread behind the modal progress window "Sending New Firmware
    to Lumo": the window shows how far the file has gone, and "Cancel" stops the transfer.

    The page creates it and launches it; it owns itself and deletes itself once it has handed
    its result code to the page. The page deletes it instead when the page goes first, which
    stops and joins the thread and reports nothing. From its creation (on the message thread)
    until its thread ends, the MIDI output carries nothing but the transfer's messages. */
class DemoBackgroundThread final : public juce::ThreadWithProgressWindow, private FirmwareTransfer::Observer
{
public:
    static constexpr int cancelTimeoutMs = 10000;

    /** `file` is the accepted update file, read when the thread starts. */
    DemoBackgroundThread (FirmwareUpdatePage& page, MidiManager& manager, FirmwareAcknowledgements& acknowledgements, juce::File file);
    ~DemoBackgroundThread() override;

    void run() override;
    void threadComplete (bool userPressedCancel) override;

    Byte getResultCode() const noexcept { return resultCode.load(); }

private:
    // FirmwareTransfer::Observer
    bool shouldStop() override { return threadShouldExit(); }
    void messageReady (std::int64_t endPosition, std::int64_t fileSize) override;

    /** The window's progress bar reads JUCE's progress value on the message thread without a
        lock, so the worker only publishes its progress here and a timer on the message thread
        hands it to the window. */
    struct ProgressRelay final : public juce::Timer
    {
        explicit ProgressRelay (DemoBackgroundThread& o) : owner (o) {}
        void timerCallback() override { owner.setProgress (owner.transferProgress.load()); }
        DemoBackgroundThread& owner;
    };

    FirmwareUpdatePage& page;
    TransferWindowStyle windowStyle;
    FirmwareTransfer transfer;
    std::atomic<Byte> resultCode { 0 };
    std::atomic<double> transferProgress { 0.0 };
    ProgressRelay progressRelay { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DemoBackgroundThread)
};
} // namespace lumo
