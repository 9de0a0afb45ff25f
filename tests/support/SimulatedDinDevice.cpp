/*
 * Simulates a DIN output whose state is always brought up to the clock's current time before it is
 * judged. writeSome puts accepted bytes in `buffer`, and drainUntilNow moves the bytes the wire
 * has finished into `sent` and hands them to the listener. Every public call takes the lock and
 * drains first. The wire's timing rests on wireStart and sentAtStart, which reset when an idle
 * wire gets a byte or when the faults change. waitForRoom and runUntilEmpty work out the moment
 * they need under the lock, let the clock wait with the lock released, and then drain again.
 */
#include "support/SimulatedDinDevice.h"

#include <algorithm>
#include <cerrno>

namespace lumo::test
{
// The high-resolution millisecond counter, scaled to seconds.
double RealClock::nowSeconds() { return juce::Time::getMillisecondCounterHiRes() * 0.001; }

// While more than 2 ms are left, this sleeps in whole milliseconds and stops about 1 ms short;
// after that it yields until the deadline has passed. For example, 10 ms left sleeps 9 ms and then
// yields for the rest.
void RealClock::waitUntil (double seconds)
{
    for (;;)
    {
        const auto left = seconds - nowSeconds();
        if (left <= 0.0)
            return;
        if (left > 0.002)
            juce::Thread::sleep ((int) ((left - 0.001) * 1000.0));
        else
            juce::Thread::yield();
    }
}

//==============================================================================
SimulatedDinDevice::SimulatedDinDevice (DeviceClock& c, Options o) : clock (c), options (o) {}

// Draining first puts the bytes that finished under the old faults on the wire before the new
// faults apply.
void SimulatedDinDevice::setFaults (const Faults& newFaults)
{
    const juce::ScopedLock sl (lock);
    drainUntilNow();
    faults = newFaults;
    // A wire that starts again starts now.
    wireStart = clock.nowSeconds();
    sentAtStart = sent.size();
}

void SimulatedDinDevice::setWireListener (WireListener newListener)
{
    const juce::ScopedLock sl (lock);
    listener = std::move (newListener);
}

// A limit of -1 never stops the wire; otherwise the wire stops once the count of sent bytes
// reaches the limit.
bool SimulatedDinDevice::wireStopped() const
{
    return faults.stallWireAfterBytes >= 0 && sent.size() >= (std::size_t) faults.stallWireAfterBytes;
}

// Example: wireStart 1.0, sentAtStart 10, 13 bytes sent and fromNow 1 at 3125 bytes per second
// give 1.0 + 4/3125 = 1.00128 s.
double SimulatedDinDevice::finishOfByte (std::size_t fromNow) const
{
    // The wire sends back to back from wireStart on, so the n-th byte since then is done at
    // wireStart + n / rate: no error adds up over a long transfer.
    return wireStart + (double) (sent.size() - sentAtStart + fromNow) / options.bytesPerSecond;
}

void SimulatedDinDevice::drainUntilNow()
{
    const auto now = clock.nowSeconds();
    const auto before = sent.size();
    // Bytes move one at a time while the next one's finish time has passed, and none move past the
    // stall limit. The listener gets a single call covering every byte moved here, and no call
    // when none moved.
    while (! buffer.empty() && ! wireStopped() && finishOfByte (1) <= now)
    {
        sent.push_back (buffer.front());
        buffer.pop_front();
    }
    if (listener && sent.size() > before)
        listener (sent.data() + before, sent.size() - before);
}

// With a full 4096-byte buffer and 256 bytes wanted, needed is 256 and the answer is when the
// 256th byte from now finishes. The result is -1 when the stall would come first.
double SimulatedDinDevice::timeWhenRoomFor (std::size_t bytes) const
{
    if (room() >= bytes)
        return clock.nowSeconds();
    const auto needed = bytes - room();
    if (faults.stallWireAfterBytes >= 0 && sent.size() + needed > (std::size_t) faults.stallWireAfterBytes)
        return -1.0;
    return finishOfByte (needed);
}

// The cap lets an empty buffer satisfy a wake-up room that is set larger than the buffer.
std::size_t SimulatedDinDevice::wakeUpRoom() const { return std::min (options.wakeUpRoom, options.bufferSize); }

long SimulatedDinDevice::writeSome (const Byte* data, std::size_t size)
{
    const juce::ScopedLock sl (lock);
    drainUntilNow();
    ++writes;

    // Once `taken` reaches the limit, every later write fails, though it still counts in `writes`.
    if (faults.failWritesAfterBytes >= 0 && taken >= (std::size_t) faults.failWritesAfterBytes)
        return -EIO;

    // While room is below the wake-up room, the write takes nothing and returns 0, which counts as
    // would-block.
    if (room() < wakeUpRoom())
    {
        ++wouldBlocks;
        return 0;
    }

    // The write is limited by the free room, the per-write cap and the bytes left before the
    // failure limit. Example: limit 1000, taken 900 and a size of 500 take 100, which counts as a
    // partial write.
    auto n = std::min (size, room());
    if (options.maxBytesPerWrite > 0)
        n = std::min (n, options.maxBytesPerWrite);
    if (faults.failWritesAfterBytes >= 0)
        n = std::min (n, (std::size_t) faults.failWritesAfterBytes - taken);
    if (n < size)
        ++partials;

    // Bytes that arrive while the wire is busy continue its current run; only an empty buffer
    // starts a new one.
    if (buffer.empty())
    {
        // An idle wire starts with the first byte it gets.
        wireStart = clock.nowSeconds();
        sentAtStart = sent.size();
    }
    buffer.insert (buffer.end(), data, data + n);
    taken += n;
    largest = std::max (largest, n);
    highest = std::max (highest, buffer.size());
    return (long) n;
}

// When the wire stalls before room appears, this waits out the whole timeout and reports timedOut.
// Waiting without the lock lets other threads call in meanwhile.
RawMidiDevice::Room SimulatedDinDevice::waitForRoom (int timeoutMs)
{
    double until = 0.0;
    bool roomComes = false;
    {
        const juce::ScopedLock sl (lock);
        drainUntilNow();
        if (faults.waitFails)
            return Room::failed;
        if (room() >= wakeUpRoom())
            return Room::available;

        const auto deadline = clock.nowSeconds() + timeoutMs / 1000.0;
        const auto roomAt = timeWhenRoomFor (wakeUpRoom());
        roomComes = roomAt >= 0.0 && roomAt <= deadline;
        until = roomComes ? roomAt : deadline;
    }

    clock.waitUntil (until);

    const juce::ScopedLock sl (lock);
    drainUntilNow();
    return room() >= wakeUpRoom() ? Room::available : Room::timedOut;
}

// Draining first keeps bytes the wire has already sent out of the discarded count.
void SimulatedDinDevice::discardPending()
{
    const juce::ScopedLock sl (lock);
    drainUntilNow();
    discarded += buffer.size();
    buffer.clear();
}

// Returns false at once, without moving the clock, when the wire would stall before the buffer
// empties.
bool SimulatedDinDevice::runUntilEmpty()
{
    double until = 0.0;
    {
        const juce::ScopedLock sl (lock);
        drainUntilNow();
        if (buffer.empty())
            return true;
        const auto emptyAt = timeWhenRoomFor (options.bufferSize);
        if (emptyAt < 0.0)
            return false;
        until = emptyAt;
    }

    clock.waitUntil (until);

    const juce::ScopedLock sl (lock);
    drainUntilNow();
    return buffer.empty();
}

// Returns a copy of the sent bytes taken under the lock.
Bytes SimulatedDinDevice::wire() const
{
    const juce::ScopedLock sl (lock);
    return sent;
}

std::size_t SimulatedDinDevice::bytesTaken() const
{
    const juce::ScopedLock sl (lock);
    return taken;
}

std::size_t SimulatedDinDevice::bytesDiscarded() const
{
    const juce::ScopedLock sl (lock);
    return discarded;
}

std::size_t SimulatedDinDevice::pending() const
{
    const juce::ScopedLock sl (lock);
    return buffer.size();
}

std::size_t SimulatedDinDevice::largestWrite() const
{
    const juce::ScopedLock sl (lock);
    return largest;
}

std::size_t SimulatedDinDevice::highestFill() const
{
    const juce::ScopedLock sl (lock);
    return highest;
}

int SimulatedDinDevice::writeCalls() const
{
    const juce::ScopedLock sl (lock);
    return writes;
}

int SimulatedDinDevice::wouldBlockCount() const
{
    const juce::ScopedLock sl (lock);
    return wouldBlocks;
}

int SimulatedDinDevice::partialWriteCount() const
{
    const juce::ScopedLock sl (lock);
    return partials;
}
} // namespace lumo::test
