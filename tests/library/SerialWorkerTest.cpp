// The library's worker threads: jobs run one at a time in the order posted; a deferred job
// waits for its time, after the jobs posted before then, and is run or dropped as the worker ends.

#include "library/SerialWorker.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

using namespace lumo::library;

namespace
{
struct Log
{
    void add (int n)
    {
        std::lock_guard<std::mutex> hold (lock);
        entries.push_back (n);
    }
    std::vector<int> get()
    {
        std::lock_guard<std::mutex> hold (lock);
        return entries;
    }
    std::mutex lock;
    std::vector<int> entries;
};

void waitFor (juce::WaitableEvent& event) { ASSERT_TRUE (event.wait (10000)); }
} // namespace

TEST (SerialWorker, DeferredJobsWaitTheirTimeAndRunInTheOrderTheyAreDue)
{
    Log log;
    juce::WaitableEvent done;
    SerialWorker worker ("test worker");
    worker.postAfter ([&] { log.add (3); }, 150);
    worker.postAfter ([&] { log.add (2); }, 60);
    worker.post ([&] { log.add (1); });
    worker.postAfter ([&] { done.signal(); }, 200);
    waitFor (done);
    EXPECT_EQ (log.get(), (std::vector<int> { 1, 2, 3 }));
}

TEST (SerialWorker, FinishingRunsOrDropsDeferredJobsAtOnce)
{
    for (const bool runPending : { true, false })
    {
        Log log;
        {
            SerialWorker worker ("test worker");
            worker.postAfter ([&] { log.add (2); }, 60 * 60 * 1000);
            worker.post ([&] { log.add (1); });
            juce::Thread::sleep (20); // the worker is asleep until the deferred job's time
            worker.finish (runPending, [&] { log.add (3); });
            worker.postAfter ([&] { log.add (4); }, 0); // after the end: never runs
        }
        const auto expected = runPending ? std::vector<int> { 1, 2, 3 } : std::vector<int> { 1, 3 };
        EXPECT_EQ (log.get(), expected) << "runPending " << runPending;
    }
}
