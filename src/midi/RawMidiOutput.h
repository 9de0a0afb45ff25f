#pragma once

#include "midi/MidiPorts.h"
#include "midi/RawMidiDevice.h"

#include <memory>

namespace lumo
{
/** An output that writes every message straight into a raw MIDI device, whatever its length:
    the device takes what its buffer has room for, and the rest waits until the wire has made
    room. The device's own speed thus paces every message, and the kernel is never handed more
    than it can hold.

    A device that makes no room for `stallTimeoutMs`, or that fails, ends the message with an
    error. What the device already holds stays: the messages before the failed one are whole
    and may still reach the synthesizer, which recognises the cut one by the status byte that
    follows it. Only an output closed after a failure throws that away, so that closing does
    not wait for a wire that has stopped. */
class RawMidiOutput final : public MidiOutputPort
{
public:
    static constexpr int defaultStallTimeoutMs = 5000;

    enum class Outcome
    {
        written,
        stalled,
        deviceFailed
    };

    explicit RawMidiOutput (std::unique_ptr<RawMidiDevice> device, int stallTimeoutMs = defaultStallTimeoutMs);
    ~RawMidiOutput() override;

    bool sendMessageNow (const juce::MidiMessage& message) override;
    std::optional<std::size_t> bytesWaitingAfterFailure() const override;
    bool hasGone() override { return device->isGone(); }

    /** Writes `size` bytes whole, waiting for room as long as the device keeps making some. */
    Outcome write (const Byte* data, std::size_t size);

private:
    Outcome writeOrFail (const Byte* data, std::size_t size);

    std::unique_ptr<RawMidiDevice> device;
    const int stallTimeoutMs;
    bool lastWriteFailed = false;
    /** How much of the last message the device took: after a failure, the newest bytes it
        holds are those, not earlier messages'. */
    std::size_t takenOfLastMessage = 0;
};
} // namespace lumo
