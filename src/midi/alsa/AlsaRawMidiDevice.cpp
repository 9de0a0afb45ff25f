#include "midi/alsa/AlsaRawMidiDevice.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <vector>

namespace lumo::alsa
{
namespace
{
    /** Room the kernel must have before it wakes a waiting writer: a 31,250 baud wire frees a
        byte every 320 microseconds, and waking for each would cost far more than it gains. */
    constexpr std::size_t wakeUpRoom = 256;

    /** Sets the wake-up room; returns the size of the kernel's buffer (0 when unknown). */
    std::size_t setWakeUpRoom (snd_rawmidi_t* handle)
    {
        snd_rawmidi_params_t* params = nullptr;
        if (snd_rawmidi_params_malloc (&params) < 0)
            return 0;
        std::size_t bufferSize = 0;
        if (snd_rawmidi_params_current (handle, params) == 0)
        {
            bufferSize = snd_rawmidi_params_get_buffer_size (params);
            const auto room = std::max<std::size_t> (1, std::min (wakeUpRoom, bufferSize / 2));
            if (snd_rawmidi_params_set_avail_min (handle, params, room) == 0)
                snd_rawmidi_params (handle, params);
        }
        snd_rawmidi_params_free (params);
        return bufferSize;
    }
} // namespace

std::unique_ptr<AlsaRawMidiDevice> AlsaRawMidiDevice::open (const std::string& name, int& error)
{
    // Without blocking: a blocking open would wait for as long as another program holds
    // the device.
    snd_rawmidi_t* output = nullptr;
    error = snd_rawmidi_open (nullptr, &output, name.c_str(), SND_RAWMIDI_NONBLOCK);
    if (error < 0 || output == nullptr)
        return nullptr;

    const auto bufferSize = setWakeUpRoom (output);
    return std::unique_ptr<AlsaRawMidiDevice> (new AlsaRawMidiDevice (output, bufferSize));
}

AlsaRawMidiDevice::AlsaRawMidiDevice (snd_rawmidi_t* h, std::size_t size) : handle (h), bufferSize (size) {}

AlsaRawMidiDevice::~AlsaRawMidiDevice() { snd_rawmidi_close (handle); }

long AlsaRawMidiDevice::writeSome (const Byte* data, std::size_t size)
{
    const auto written = snd_rawmidi_write (handle, data, size);
    if (written == -EAGAIN || written == -EINTR)
        return 0;
    return (long) written;
}

RawMidiDevice::Room AlsaRawMidiDevice::waitForRoom (int timeoutMs)
{
    const int count = snd_rawmidi_poll_descriptors_count (handle);
    if (count <= 0)
        return Room::failed;

    std::vector<pollfd> descriptors ((std::size_t) count);
    if (snd_rawmidi_poll_descriptors (handle, descriptors.data(), (unsigned int) count) != count)
        return Room::failed;

    const int ready = poll (descriptors.data(), (nfds_t) count, timeoutMs);
    if (ready < 0)
        return errno == EINTR ? Room::available : Room::failed; // a signal: look again
    if (ready == 0)
        return Room::timedOut;

    unsigned short events = 0;
    if (snd_rawmidi_poll_descriptors_revents (handle, descriptors.data(), (unsigned int) count, &events) < 0)
        return Room::failed;
    if ((events & (POLLERR | POLLHUP | POLLNVAL)) != 0)
        return Room::failed;
    return Room::available;
}

void AlsaRawMidiDevice::discardPending() { snd_rawmidi_drop (handle); }

std::optional<std::size_t> AlsaRawMidiDevice::bytesWaiting()
{
    if (bufferSize == 0)
        return std::nullopt;
    snd_rawmidi_status_t* status = nullptr;
    if (snd_rawmidi_status_malloc (&status) < 0)
        return std::nullopt;
    std::optional<std::size_t> waiting;
    // The status tells the room left in the buffer; what is not room is waiting for the wire.
    if (snd_rawmidi_status (handle, status) == 0)
    {
        const auto room = snd_rawmidi_status_get_avail (status);
        waiting = room < bufferSize ? bufferSize - room : 0;
    }
    snd_rawmidi_status_free (status);
    return waiting;
}
bool AlsaRawMidiDevice::isGone()
{
    // Once a card is disconnected, the kernel answers every request on its devices so.
    snd_rawmidi_status_t* status = nullptr;
    if (snd_rawmidi_status_malloc (&status) < 0)
        return false;
    const int result = snd_rawmidi_status (handle, status);
    snd_rawmidi_status_free (status);
    return result == -ENODEV || result == -ENXIO;
}
} // namespace lumo::alsa
