/*
 * Runs posted jobs one at a time on its own thread, in posting order. post and postAfter add under
 * the lock and then notify. run moves due deferred jobs into the queue, sleeps until the next
 * deadline or a notify, and calls each job outside the lock. finish sets the flags that make later
 * posts drop, either queues every deferred job or clears the queue, appends `last`, and waits for
 * run to drain the queue and return.
 */
#include "library/SerialWorker.h"

#include <algorithm>

namespace lumo::library
{
SerialWorker::SerialWorker (const juce::String& name) : juce::Thread (name) { startThread(); }

SerialWorker::~SerialWorker() { finish (false); }

void SerialWorker::post (std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> hold (lock);
        // Checked under the lock, so a job can never slip in after finish has emptied the queue.
        if (finishing)
            return;
        jobs.push_back (std::move (job));
    }
    wake.notify_one();
}

void SerialWorker::postAfter (std::function<void()> job, int delayMs)
{
    {
        std::lock_guard<std::mutex> hold (lock);
        if (finishing)
            return;
        // A negative delay counts as 0. upper_bound places the entry after those with the same due
        // time, so two postAfter calls that land on the same tick run in posting order.
        Deferred entry { Clock::now() + std::chrono::milliseconds (std::max (0, delayMs)), std::move (job) };
        auto later = std::upper_bound (deferred.begin(), deferred.end(), entry.due,
                                       [] (Clock::time_point due, const Deferred& d) { return due < d.due; });
        deferred.insert (later, std::move (entry));
    }
    wake.notify_one();
}

void SerialWorker::queueDeferred (bool all)
{
    const auto now = Clock::now();
    // deferred is sorted by due time, so stopping at the first entry not yet due leaves only later
    // ones.
    while (! deferred.empty() && (all || deferred.front().due <= now))
    {
        jobs.push_back (std::move (deferred.front().job));
        deferred.pop_front();
    }
}

void SerialWorker::finish (bool runPending, std::function<void()> last)
{
    {
        std::lock_guard<std::mutex> hold (lock);
        // A second call, such as the destructor after an explicit finish, returns at once.
        if (finished)
            return;
        finishing = true;
        finished = true;
        if (runPending)
            queueDeferred (true);
        else
            jobs.clear();
        deferred.clear();
        if (last)
            jobs.push_back (std::move (last));
    }
    wake.notify_one();
    // Waits with no timeout; run returns once the queue is empty, because finishing is set.
    stopThread (-1);
}

void SerialWorker::run()
{
    for (;;)
    {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> hold (lock);
            for (;;)
            {
                // Rechecked after every wake: waits can wake spuriously, and a postAfter may have
                // put an earlier deadline at the front.
                queueDeferred (false);
                if (! jobs.empty() || finishing)
                    break;
                if (deferred.empty())
                    wake.wait (hold);
                else
                {
                    // A copy: the deferred job may be taken off the list while this waits.
                    const auto due = deferred.front().due;
                    wake.wait_until (hold, due);
                }
            }
            // Jobs can be empty here only when finishing, so the thread ends only after the queue
            // has drained.
            if (jobs.empty())
                return;
            job = std::move (jobs.front());
            jobs.pop_front();
        }
        // Called outside the lock, so a job that posts another job does not deadlock.
        job();
    }
}
} // namespace lumo::library
