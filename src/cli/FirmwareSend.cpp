#include "cli/FirmwareSend.h"

namespace lumo::cli
{
namespace
{
    /** The longest a transfer takes to notice it should stop: one wait slice, or one message
        on a 5-pin DIN cable. */
    constexpr int stopTimeoutMs = 10000;
} // namespace

FirmwareSend::FirmwareSend (MidiManager& manager, juce::File updateFile)
    : juce::Thread ("Firmware update"),
      transfer (manager, acknowledgements, std::move (updateFile)) // claims the line, here on the message thread
{
}

FirmwareSend::~FirmwareSend()
{
    cancelPendingUpdate();
    stopRequested = true;
    stopThread (stopTimeoutMs);
}

void FirmwareSend::start()
{
    // An acknowledgement that came while no transfer was waiting must not release its first wait.
    acknowledgements.reset();
    startThread();
}

void FirmwareSend::run()
{
    resultCode = transfer.run (*this);
    finished = true;
    triggerAsyncUpdate();
}

void FirmwareSend::messageReady (std::int64_t endPosition, std::int64_t fileSize)
{
    size = fileSize;
    position = endPosition;
    triggerAsyncUpdate();
}

void FirmwareSend::handleAsyncUpdate()
{
    const auto now = position.load();
    if (now != shownPosition && onProgress)
        onProgress (now, size.load());
    shownPosition = now;

    if (finished.load() && ! reported)
    {
        reported = true;
        if (onFinished)
            onFinished (resultCode.load());
    }
}
} // namespace lumo::cli
