#include "library/SerialWorker.h"

namespace lumo::library
{
SerialWorker::SerialWorker (const juce::String& threadName) : juce::Thread (threadName) { startThread(); }

SerialWorker::~SerialWorker() { finish (false); }

void SerialWorker::post (std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> hold (lock);
        if (finishing)
            return;
        jobs.push_back (std::move (job));
    }
    wake.notify_one();
}

void SerialWorker::finish (bool runPending, std::function<void()> last)
{
    {
        std::lock_guard<std::mutex> hold (lock);
        if (finished)
            return;
        finishing = true;
        finished = true;
        if (! runPending)
            jobs.clear();
        if (last)
            jobs.push_back (std::move (last));
    }
    wake.notify_one();
    stopThread (-1);
}

void SerialWorker::run()
{
    for (;;)
    {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> hold (lock);
            wake.wait (hold, [this] { return ! jobs.empty() || finishing; });
            if (jobs.empty())
                return;
            job = std::move (jobs.front());
            jobs.pop_front();
        }
        job();
    }
}
} // namespace lumo::library
