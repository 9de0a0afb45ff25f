/*
 * Runs a whole backup as a queue of units: 26 patch banks, then the multi bank, then, once the
 * multis are in, a unit for their names. Each unit is fetched by its own TransferSession, one
 * after another, while a SessionReplyTap takes the replies. unitFinished records a part for each
 * unit, then moves on or stops. finishRun turns complete parts into files and hands them to the
 * writer. The writer runs writeBackup and then a callback that records what was saved and calls
 * onFinished. Progress is measured in reply bytes across all units.
 */
#include "transfer/BackupRun.h"

#include "common/BankLetter.h"
#include "store/PatchFile.h"
#include "store/multi/MultiBankFile.h"
#include "midi/SendFailures.h"
#include "transfer/BackupFolder.h"

#include <algorithm>

namespace lumo
{
namespace
{
    constexpr int namesEstimate = 128; // one name per multi until the multis say otherwise
    constexpr double estimateAfterMs = 3000.0; // before that, the link's speed is a guess

    juce::String bankName (int bank) { return "Bank " + bankLetter (bank); }
} // namespace

bool BackupResult::isComplete() const
{
    // Parts exist only for units that ran. A run stopped early also has a stopReason, so it never
    // counts as complete.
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

// Units are built in fetch order, and unitFinished appends one part per unit in the same order.
// filesToWrite and reportSavedPatches rely on this to match result.parts[i] with units[i].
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
    // Each unit's size is its item count times its reply size. Until the names unit exists, its
    // size is estimated as 128 name replies.
    for (const auto& unit : units)
        total += (std::int64_t) unit.plan->numItems() * unit.plan->replyBytes();
    if (names == nullptr)
        total += (std::int64_t) namesEstimate * sysex::multiNameReplySize;
    return total;
}

std::int64_t BackupRun::getBytesReceived() const noexcept
{
    std::int64_t current = 0;
    // Finished units add the bytes of what they actually received. The running session adds its
    // received count times its reply size.
    if (session != nullptr)
        current = (std::int64_t) session->getProgress().received * session->getPlan().replyBytes();
    return bytesOfFinishedUnits + current;
}

void BackupRun::start()
{
    // The tap stays set after the first start, even once the run has ended, so a run can only be
    // started once.
    if (running || tap != nullptr)
        return;

    running = true;
    startMs = clock.nowMs();
    lossesAtStart = manager.getPortLosses();
    tap = std::make_unique<SessionReplyTap> (manager, SessionReplyTap::Mode::take, clock);
    startUnit (0);
}

void BackupRun::cancel()
{
    // Once the files are being written, Cancel is ignored, so a backup half on disk is never
    // abandoned.
    if (! running || writer.isBusy())
        return;
    cancelRequested = true;
    if (session != nullptr)
        session->cancel(); // a session that has already ended leaves it to unitFinished
}

void BackupRun::startUnit (std::size_t index)
{
    unitIndex = index;
    auto& unit = units[index];
    // Each unit gets a new session, replacing the previous one. The tap is pointed at it before it
    // starts, so no reply is missed.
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
    if (writer.isBusy())
    {
        progress.fraction = 1.0;
        progress.stage = "Saving the files in " + folder.getFullPathName();
        return progress;
    }
    if (session == nullptr)
        return progress;

    const auto& unit = units[unitIndex];
    const auto& p = session->getProgress();
    const auto expected = (double) expectedBytes();
    const auto done = (double) getBytesReceived();
    // E.g. with 100000 bytes expected and 25000 received, the fraction is 0.25. It is clamped
    // because units may return more than was expected.
    progress.fraction = expected > 0.0 ? juce::jlimit (0.0, 1.0, done / expected) : 0.0;
    progress.stage = unit.what + ": " + juce::String (p.received) + " of " + juce::String (p.expected) + " " + unit.itemsText
                     + (p.round > 0 ? " (asking again for the rest)" : "");

    const auto elapsedMs = clock.nowMs() - startMs;
    // For the first 3 s, the speed comes from the configured timing. After that it is measured:
    // 60000 bytes in 6000 ms gives 10000 bytes/s, so 40000 bytes left show as 4 s.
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
    // A part is recorded even for a failed or cancelled unit, which keeps parts and units at the
    // same index.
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
        case Outcome::deviceGone:
            result.stopReason = "The backup stopped at once: " + sendfailure::deviceWentAway (fetch.lostPort) + " while asking for " + unit.what + ".";
            return finishRun();
        // A part that got some replies but not all lets the run go on. Its file is left out later,
        // because its fetch is not complete.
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

    // A device that went away between two parts (the input, say, while the output stayed)
    // would leave the next part waiting for answers that cannot come.
    if (manager.getPortLosses() != lossesAtStart)
    {
        result.stopReason = "The backup stopped at once: " + sendfailure::deviceWentAway (manager.getLastLostPort()) + " after " + unit.what + ".";
        return finishRun();
    }

    // The names unit's requests come from the multis just fetched. With no name keys, no names
    // unit is added and the run ends after the multis.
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
            // Multis sharing a key are asked for once.
            if (std::find (keys.begin(), keys.end(), key) == keys.end())
                keys.push_back (key);
        }
    if (keys.empty())
        return;

