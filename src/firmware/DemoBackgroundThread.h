#pragma once

#include "common/Bytes.h"
#include "firmware/TransferWindowStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace lumo
{
class FirmwareUpdatePage;
class MidiManager;

/** Sends an update file to the synthesizer behind the modal progress window "Sending New
    Firmware to Lumo": message by message, waiting after each (but FirmwareEnd) for the
    synthesizer's FirmwareAck, stopping at the first failure, at FirmwareEnd or on "Cancel".

    The page creates it and launches it; it owns itself and deletes itself once it has handed
    its result code to the page. The page deletes it instead when the page goes first, which
    stops and joins the thread and reports nothing. From its creation (on the message thread)
    until its thread ends, the MIDI output carries nothing but its messages. */
class DemoBackgroundThread final : public juce::ThreadWithProgressWindow
{
public:
    static constexpr int ackWaitSlices = 1000;
    static constexpr int ackWaitSliceMs = 4;
    static constexpr int cancelTimeoutMs = 10000;

    /** `file` is the accepted update file, read when the thread starts. */
    DemoBackgroundThread (FirmwareUpdatePage& page, MidiManager& manager, juce::WaitableEvent& ackEvent, juce::File file);
    ~DemoBackgroundThread() override;

    void run() override;
    void threadComplete (bool userPressedCancel) override;

    Byte getResultCode() const noexcept { return resultCode.load(); }

private:
    enum class AckWait
    {
        acknowledged,
        exitRequested,
        timedOut
    };

    /** The transfer itself; returns the result code. */
    Byte transfer();
    AckWait waitForAcknowledgement();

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
    MidiManager& manager;
    TransferWindowStyle windowStyle;
    juce::WaitableEvent& ackEvent;
    const juce::File file;
    std::atomic<Byte> resultCode { 0 };
    std::atomic<double> transferProgress { 0.0 };
    ProgressRelay progressRelay { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DemoBackgroundThread)
};
} // namespace lumo
