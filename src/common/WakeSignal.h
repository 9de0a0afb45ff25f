#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace lumo
{
/** An auto-reset event for one waiting thread, woken by others: a signal releases the next
    wait (or the current one), and a wait that returns true has used it up.

    Made for hand-offs that happen thousands of times a second between two threads (a message
    and its acknowledgement). A wait first watches the signal for a few microseconds before it
    sleeps: an answer that comes that soon then costs neither thread a sleep and a wake-up, and
    the waiter is not left queuing for a processor that a busy machine gives to others. A
    sleeping waiter is woken after the lock is let go, so that it does not wake straight into
    the lock its waker still holds; a signal while nobody sleeps wakes nobody. */
class WakeSignal
{
public:
    /** How long a wait watches before it sleeps. Longer is not better: on a machine whose
        cores are all busy, the scheduler charges the watching to the thread, and a thread that
        has used more than its share is not let back on a processor when it is woken until the
        busy task's time slice ends. Measured with a firmware transfer against the simulator
        under two busy loops on two cores, per message: no watch about 80 µs, 20-50 µs of watch
        about 50 µs, 500 µs about 200 µs, 4 ms about 850 µs. */
    static constexpr int watchMicroseconds = 50;

    void signal();

    /** Waits at most `timeoutMs` (forever when negative) for a signal; false when none came. */
    bool wait (int timeoutMs);

    /** Forgets a signal that no wait has used. */
    void reset() { signalled.store (false); }

private:
    bool watch();

    std::atomic<bool> signalled { false };
    std::atomic<int> sleeping { 0 };
    std::mutex lock;
    std::condition_variable woken;
};
} // namespace lumo
