/*
 * Gives the message thread access to the library file without waiting. Writes, recorded patches
 * and imports run on a serial writer thread, reads run on a reader thread, and a third thread
 * checks the file once it is open. Results and problems come back through deliver, which drops
 * them once the destructor has cleared the shared alive flag. Recorded patches gather in pending
 * under pendingLock, move to writing on the writer thread, and stay there for a retry when a write
 * fails. The reader opens its connection only after the writer has opened the file and recorded
 * how it opened.
 */
#include "library/AsyncLibrary.h"

#include <algorithm>

namespace lumo::library
{
AsyncLibrary::AsyncLibrary (const juce::File& libraryFile, std::function<void (const LibraryOpening&)> onOpened,
                            std::function<void (const juce::String&)> onProblem, LockWaits waitsToUse)
    : file (libraryFile), openedCallback (std::move (onOpened)), problemCallback (std::move (onProblem)), waits (waitsToUse)
{
}

AsyncLibrary::~AsyncLibrary()
{
    // Cleared first so that callbacks still queued on the message thread do nothing once this
    // object is gone.
    alive->store (false);
    // A running checkLibraryFile watches this flag and can end early.
    stopChecking.store (true);
    checkThread.finish (false);
    // A cancelled import stops after its current file, so the writer thread is not held for a
    // whole folder.
    for (auto& weak : imports)
        if (auto control = weak.lock())
            control->cancel();
    // Each thread closes its own connection, so that closing (a checkpoint of the log) never
    // happens on the message thread.
    readerThread.finish (false, [this] { reader.reset(); });
    writerThread.finish (true, [this] {
        // Written once more on the writer thread; whatever is still in writing afterwards could
        // not be stored.
        writePending();
        // Nobody is left to tell in the window: the log is the last place to say it.
        if (! writing.empty())
            juce::Logger::writeToLog ("Lumo Manager: " + juce::String ((int) writing.size())
                                      + " recorded patches could not be written to the library before it closed.");
        writer.reset();
    });
}

void AsyncLibrary::report (const juce::String& problem)
{
    if (problemCallback)
        deliver ([problem, callback = problemCallback] { callback (problem); });
}

void AsyncLibrary::checkInBackground (const LibraryOpening& opened)
{
    // A library whose pages were already checked, or one that is unavailable, needs no check.
    if (opened.pagesChecked || opened.state == LibraryOpening::State::unavailable)
        return;
    checkThread.post ([this, opened] {
        const auto problem = checkLibraryFile (opened, stopChecking);
        if (problem.isNotEmpty())
            report (problem);
    });
}

void AsyncLibrary::deliver (std::function<void()> onMessageThread)
{
    // The shared flag outlives this object, so a callback that runs after destruction sees false
    // and returns.
    juce::MessageManager::callAsync ([alive = alive, f = std::move (onMessageThread)] {
        if (alive->load())
            f();
    });
}

void AsyncLibrary::open() { ensureOpening(); }

void AsyncLibrary::ensureOpening()
{
    // Only the first caller posts the opening, however many threads call at once.
    if (opening.exchange (true))
        return;
    writerThread.post ([this] { writerLibrary(); });
}

Library& AsyncLibrary::writerLibrary()
{
    if (writer == nullptr)
    {
        // Runs only on the writer thread; openedAs is set before writerOpened is signalled, so the
        // reader sees it complete.
        writer = std::make_unique<Library> (openLibraryFile (file, waits), copies);
        openedAs = writer->opening();
        writerOpened.signal();
        if (openedCallback)
            deliver ([opening = openedAs, callback = openedCallback] { callback (opening); });
        checkInBackground (openedAs);
    }
    return *writer;
}

Library& AsyncLibrary::readerLibrary()
{
    if (reader == nullptr)
    {
        // Blocks the reader thread until the writer has opened the file, because the reader's
        // connection is opened from openedAs.
        writerOpened.wait (-1);
        reader = std::make_unique<Library> (openLibraryForReading (openedAs), copies);
    }
    return *reader;
}

//==============================================================================
void AsyncLibrary::record (const Byte* patch224, const PatchSource& source, SoundLineage lineage)
{
    if (! recording.load())
        return;

    auto sighting = PatchSighting::of (patch224, source, juce::Time::currentTimeMillis());
    sighting.lineage = std::move (lineage);
    bool wasEmpty = false;
    {
        std::lock_guard<std::mutex> hold (pendingLock);
        // Patches held back after a failed write count against the limit too: with 65,000 held
        // back and 536 pending, the next patch is dropped.
        if (pending.size() + (size_t) heldBack.load() >= maximumPendingPatches)
        {
            dropped.fetch_add (1);
            // Reported once per run of drops; a successful write clears dropReported.
            if (! dropReported.exchange (true))
                report ("The library has not been written for a while, and recorded patches are being dropped: "
                        + juce::String ((int) maximumPendingPatches) + " are waiting already.");
            return;
        }
        wasEmpty = pending.empty();
        pending.push_back (std::move (sighting));
    }
    // Only the patch that finds the queue empty schedules a write, recordingBatchMs later, so a
    // burst shares one transaction.
    if (wasEmpty)
    {
        ensureOpening();
        writerThread.postAfter ([this] { writePending(); }, recordingBatchMs);
    }
}

void AsyncLibrary::writePending()
{
    {
        std::lock_guard<std::mutex> hold (pendingLock);
        // After what an earlier try could not write, in the order recorded.
        if (writing.empty())
            writing.swap (pending);
        else
        {
            writing.insert (writing.end(), pending.begin(), pending.end());
            pending.clear();
        }
    }
    if (writing.empty())
        return;

    auto& library = writerLibrary();
    const auto added = library.add (writing);
    if (added.result.wasOk())
    {
        writing.clear();
        heldBack.store (0);
        dropReported.store (false);
        if (failureReported)
            report ("The recorded patches that were waiting are in the library now.");
        failureReported = false;
        changeBroadcaster.sendChangeMessage();
        return;
    }

    // A library that cannot be written loses the patches: they are counted as dropped instead of
    // retried.
    if (! library.isWritable())
    {
        // The opening said why nothing is recorded; there is nowhere to keep them.
        dropped.fetch_add ((std::int64_t) writing.size());
        writing.clear();
        heldBack.store (0);
        return;
    }

    // Kept for the next try (another program holds the library, the disk is full...): said
    // once, and again only after they could be written.
    heldBack.store ((std::int64_t) writing.size());
    if (! failureReported)
        report (juce::String ((int) writing.size()) + " recorded patches could not be written to the library yet. They are kept"
                " and written as soon as it can be done.\n" + added.result.getErrorMessage());
    failureReported = true;
    // At most one retry stays queued; writes asked for meanwhile also flush writing first.
    if (! retryPosted)
    {
        retryPosted = true;
        writerThread.postAfter ([this] {
            retryPosted = false;
            writePending();
        }, waits.recordRetryMs);
    }
}

//==============================================================================
void AsyncLibrary::page (const std::shared_ptr<Channel>& channel, const SoundQuery& query, std::int64_t offset,
                         int numRows, std::function<void (SoundPage)> done)
{
    read<SoundPage> (
        channel, [query, offset, numRows] (Library& library) { return library.page (query, offset, numRows); },
        std::move (done));
}

void AsyncLibrary::moreLikeThis (const std::shared_ptr<Channel>& channel, SoundId sound,
                                 std::function<void (std::vector<Neighbour>)> done)
{
    read<std::vector<Neighbour>> (
        channel, [sound] (Library& library) { return library.moreLikeThis (sound); }, std::move (done));
}

std::shared_ptr<AsyncLibrary::ImportControl> AsyncLibrary::importFolder (const juce::File& folder,
                                                                          std::function<void (const ImportProgress&)> progress,
                                                                          std::function<void (const ImportSummary&)> done)
{
    auto control = std::make_shared<ImportControl>();
    // Controls of finished imports have expired and are pruned, so the list does not grow.
    imports.erase (std::remove_if (imports.begin(), imports.end(), [] (const auto& weak) { return weak.expired(); }),
                   imports.end());
    imports.push_back (control);
    write<ImportSummary> (
        [this, folder, control, progress = std::move (progress)] (Library& library) {
            const auto report = [this, control, progress] (const ImportProgress& p) {
                // Only one progress message waits on the message thread at a time; progress that
                // arrives before it runs is skipped.
                if (progress && ! control->progressPosted.exchange (true))
                    deliver ([control, progress, p] {
                        control->progressPosted.store (false);
                        progress (p);
                    });
            };
            const auto shouldStop = [this, control] {
                // Each cancellation check also writes recorded patches, so they reach the library
                // between the files of a long import.
                writePending();
                return control->cancelled.load();
            };
            return library.importFolder (folder, report, shouldStop);
        },
        [done = std::move (done)] (ImportSummary summary) {
            if (done)
                done (summary);
        });
    return control;
}
} // namespace lumo::library
