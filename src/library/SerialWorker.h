#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace lumo::library
{
/** A thread of its own that runs posted jobs one after another, in the order posted. Posting
    never waits for a job: the queue's lock is held only to add or take one. */
class SerialWorker : private juce::Thread
{
public:
    explicit SerialWorker (const juce::String& name);
    /** Ends as finish (false) does, unless finish was called before. */
    ~SerialWorker() override;

    void post (std::function<void()> job);

    /** Runs `job` once `delayMs` have passed, after the jobs posted before that time; when the
        worker finishes with `runPending` before then, it runs at once (else it is dropped). */
    void postAfter (std::function<void()> job, int delayMs);

    /** Ends the thread and waits for it: after the jobs already posted when `runPending`,
        otherwise after the job that is running (the others are dropped); `last` runs on the
        thread at the very end. Later posts are dropped. */
    void finish (bool runPending, std::function<void()> last = {});

private:
    using Clock = std::chrono::steady_clock;
    struct Deferred
    {
        Clock::time_point due;
        std::function<void()> job;
    };

    void run() override;
    /** Moves the deferred jobs that are due (all of them with `all`) to the queue. Call with the lock held. */
    void queueDeferred (bool all);

    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    std::deque<Deferred> deferred; // in the order they are due
    bool finishing = false;
    bool finished = false;
};
} // namespace lumo::library
