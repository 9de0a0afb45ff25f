#include "transfer/BackupRun.h"

#include "store/PatchFile.h"
#include "store/multi/MultiBankFile.h"
#include "transfer/BackupFolder.h"

#include <algorithm>

namespace lumo
{
namespace
{
    constexpr int namesEstimate = 128; // one name per multi until the multis say otherwise
    constexpr double estimateAfterMs = 3000.0; // before that, the link's speed is a guess

    juce::String bankName (int bank) { return "Bank " + juce::String::charToString ((juce::juce_wchar) ('A' + bank)); }
} // namespace

bool BackupResult::isComplete() const
{
    return ! cancelled && stopReason.isEmpty()
           && std::all_of (parts.begin(), parts.end(), [] (const Part& p) { return p.saved && p.fetch.isComplete(); });
}

juce::StringArray BackupResult::savedFiles() const
{
    juce::StringArray files;
    for (const auto& p : parts)
        if (p.saved)
            files.add (p.fileName);
    return files;
}

BackupRun::BackupRun (MidiManager& m, const DeviceContext& c, const TransferClock& cl, juce::File f, TransferTiming t)
    : manager (m), context (c), clock (cl), folder (std::move (f)), timing (t), messages (m, c)
{
    for (int bank = 0; bank < numBanks; ++bank)
    {
        banks.push_back (std::make_unique<PatchBankFetch> (messages, bank));
        units.push_back ({ bankName (bank), backupfolder::bankFileName (bank), "patches", banks.back().get() });
    }
    multis = std::make_unique<MultiBankFetch> (messages);
    units.push_back ({ "Multis", backupfolder::multiFileName(), "multis", multis.get() });
    // The names unit is added once the multis are in: its requests depend on them.

    result.folder = folder;
}

BackupRun::~BackupRun()
{
    // The session goes first: it must not report into a run that is half gone.
    session.reset();
    tap.reset();
}

std::int64_t BackupRun::expectedBytes() const
{
    std::int64_t total = 0;
    for (const auto& unit : units)
        total += (std::int64_t) unit.plan->numItems() * unit.plan->replyBytes();
    if (names == nullptr)
        total += (std::int64_t) namesEstimate * sysex::multiNameReplySize;
    return total;
}

std::int64_t BackupRun::getBytesReceived() const noexcept
{
    std::int64_t current = 0;
    if (session != nullptr)
        current = (std::int64_t) session->getProgress().received * session->getPlan().replyBytes();
    return bytesOfFinishedUnits + current;
}

void BackupRun::start()
{
    if (running || tap != nullptr)
        return;

    running = true;
    startMs = clock.nowMs();
    tap = std::make_unique<SessionReplyTap> (manager, SessionReplyTap::Mode::take, clock);
    startUnit (0);
}

void BackupRun::cancel()
{
    if (! running)
        return;
    cancelRequested = true;
    if (session != nullptr)
        session->cancel(); // a session that has already ended leaves it to unitFinished
}

void BackupRun::startUnit (std::size_t index)
{
    unitIndex = index;
    auto& unit = units[index];
    session = std::make_unique<TransferSession> (manager, *unit.plan, clock, timing);
    session->onProgress = [this] (const TransferSession::Progress& p) { unitProgress (p); };
    session->onFinished = [this] (const TransferSession::Result& r) { unitFinished (r); };
    tap->feed (session.get());
    reportProgress();
    session->start();
}

void BackupRun::unitProgress (const TransferSession::Progress&) { reportProgress(); }

void BackupRun::reportProgress()
{
    if (onProgress && session != nullptr)
        onProgress (currentProgress());
}

TransferRunProgress BackupRun::currentProgress() const
{
    TransferRunProgress progress;
    if (session == nullptr)
        return progress;

    const auto& unit = units[unitIndex];
    const auto& p = session->getProgress();
    const auto expected = (double) expectedBytes();
    const auto done = (double) getBytesReceived();
    progress.fraction = expected > 0.0 ? juce::jlimit (0.0, 1.0, done / expected) : 0.0;
    progress.stage = unit.what + ": " + juce::String (p.received) + " of " + juce::String (p.expected) + " " + unit.itemsText
                     + (p.round > 0 ? " (asking again for the rest)" : "");

    const auto elapsedMs = clock.nowMs() - startMs;
    const auto bytesPerSecond = elapsedMs >= estimateAfterMs && done > 0.0 ? done * 1000.0 / elapsedMs : timing.bytesPerSecond;
    progress.secondsLeft = juce::jmax (0.0, expected - done) / bytesPerSecond;
    return progress;
}

void BackupRun::unitFinished (const TransferSession::Result& fetch)
{
    auto& unit = units[unitIndex];
    BackupResult::Part part;
    part.what = unit.what;
    part.fileName = unit.fileName;
    part.fetched = true;
    part.fetch = fetch;
    result.parts.push_back (part);
    bytesOfFinishedUnits += (std::int64_t) fetch.received * unit.plan->replyBytes();

    using Outcome = TransferSession::Outcome;
    // A Cancel that came after this part's last reply, before the run moved on, stops it here.
    if (cancelRequested)
    {
        result.cancelled = true;
        return finishRun();
    }

    switch (fetch.outcome)
    {
        case Outcome::cancelled:
            result.cancelled = true;
            return finishRun();
        case Outcome::noOutput:
            result.stopReason = "No MIDI output is open, so nothing could be asked of Lumo.";
            return finishRun();
        case Outcome::outputFailed:
            result.stopReason = "The MIDI output stopped taking data while asking for " + unit.what + ".";
            return finishRun();
        case Outcome::incomplete:
            if (! fetch.anyReply)
            {
                result.stopReason = "Lumo stopped answering: nothing came back for " + unit.what + ".";
                return finishRun();
            }
            break;
        case Outcome::complete:
            break;
    }

    if (unit.plan == multis.get())
        addNamesUnit();

    if (unitIndex + 1 < units.size())
        return startUnit (unitIndex + 1);
    finishRun();
}

void BackupRun::addNamesUnit()
{
    std::vector<MultiNameFetch::Key> keys;
    for (int n = 0; n < MultiBankFetch::numMultis; ++n)
        if (const auto& multi = multis->multi (n))
        {
            const MultiNameFetch::Key key { multi->nameKey1(), multi->nameKey2() };
            if (std::find (keys.begin(), keys.end(), key) == keys.end())
                keys.push_back (key);
        }
    if (keys.empty())
        return;

    names = std::make_unique<MultiNameFetch> (messages, std::move (keys));
    units.push_back ({ "Multi names", backupfolder::multiNamesFileName(), "names", names.get() });
}

void BackupRun::writePart (BackupResult::Part& part, const Bytes& content)
{
    const auto file = folder.getChildFile (part.fileName);
    const auto link = backupfolder::linkTarget (file);
    const auto written = backupfolder::writeAndVerify (file, content);
    part.saved = written.wasOk();
    part.writeError = written.getErrorMessage();
    if (part.saved)
        part.replacedLink = link;
}

void BackupRun::writeFiles()
{
    const auto device = context.getDeviceNumber();
    // Parts were recorded in the order of the units.
    for (std::size_t i = 0; i < result.parts.size(); ++i)
    {
        auto& part = result.parts[i];
        if (! part.fetch.isComplete())
            continue;

        if (auto* bank = dynamic_cast<PatchBankFetch*> (units[i].plan))
        {
            writePart (part, patchfile::bankFile (device, bank->allPatches().data()));
        }
        else if (units[i].plan == multis.get())
        {
            multibankfile::Bank bankOfMultis;
            for (int n = 0; n < MultiBankFetch::numMultis; ++n)
                bankOfMultis[(std::size_t) n] = *multis->multi (n);
            writePart (part, multibankfile::serialise (bankOfMultis, device));
        }
        // The names are written with the multis, below.
    }

    // The names go with the multis: saved whenever the multis are, any missing one marked.
    const bool multisSaved = std::any_of (result.parts.begin(), result.parts.end(), [] (const BackupResult::Part& p) {
        return p.saved && p.fileName == backupfolder::multiFileName();
    });
    auto namesPart = std::find_if (result.parts.begin(), result.parts.end(), [] (const BackupResult::Part& p) {
        return p.fileName == backupfolder::multiNamesFileName();
    });
    if (namesPart == result.parts.end() || names == nullptr)
        return;
    if (! multisSaved)
    {
        namesPart->notTried = "because the multis it names could not be saved";
        return;
    }

    std::vector<std::optional<MultiName>> list;
    for (int n = 0; n < MultiBankFetch::numMultis; ++n)
    {
        const auto& multi = *multis->multi (n);
        list.push_back (names->nameFor ({ multi.nameKey1(), multi.nameKey2() }));
    }
    const auto text = backupfolder::multiNamesText (list).toStdString();
    writePart (*namesPart, Bytes (text.begin(), text.end()));
}

void BackupRun::moveEarlierFilesAside()
{
    // A folder holding only an earlier backup mixes nothing: it is left as it is until this
    // backup has saved something.
    const auto saved = result.savedFiles();
    if (saved.isEmpty())
        return;

    juce::StringArray notReplaced;
    for (const auto& name : backupfolder::allFileNames())
        if (! saved.contains (name))
            notReplaced.add (name);
    result.earlierFiles = backupfolder::moveAside (folder, notReplaced);
}

void BackupRun::finishRun()
{
    running = false;

    if (! result.cancelled)
    {
        writeFiles();
        moveEarlierFilesAside();
    }

    // Answers to requests already sent may still come: keep them from the stores for as long
    // as they can take.
    tap->releaseAfter (session.get());

    if (auto callback = onFinished)
        callback (result);
}
} // namespace lumo
