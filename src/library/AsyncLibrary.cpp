#include "library/AsyncLibrary.h"

#include <algorithm>

namespace lumo::library
{
AsyncLibrary::AsyncLibrary (const juce::File& libraryFile, std::function<void (const LibraryOpening&)> onOpened)
    : file (libraryFile), openedCallback (std::move (onOpened))
{
}

AsyncLibrary::~AsyncLibrary()
{
    alive->store (false);
    for (auto& weak : imports)
        if (auto control = weak.lock())
            control->cancel();
    // Each thread closes its own connection, so that closing (a checkpoint of the log) never
    // happens on the message thread.
    readerThread.finish (false, [this] { reader.reset(); });
    writerThread.finish (true, [this] {
        writePending();
        writer.reset();
    });
}

void AsyncLibrary::deliver (std::function<void()> onMessageThread)
{
    juce::MessageManager::callAsync ([alive = alive, f = std::move (onMessageThread)] {
        if (alive->load())
            f();
    });
}

void AsyncLibrary::open() { ensureOpening(); }

void AsyncLibrary::ensureOpening()
{
    if (opening.exchange (true))
        return;
    writerThread.post ([this] { writerLibrary(); });
}

Library& AsyncLibrary::writerLibrary()
{
    if (writer == nullptr)
    {
        writer = std::make_unique<Library> (file, copies);
        openedAs = writer->opening();
        writerOpened.signal();
        if (openedCallback)
            deliver ([opening = openedAs, callback = openedCallback] { callback (opening); });
    }
    return *writer;
}

Library& AsyncLibrary::readerLibrary()
{
    if (reader == nullptr)
    {
        writerOpened.wait (-1);
        reader = std::make_unique<Library> (openLibraryForReading (openedAs), copies);
    }
    return *reader;
}

//==============================================================================
void AsyncLibrary::record (const Byte* patch224, const PatchSource& source)
{
    if (! recording.load())
        return;

    auto sighting = PatchSighting::of (patch224, source, juce::Time::currentTimeMillis());
    bool wasEmpty = false;
    {
        std::lock_guard<std::mutex> hold (pendingLock);
        if (pending.size() >= maximumPendingPatches)
        {
            dropped.fetch_add (1);
            return;
        }
        wasEmpty = pending.empty();
        pending.push_back (std::move (sighting));
    }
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
        writing.swap (pending);
    }
    if (writing.empty())
        return;
    // A failure (a read-only library) drops the batch: there is nowhere to keep it.
    const bool added = writerLibrary().add (writing).result.wasOk();
    writing.clear();
    if (added)
        changeBroadcaster.sendChangeMessage();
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
    imports.erase (std::remove_if (imports.begin(), imports.end(), [] (const auto& weak) { return weak.expired(); }),
                   imports.end());
    imports.push_back (control);
    write<ImportSummary> (
        [this, folder, control, progress = std::move (progress)] (Library& library) {
            const auto report = [this, control, progress] (const ImportProgress& p) {
                if (progress && ! control->progressPosted.exchange (true))
                    deliver ([control, progress, p] {
                        control->progressPosted.store (false);
                        progress (p);
                    });
            };
            const auto shouldStop = [this, control] {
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
