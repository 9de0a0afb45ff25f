#pragma once

#include "library/Library.h"
#include "library/SerialWorker.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace lumo::library
{
/** The library for the program's message thread, which must never wait for the disk. Two
    threads of its own do the work: a writing thread (recorded patches, imports, the user's
    changes) and a reading thread (the table, details, "more like this"), each with its own
    connection; the write-ahead log lets the reader run beside the writer. Results come back
    on the message thread.

    Nothing is opened when it is made: the library opens on the writing thread with the first
    request, or when open() is called once the window is up.

    Requests on one Channel supersede each other: a request that a newer one on its channel
    has overtaken is not run if it has not started, and its result is dropped if it has.
    Results never arrive after the AsyncLibrary is gone. Make it, call it and destroy it on
    the message thread (record() may also be called from any other thread). */
class AsyncLibrary
{
public:
    /** Recorded patches wait at most this many at a time for the writing thread (those it could
        not write yet included); more are dropped, counted and reported (a writing thread that
        falls this far behind has stopped). */
    static constexpr size_t maximumPendingPatches = 65536;

    /** Recorded patches are written this long after the first of them arrives, together with
        those that came meanwhile: a burst of replies (a bank fetch) is written after it, in one
        transaction, instead of a transaction per reply competing with the exchange for the
        processor. Writes asked for meanwhile write them first. */
    static constexpr int recordingBatchMs = 200;

    /** `onOpened` is told, once, on the message thread, how the library opened; show its
        message when it has one. `onProblem` is told, on the message thread, what the user
        must know later on: recorded patches that could not be written yet (they are kept and
        tried again), or dropped, or damage that the check in the background found. */
    explicit AsyncLibrary (const juce::File& file, std::function<void (const LibraryOpening&)> onOpened = {},
                           std::function<void (const juce::String&)> onProblem = {}, LockWaits waits = {});
    /** Writes the patches recorded so far, then stops both threads (an import stops after
        its current file). */
    ~AsyncLibrary();

    /** Starts opening the library, if nothing has yet. */
    void open();

    //==============================================================================
    /** Copies the patch and queues it for the writing thread: never waits for the disk or
        for a lock held while writing. Does nothing while recording is off. */
    void record (const Byte* patch224, const PatchSource& source, SoundLineage lineage = {});
    void setRecording (bool shouldRecord) noexcept { recording.store (shouldRecord); }
    bool isRecording() const noexcept { return recording.load(); }
    /** Patches dropped because the queue was full, or because the library cannot be written
        (which the opening said). */
    std::int64_t droppedPatches() const noexcept { return dropped.load(); }
    /** Recorded patches the writing thread could not write yet and will try again. */
    std::int64_t patchesHeldBack() const noexcept { return heldBack.load(); }

    /** Sends a change message (on the message thread, several coalesced into one) after the
        writing thread has changed the library: recorded patches, imports, the user's changes.
        A table that shows the library listens here to show what is new. */
    juce::ChangeBroadcaster& changes() noexcept { return changeBroadcaster; }

    //==============================================================================
    struct Channel
    {
        std::atomic<std::uint64_t> latest { 0 };
    };
    std::shared_ptr<Channel> makeChannel() const { return std::make_shared<Channel>(); }

    /** Runs `job` on the reading thread and hands its result to `done` on the message thread,
        unless a newer request on the same channel has come since. */
    template <typename Result>
    void read (const std::shared_ptr<Channel>& channel, std::function<Result (Library&)> job, std::function<void (Result)> done);

    /** Runs `job` on the writing thread, after everything asked before it (recorded patches
        included), and hands its result to `done` on the message thread. */
    template <typename Result>
    void write (std::function<Result (Library&)> job, std::function<void (Result)> done);

    // The table's requests, for convenience.
    void page (const std::shared_ptr<Channel>& channel, const SoundQuery& query, std::int64_t offset, int numRows,
               std::function<void (SoundPage)> done);
    void moreLikeThis (const std::shared_ptr<Channel>& channel, SoundId sound, std::function<void (std::vector<Neighbour>)> done);

    //==============================================================================
    /** Cancels an import: it stops after the file it is reading. Any thread. */
    struct ImportControl
    {
        std::atomic<bool> cancelled { false };
        std::atomic<bool> progressPosted { false };
        void cancel() noexcept { cancelled.store (true); }
    };

    /** Imports on the writing thread; progress (as often as the message thread keeps up) and
        the summary come on the message thread. Patches recorded meanwhile are written between
        files. */
    std::shared_ptr<ImportControl> importFolder (const juce::File& folder, std::function<void (const ImportProgress&)> progress,
                                                 std::function<void (const ImportSummary&)> done);

private:
    void ensureOpening();
    Library& writerLibrary();
    Library& readerLibrary();
    void writePending();
    void deliver (std::function<void()> onMessageThread);
    void report (const juce::String& problem);
    void checkInBackground (const LibraryOpening& opening);

    const juce::File file;
    std::function<void (const LibraryOpening&)> openedCallback;
    std::function<void (const juce::String&)> problemCallback;
    const LockWaits waits;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
    LibraryCopies copies;

    std::atomic<bool> opening { false };
    juce::WaitableEvent writerOpened { true };
    LibraryOpening openedAs; // written by the writing thread before writerOpened is signalled
    std::unique_ptr<Library> writer; // the writing thread's
    std::unique_ptr<Library> reader; // the reading thread's

    std::atomic<bool> recording { true };
    std::atomic<std::int64_t> dropped { 0 };
    std::atomic<bool> dropReported { false };
    std::atomic<std::int64_t> heldBack { 0 };
    std::mutex pendingLock;
    std::vector<PatchSighting> pending;
    // The writing thread's: patches being written, and those a failed write kept for the next try.
    std::vector<PatchSighting> writing;
    bool retryPosted = false;
    bool failureReported = false;
    std::atomic<bool> stopChecking { false };
    std::vector<std::weak_ptr<ImportControl>> imports; // the message thread's
    juce::ChangeBroadcaster changeBroadcaster; // outlives the threads below

    SerialWorker writerThread { "Library writer" };
    SerialWorker readerThread { "Library reader" };
    // Checks every page of a library that was closed cleanly, without holding up the others.
    SerialWorker checkThread { "Library check" };
};

//==============================================================================
template <typename Result>
void AsyncLibrary::read (const std::shared_ptr<Channel>& channel, std::function<Result (Library&)> job,
                         std::function<void (Result)> done)
{
    ensureOpening();
    const auto request = ++channel->latest;
    readerThread.post ([this, channel, request, job = std::move (job), done = std::move (done)] {
        if (channel->latest.load() != request)
            return;
        auto result = std::make_shared<Result> (job (readerLibrary()));
        deliver ([channel, request, result, done] {
            if (channel->latest.load() == request)
                done (std::move (*result));
        });
    });
}

template <typename Result>
void AsyncLibrary::write (std::function<Result (Library&)> job, std::function<void (Result)> done)
{
    ensureOpening();
    writerThread.post ([this, job = std::move (job), done = std::move (done)] {
        writePending();
        auto result = std::make_shared<Result> (job (writerLibrary()));
        changeBroadcaster.sendChangeMessage();
        if (done)
            deliver ([result, done] { done (std::move (*result)); });
    });
}
} // namespace lumo::library
