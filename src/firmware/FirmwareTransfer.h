#pragma once

#include "common/Bytes.h"
#include "common/WakeSignal.h"
#include "midi/MessageReceivers.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace lumo
{
class MidiManager;

/** The synthesizer's acknowledgements of firmware messages, from the dispatcher to the
    transfer that waits for them: the status of the last one, and an event that releases one
    wait per acknowledgement. */
class FirmwareAcknowledgements final : public FirmwareAckSink
{
public:
    /** Before a transfer: an acknowledgement that came while none was waited for (a late one,
        a stray one) must not release its first wait. */
    void reset();

    /** One acknowledgement with its status; any thread (the input's, during a transfer). */
    void signal (Byte status) override;

    /** Waits at most `timeoutMs` for the next acknowledgement. */
    bool wait (int timeoutMs) { return event.wait (timeoutMs); }

    /** The status of the acknowledgement that released the last wait. */
    Byte lastStatus() const noexcept { return status.load(); }

private:
    WakeSignal event;
    std::atomic<Byte> status { 0 };
};

/** Sends an update file to the synthesizer message by message, on the thread that runs it:
    after each message (but FirmwareEnd) it waits for the synthesizer's acknowledgement, and it
    stops at the first failure, at FirmwareEnd or when asked to. Knows no window: the firmware
    page runs it behind its progress window, and a command-line tool can run it as it is.

    From its creation until `run` ends (or it is destroyed) the MIDI output carries nothing but
    its messages: create it on the thread whose sends must not land between them (the
    program's message thread). */
class FirmwareTransfer
{
public:
    static constexpr int ackWaitSlices = 1000;
    static constexpr int ackWaitSliceMs = 4;

    /** A device that goes away (the output, or the input the acknowledgements come from) ends
        the transfer within one wait slice, with firmwareResult::deviceGone.

        Whoever runs the transfer: asked on the transfer's thread. */
    class Observer
    {
    public:
        virtual ~Observer() = default;
        /** Checked before each message and at least every `ackWaitSliceMs` while waiting. */
        virtual bool shouldStop() = 0;
        /** Before each message is sent: how far into the file it ends. */
        virtual void messageReady (std::int64_t endPosition, std::int64_t fileSize) = 0;
    };

    /** `file` is the accepted update file, read when the transfer runs. */
    FirmwareTransfer (MidiManager& manager, FirmwareAcknowledgements& acknowledgements, juce::File file);
    ~FirmwareTransfer();

    /** The whole transfer; returns its result code (see firmwareResult). Releases the line. */
    Byte run (Observer& observer);

private:
    enum class AckWait
    {
        acknowledged,
        stopRequested,
        timedOut,
        deviceGone
    };

    Byte transfer (Observer& observer);
    AckWait waitForAcknowledgement (Observer& observer);

    bool deviceWentAway() const;

    MidiManager& manager;
    FirmwareAcknowledgements& acknowledgements;
    const juce::File file;
    /** The manager's count of lost ports when the line was claimed. */
    const int lossesAtStart;

    JUCE_DECLARE_NON_COPYABLE (FirmwareTransfer)
};
} // namespace lumo
