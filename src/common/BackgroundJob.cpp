/*
 * Runs one piece of work at a time on a pool with a single thread and posts the completion that
 * the work returns to the message thread; a weak reference drops that completion if the job is
 * gone by then.
 */
#include "common/BackgroundJob.h"

namespace lumo
{
BackgroundJob::BackgroundJob() : thread (1) {}

BackgroundJob::~BackgroundJob()
{
    // The work is let run to its end: it may be writing files.
    thread.removeAllJobs (false, -1);
    masterReference.clear();
}

bool BackgroundJob::start (Work work)
{
    if (busy || work == nullptr)
        return false;
    busy = true;

    juce::WeakReference<BackgroundJob> self (this);
    thread.addJob ([self, work = std::move (work)] {
        auto completion = work();
        juce::MessageManager::callAsync ([self, completion = std::move (completion)] {
            if (auto* job = self.get())
                job->complete (completion);
        });
    });
    return true;
}

void BackgroundJob::complete (const Completion& completion)
{
    // `busy` is cleared before the completion runs, so the completion itself may start new work.
    busy = false;
    if (completion)
        completion();
}
} // namespace lumo
