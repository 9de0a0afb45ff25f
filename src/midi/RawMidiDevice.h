#pragma once

#include "common/Bytes.h"

#include <cstddef>
#include <optional>

namespace lumo
{
/** The output side of a raw MIDI device, reduced to the calls that writing needs, so that the
    writing and pacing logic (RawMidiOutput) runs unchanged against the system's device and
    against a simulated one. No call waits longer than it is told to. */
class RawMidiDevice
{
public:
    virtual ~RawMidiDevice() = default;

    /** Hands the device as many of the `size` bytes as its buffer has room for now, without
        waiting. Returns how many it took (0 when it has no room now), or a negative error
        number when the device failed. */
    virtual long writeSome (const Byte* data, std::size_t size) = 0;

    enum class Room
    {
        available,
        timedOut,
        failed
    };

    /** Waits until the device can take more bytes, at most `timeoutMs` milliseconds. */
    virtual Room waitForRoom (int timeoutMs) = 0;

    /** Throws away what the device holds but has not sent yet (before closing a device that
        failed or stalled). */
    virtual void discardPending() = 0;

    /** Bytes the device holds but has not sent yet; nothing when it cannot tell. */
    virtual std::optional<std::size_t> bytesWaiting() = 0;

    /** Whether the device has been disconnected (a USB interface pulled out). */
    virtual bool isGone() { return false; }
};
} // namespace lumo
