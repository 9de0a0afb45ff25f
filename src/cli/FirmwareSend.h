#pragma once

#include "firmware/FirmwareTransfer.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace lumo::cli
{
/** The firmware page's transfer without its window: the same FirmwareTransfer, run on a thread
    of its own while the message loop goes on, its progress and result handed back on the
    message thread. The acknowledgements reach the transfer straight from the input's thread.
    From its creation (on the message thread) until the transfer ends, the MIDI output carries
    nothing but the update's messages. Destroying it stops and joins the transfer. */
class FirmwareSend final : private juce::Thread, private FirmwareTransfer::Observer, private juce::AsyncUpdater
{
public:
    FirmwareSend (MidiManager& manager, juce::File updateFile);
    ~FirmwareSend() override;

    /** How far into the file the message about to go ends, and the file's size. */
    std::function<void (std::int64_t endPosition, std::int64_t fileSize)> onProgress;
    /** The transfer's result code (see firmwareResult), once. */
    std::function<void (Byte resultCode)> onFinished;

    void start();

    /** What the page's Cancel does: the transfer stops before the next message, or within one
        slice of its wait, and ends with result code fa. */
    void cancel() noexcept { stopRequested = true; }

private:
    void run() override;
    bool shouldStop() override { return stopRequested.load() || threadShouldExit(); }
    void messageReady (std::int64_t endPosition, std::int64_t fileSize) override;
    void handleAsyncUpdate() override;

    FirmwareAcknowledgements acknowledgements;
    FirmwareTransfer transfer;
    std::atomic<bool> stopRequested { false };
    std::atomic<std::int64_t> position { 0 }, size { 0 };
    std::atomic<bool> finished { false };
    std::atomic<Byte> resultCode { 0 };
    std::int64_t shownPosition = -1;
    bool reported = false;
};
} // namespace lumo::cli
