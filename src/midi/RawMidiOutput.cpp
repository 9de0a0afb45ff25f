/*
 * Writes each message into a raw device piece by piece: write resets the count of bytes taken and
 * records whether writeOrFail succeeded, while writeOrFail hands the device what it will take and
 * waits for room in between. That recorded failure decides how much backlog
 * bytesWaitingAfterFailure reports and whether the destructor discards it.
 */
#include "midi/RawMidiOutput.h"

#include <algorithm>

namespace lumo
{
RawMidiOutput::RawMidiOutput (std::unique_ptr<RawMidiDevice> d, int timeoutMs) : device (std::move (d)), stallTimeoutMs (timeoutMs)
{
    jassert (device != nullptr);
}

RawMidiOutput::~RawMidiOutput()
{
    // After a successful last write, closing leaves the held bytes to drain.
    if (lastWriteFailed)
        device->discardPending();
}

bool RawMidiOutput::sendMessageNow (const juce::MidiMessage& message)
{
    return write (message.getRawData(), (std::size_t) message.getRawDataSize()) == Outcome::written;
}

std::optional<std::size_t> RawMidiOutput::bytesWaitingAfterFailure() const
{
    if (! lastWriteFailed)
        return std::size_t { 0 };
    const auto waiting = device->bytesWaiting();
    if (! waiting.has_value())
        return std::nullopt;
    // The newest bytes held belong to the failed message, so they are subtracted: 40 waiting with
    // 10 of it taken gives 30 bytes of earlier messages; fewer waiting than taken gives 0.
    return *waiting > takenOfLastMessage ? *waiting - takenOfLastMessage : 0;
}

RawMidiOutput::Outcome RawMidiOutput::write (const Byte* data, std::size_t size)
{
    takenOfLastMessage = 0;
    const auto outcome = writeOrFail (data, size);
    lastWriteFailed = outcome != Outcome::written;
    return outcome;
}

RawMidiOutput::Outcome RawMidiOutput::writeOrFail (const Byte* data, std::size_t size)
{
    while (size > 0)
    {
        const auto taken = device->writeSome (data, size);
        if (taken < 0)
            return Outcome::deviceFailed;

        if (taken > 0)
        {
            // min keeps a device that reports more than it was offered from making size underflow.
            const auto n = std::min ((std::size_t) taken, size);
            takenOfLastMessage += n;
            data += n;
            size -= n;
            continue;
        }

        // No room: wait for the wire to drain some. Each wait is a fresh allowance, so only a
        // device that makes no room at all for the whole time counts as stalled.
        switch (device->waitForRoom (stallTimeoutMs))
        {
            case RawMidiDevice::Room::available: break;
            case RawMidiDevice::Room::timedOut: return Outcome::stalled;
            case RawMidiDevice::Room::failed: return Outcome::deviceFailed;
        }
    }
    return Outcome::written;
}
} // namespace lumo
