#pragma once

#include <algorithm>

namespace lumo
{
/** When to try again to open a port that is there but would not open (another program holds
    it): at once the first time, then after waits that double, up to a longest wait. Trying
    costs a listing of the system's ports, which the system announces to every program that
    follows them; trying on every look at the ports would keep them all busy. Times are in
    milliseconds on any steady clock. */
class RetrySchedule
{
public:
    static constexpr double firstWaitMs = 1000.0;
    static constexpr double longestWaitMs = 8000.0;

    /** An attempt failed at `nowMs`: the next waits longer than the last. */
    void failed (double nowMs)
    {
        wait = wait <= 0.0 ? firstWaitMs : std::min (wait * 2.0, longestWaitMs);
        dueAt = nowMs + wait;
    }

    /** The port opened, went or was chosen anew: the next attempt is at once. */
    void reset() { wait = 0.0; }

    bool isDue (double nowMs) const { return wait <= 0.0 || nowMs >= dueAt; }

    /** How long until the next attempt is due (0 when it is). */
    double msUntilDue (double nowMs) const { return isDue (nowMs) ? 0.0 : dueAt - nowMs; }

private:
    double wait = 0.0;
    double dueAt = 0.0;
};
} // namespace lumo