    names = std::make_unique<MultiNameFetch> (messages, std::move (keys));
    units.push_back ({ "Multi names", backupfolder::multiNamesFileName(), "names", names.get() });
}

std::vector<backupfolder::PendingFile> BackupRun::filesToWrite() const
{
    const auto device = context.getDeviceNumber();
    std::vector<backupfolder::PendingFile> files;
    // Parts were recorded in the order of the units.
    for (std::size_t i = 0; i < result.parts.size(); ++i)
    {
        const auto& part = result.parts[i];
        if (auto* bank = dynamic_cast<PatchBankFetch*> (units[i].plan))
        {
            // Only banks fetched in full are written. A partial bank gets no file, so an earlier
            // backup's file for it is moved aside.
            if (part.fetch.isComplete())
                files.push_back ({ part.fileName, patchfile::bankFile (device, bank->allPatches().data()), {} });
        }
        else if (units[i].plan == multis.get())
        {
            if (! part.fetch.isComplete())
                continue;
            multibankfile::Bank bankOfMultis;
            for (int n = 0; n < MultiBankFetch::numMultis; ++n)
                bankOfMultis[(std::size_t) n] = *multis->multi (n);
            files.push_back ({ part.fileName, multibankfile::serialise (bankOfMultis, device), {} });
        }
        else if (units[i].plan == names.get())
        {
            // The names go with the multis: saved whenever the multis are, any missing one marked.
            std::vector<std::optional<MultiName>> list;
            for (int n = 0; n < MultiBankFetch::numMultis; ++n)
            {
                const auto& multi = *multis->multi (n);
                list.push_back (names->nameFor ({ multi.nameKey1(), multi.nameKey2() }));
            }
            const auto text = backupfolder::multiNamesText (list).toStdString();
            // The onlyWith partner makes writeBackup skip the names file when the multis file,
            // written before it, was not saved.
            files.push_back ({ part.fileName, Bytes (text.begin(), text.end()), backupfolder::multiFileName() });
        }
    }
    return files;
}

void BackupRun::filesWritten (const backupfolder::WrittenBackup& written)
{
    // Parts are matched by file name, which is unique to each unit.
    for (const auto& file : written.files)
        for (auto& part : result.parts)
            if (part.fileName == file.name)
            {
                part.saved = file.saved;
                part.writeError = file.writeError;
                part.replacedLink = file.replacedLink;
                if (file.skipped)
                    part.notTried = "because the multis it names could not be saved";
            }
    result.earlierFiles = written.earlierFiles;
    reportSavedPatches();
}

void BackupRun::reportSavedPatches() const
{
    if (patchSightings == nullptr)
        return;
    // Only banks whose file is on disk: the library points at that folder as their source.
    for (std::size_t i = 0; i < result.parts.size(); ++i)
        if (auto* bank = dynamic_cast<PatchBankFetch*> (units[i].plan); bank != nullptr && result.parts[i].saved)
        {
            const auto patches = bank->allPatches();
            for (int program = 0; program < PatchBankFetch::numPrograms; ++program)
                patchSightings->patchSeen (patches[(size_t) program].parameters(),
                                           { SourceKind::backup, bank->getSynthBank(), program, folder.getFullPathName() });
        }
}

void BackupRun::finishRun()
{
    // Answers to requests already sent may still come: keep them from the stores for as long
    // as they can take.
    tap->releaseAfter (session.get());

    // A cancelled run writes nothing, and an earlier backup in the folder is left untouched.
    auto files = result.cancelled ? std::vector<backupfolder::PendingFile>() : filesToWrite();
    if (files.empty())
        return report();

    // The folder and files are captured by value for writeBackup. The returned callback then
    // records the outcome and reports the finished run.
    writer.start ([this, target = folder, toWrite = std::move (files)] {
        auto written = backupfolder::writeBackup (target, toWrite);
        return [this, written] {
            filesWritten (written);
            report();
        };
    });
    // The writer is busy now, so currentProgress shows the saving stage at full fraction.
    reportProgress();
}

void BackupRun::report()
{
    // running is cleared before the callback. The callback is a copy, so the call does not depend
    // on onFinished staying unchanged while it runs.
    running = false;
    if (auto callback = onFinished)
        callback (result);
}
} // namespace lumo
