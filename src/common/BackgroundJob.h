#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace lumo
{
/** Work that must not hold up the message thread (reading and writing files: a disk may take
    its time) done on a thread of its own, one piece at a time, its outcome handed back on the
    message thread.

    The work runs on the job's thread and returns what the message thread is to do with its
    outcome; that runs there later, unless the job is gone by then. Destroying the job waits
    for work under way to end, so that files being written are finished, never left half done,
    and drops its outcome. Message thread only. */
class BackgroundJob final
{
public:
    /** What the message thread does once the work is done. */
    using Completion = std::function<void()>;
    using Work = std::function<Completion()>;

    BackgroundJob();
    ~BackgroundJob();

    /** Starts the work; false, and nothing starts, while earlier work has not been handed back. */
    bool start (Work work);

    /** From start() until the completion has run on the message thread. */
    bool isBusy() const noexcept { return busy; }

private:
    void complete (const Completion& completion);

    juce::ThreadPool thread;
    bool busy = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (BackgroundJob)
    JUCE_DECLARE_NON_COPYABLE (BackgroundJob)
};
} // namespace lumo
