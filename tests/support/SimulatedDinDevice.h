#pragma once

#include "common/Bytes.h"
#include "midi/RawMidiDevice.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>

namespace lumo::test
{
/** The time a simulated device runs on. */
class DeviceClock
{
public:
    virtual ~DeviceClock() = default;
    virtual double nowSeconds() = 0;
    /** Returns once the clock reads at least `seconds`. */
    virtual void waitUntil (double seconds) = 0;
};

/** Time that passes only when someone waits: a transfer of minutes runs in microseconds. */
class SimulatedClock final : public DeviceClock
{
public:
    double nowSeconds() override { return now.load(); }
    void waitUntil (double seconds) override
    {
        auto current = now.load();
        while (current < seconds && ! now.compare_exchange_weak (current, seconds)) {}
    }

private:
    std::atomic<double> now { 0.0 };
};

/** The machine's own clock, for benchmarks that time the real thing. */
class RealClock final : public DeviceClock
{
public:
    double nowSeconds() override;
    void waitUntil (double seconds) override;
};

/** A raw MIDI output device as the kernel presents a 5-pin DIN interface: a buffer of 4096
    bytes that the wire empties at 3,125 bytes per second. A write takes what the buffer has
    room for and no more (a partial write), or nothing while less than the wake-up room is
    free (would block); waiting for room lasts until the wire has freed enough of it. Faults
    can be injected: a write error once a number of bytes were taken, a wire that stops, a
    failing wait. Every byte that leaves the buffer reaches the wire listener, in order.
    Thread-safe; the clock is the caller's. */
class SimulatedDinDevice final : public RawMidiDevice
{
public:
    struct Options
    {
        std::size_t bufferSize = 4096;
        double bytesPerSecond = 31250.0 / 10.0;
        /** Free room below which a write takes nothing and a wait goes on (ALSA's avail_min). */
        std::size_t wakeUpRoom = 256;
        /** The most one write takes, like a driver that accepts data in pieces (0: no limit). */
        std::size_t maxBytesPerWrite = 0;
    };

    struct Faults
    {
        /** Writes fail once this many bytes have been taken in all (-1: never). */
        long failWritesAfterBytes = -1;
        /** The wire stops once this many bytes have left the buffer (-1: never). */
        long stallWireAfterBytes = -1;
        /** Waiting for room reports a device error. */
        bool waitFails = false;
    };

    using WireListener = std::function<void (const Byte* data, std::size_t size)>;

    SimulatedDinDevice (DeviceClock& clock, Options options);
    explicit SimulatedDinDevice (DeviceClock& c) : SimulatedDinDevice (c, Options {}) {}

    void setFaults (const Faults& faults);
    void setWireListener (WireListener listener);

    long writeSome (const Byte* data, std::size_t size) override;
    Room waitForRoom (int timeoutMs) override;
    void discardPending() override;
    std::optional<std::size_t> bytesWaiting() override { return pending(); }

    /** Lets the clock run until the wire has sent everything the buffer holds (or has
        stopped); returns whether the buffer is empty. */
    bool runUntilEmpty();

    /** Every byte the wire sent, in order. */
    Bytes wire() const;
    std::size_t bytesTaken() const;
    std::size_t bytesDiscarded() const;
    std::size_t pending() const;
    /** The most any single write took, and the fullest the buffer ever was. */
    std::size_t largestWrite() const;
    std::size_t highestFill() const;
    int writeCalls() const;
    int wouldBlockCount() const;
    int partialWriteCount() const;

    /** The time the wire needs for `bytes` bytes at this device's speed. */
    double wireSeconds (std::size_t bytes) const { return (double) bytes / options.bytesPerSecond; }

private:
    void drainUntilNow();
    bool wireStopped() const;
    std::size_t room() const { return options.bufferSize - buffer.size(); }
    std::size_t wakeUpRoom() const;
    /** When the wire finishes the n-th byte from now (n >= 1). */
    double finishOfByte (std::size_t n) const;
    /** When the buffer will have room for `bytes` bytes, or a negative value when never. */
    double timeWhenRoomFor (std::size_t bytes) const;

    DeviceClock& clock;
    const Options options;
    mutable juce::CriticalSection lock;
    Faults faults;
    WireListener listener;

    std::deque<Byte> buffer;
    double wireStart = 0.0;      // when the wire started its current run of bytes
    std::size_t sentAtStart = 0; // bytes it had sent by then
    Bytes sent;
    std::size_t taken = 0, discarded = 0, largest = 0, highest = 0;
    int writes = 0, wouldBlocks = 0, partials = 0;
};

/** Lets an output own a device that the test keeps looking at. */
class RawMidiDeviceRef final : public RawMidiDevice
{
public:
    explicit RawMidiDeviceRef (RawMidiDevice& d) : device (d) {}
    long writeSome (const Byte* data, std::size_t size) override { return device.writeSome (data, size); }
    Room waitForRoom (int timeoutMs) override { return device.waitForRoom (timeoutMs); }
    void discardPending() override { device.discardPending(); }
    std::optional<std::size_t> bytesWaiting() override { return device.bytesWaiting(); }

private:
    RawMidiDevice& device;
};
} // namespace lumo::test
