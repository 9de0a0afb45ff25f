#pragma once

#include "midi/RawMidiDevice.h"

#include <memory>
#include <string>

typedef struct _snd_rawmidi snd_rawmidi_t;

namespace lumo::alsa
{
/** The output of an ALSA raw MIDI device, opened without blocking: writes take what the
    kernel's buffer has room for, and waiting for room is a poll with a timeout. The kernel
    wakes a waiting writer only once a useful amount of room is free, not for every byte the
    wire sends. */
class AlsaRawMidiDevice final : public RawMidiDevice
{
public:
    /** Opens the output of the device `name` ("hw:1,0,0"). Null, with `error` set to the
        negative error number, when it cannot be opened (for example because another program
        holds it). */
    static std::unique_ptr<AlsaRawMidiDevice> open (const std::string& name, int& error);

    /** Closing lets the kernel send what its buffer still holds. */
    ~AlsaRawMidiDevice() override;

    long writeSome (const Byte* data, std::size_t size) override;
    Room waitForRoom (int timeoutMs) override;
    void discardPending() override;
    std::optional<std::size_t> bytesWaiting() override;
    bool isGone() override;

private:
    AlsaRawMidiDevice (snd_rawmidi_t* handle, std::size_t bufferSize);

    snd_rawmidi_t* const handle;
    /** The kernel's buffer for this output (0: unknown). */
    const std::size_t bufferSize;
};
} // namespace lumo::alsa
