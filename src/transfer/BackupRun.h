#pragma once

#include "common/BackgroundJob.h"
#include "common/DeviceContext.h"
#include "midi/MessageCatalogue.h"
#include "store/PatchSightings.h"
#include "transfer/BackupFolder.h"
#include "transfer/FetchPlans.h"
#include "transfer/SessionReplyTap.h"
#include "transfer/TransferSession.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

namespace lumo
{
/** Where a backup or restore stands, for the progress window. */
struct TransferRunProgress
{
    /** 0..1 over the whole run. */
    double fraction = 0.0;
    /** What is being done now, e.g. "Bank C: 57 of 128 patches". */
    juce::String stage;
    /** Estimated time still needed, in seconds (negative: no estimate). */
    double secondsLeft = -1.0;
};

/** How a backup ended, part by part (banks A..Z, the multis, their names). */
struct BackupResult
{
    struct Part
    {
        /** "Bank C", "Multis", "Multi names". */
        juce::String what;
        juce::String fileName;
        bool fetched = false; // the transfer ran (it may have ended incomplete)
        TransferSession::Result fetch;
        bool saved = false;
        juce::String writeError;
        /** Why the file was not even tried, e.g. "because the multis it names could not be saved". */
        juce::String notTried;
        /** Where the symbolic link that the saved file replaced pointed; empty when none stood there. */
        juce::String replacedLink;
    };

    juce::File folder;
    bool cancelled = false;
    /** Why the run ended early (no output, output failed, no answer); empty otherwise. */
    juce::String stopReason;
    std::vector<Part> parts;
    /** The earlier backup's files that this one did not replace, moved out of its way. */
    backupfolder::MovedAside earlierFiles;

    bool isComplete() const;
    juce::StringArray savedFiles() const;
};

/** Saves everything the synthesizer holds into a folder: its 26 patch banks, its 128 multis and
    their names. Every reply is taken from the dispatcher before the stores see it, so neither
    the editor banks nor the edit buffer change; every record's checksum is checked on arrival
    and missing ones are asked for again. The files are written only at the end, each through
    the safe writer and read back afterwards, on a thread of their own (the disk may take its
    time; the message thread never waits for it); a cancelled backup writes nothing, and once
    the files are being written a Cancel comes too late: they are finished, so that the folder
    never holds half of a backup. Files of an earlier backup that the new one did not replace
    are moved aside, so that the folder never mixes two backups. After the end the run goes on
    catching answers to requests already sent for as long as they may take.
    Message thread only. Destroying the run while its files are written waits for them. */
class BackupRun final
{
public:
    static constexpr int numBanks = 26;

    BackupRun (MidiManager& manager, const DeviceContext& context, const TransferClock& clock, juce::File folder, TransferTiming timing = {});
    ~BackupRun();

    std::function<void (const TransferRunProgress&)> onProgress;
    /** The run may be destroyed from here, though it then stops catching late answers. */
    std::function<void (const BackupResult&)> onFinished;

    /** Told of every patch of each bank saved into the folder (null: nobody). */
    void setPatchSightings (PatchSightings* sightings) noexcept { patchSightings = sightings; }

    void start();
    void cancel();
    /** Until onFinished: while fetching, and while the files are written. */
    bool isRunning() const noexcept { return running; }
    /** The files are being written: the run can no longer be cancelled. */
    bool isWritingFiles() const noexcept { return writer.isBusy(); }
    /** Whether it still keeps replies from the stores (while running, and a while after). */
    bool isCatchingReplies() const noexcept { return tap != nullptr && tap->isInPlace(); }

    /** Where the run stands now; the estimate counts from the rate measured so far. */
    TransferRunProgress currentProgress() const;

    /** The session of the part being fetched now (null between parts); for tests and timing. */
    TransferSession* getCurrentSession() const noexcept { return session.get(); }

    /** Wire bytes of the replies that arrived intact, and of the requests sent. */
    std::int64_t getBytesReceived() const noexcept;

private:
    struct Unit
    {
        juce::String what;
        juce::String fileName;
        juce::String itemsText; // "patches", "multis", "names"
        TransferPlan* plan = nullptr;
    };

    void startUnit (std::size_t index);
    void unitProgress (const TransferSession::Progress& progress);
    void unitFinished (const TransferSession::Result& fetch);
    void addNamesUnit();
    std::vector<backupfolder::PendingFile> filesToWrite() const;
    void reportSavedPatches() const;
    void filesWritten (const backupfolder::WrittenBackup& written);
    void finishRun();
    void report();
    void reportProgress();
    std::int64_t expectedBytes() const;

    MidiManager& manager;
    const DeviceContext& context;
    const TransferClock& clock;
    juce::File folder;
    TransferTiming timing;
    MessageCatalogue messages;
    PatchSightings* patchSightings = nullptr;

    std::vector<std::unique_ptr<PatchBankFetch>> banks;
    std::unique_ptr<MultiBankFetch> multis;
    std::unique_ptr<MultiNameFetch> names;
    std::vector<Unit> units;

    std::unique_ptr<SessionReplyTap> tap;
    std::unique_ptr<TransferSession> session;
    std::size_t unitIndex = 0;
    bool running = false;
    /** The manager's count of lost ports when the run started. */
    int lossesAtStart = 0;
    /** Kept until the run next moves on: a Cancel can come while no session is running. */
    bool cancelRequested = false;
    double startMs = 0.0;
    std::int64_t bytesOfFinishedUnits = 0;
    BackupResult result;
    /** Last, so that it goes first: it waits for files being written, which report to the run. */
    BackgroundJob writer;

    JUCE_DECLARE_NON_COPYABLE (BackupRun)
};
} // namespace lumo
