#pragma once

#include "common/BackgroundJob.h"
#include "common/DeviceContext.h"
#include "common/UserNotifier.h"
#include "history/MultiEdits.h"
#include "history/PatchEdits.h"
#include "midi/MidiManager.h"
#include "transfer/BackupRun.h"
#include "transfer/FetchProgressText.h"
#include "transfer/LibrarianFetch.h"
#include "transfer/RestoreChoice.h"
#include "transfer/RestoreRun.h"
#include "transfer/TransferQuestions.h"
#include "views/UserInteraction.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace lumo
{
/** Runs the program's bank transfers with the user: Get Bank and Get Multi Bank (after their
    pages' confirmations), the backup of everything into a folder, and the restore of RAM banks
    from one. Each shows a progress window with Cancel and ends with a result box that says
    exactly what arrived or was written. One transfer at a time. What a Get brought into the
    editor banks or the multis is one step of the history, recorded when the fetch ends. */
class TransferCoordinator final : private juce::Timer
{
public:
    static constexpr const char* backupTitle = transferquestion::backupTitle;
    static constexpr const char* restoreTitle = transferquestion::restoreTitle;
    static constexpr const char* multiGetTitle = "Get Multis from Lumo";

    TransferCoordinator (MidiManager& manager,
                         const DeviceContext& context,
                         PatchEdits& patchEdits,
                         MultiEdits& multiEdits,
                         UserInteraction& interaction,
                         UserNotifier& notifier,
                         const TransferClock& clock,
                         TransferTiming timing = {});
    ~TransferCoordinator() override;

    /** Synthesizer bank into an editor bank (0 = A); the user has confirmed. */
    void getPatchBank (int editorBank, int synthBank);

    /** All multis into the multi store; the user has confirmed. */
    void getMultiBank();

    /** Asks for a folder (and, when it holds an earlier backup, whether to replace it), then
        saves everything the synthesizer holds there. */
    void backUp();

    /** Asks for a backup folder, the RAM banks to write back and a confirmation naming them,
        then writes and verifies them. The folder's bank files are read off the message thread,
        before the choice and again before the writing. */
    void restore();

    bool isBusy() const noexcept;

    // For tests --------------------------------------------------------------------------------
    LibrarianFetch* getFetch() const noexcept { return fetch.get(); }
    BackupRun* getBackupRun() const noexcept { return backupRun.get(); }
    RestoreRun* getRestoreRun() const noexcept { return restoreRun.get(); }
    /** A restore's bank files are being read, or a backup's written. */
    bool isWorkingOnFiles() const noexcept { return fileReader.isBusy() || (backupRun != nullptr && backupRun->isWritingFiles()); }

private:
    void timerCallback() override;
    bool linkIsReady (const juce::String& title, bool sayWhy);
    bool stillCatchingReplies (const juce::String& title);
    void startBackup (const juce::File& folder);
    void offerBanks (const restorechoice::Offer& offer);
    void readChosenBanks (const juce::File& folder, const std::vector<int>& banks);
    void startRestore (restorechoice::Chosen chosen);
    void showRunProgress (const TransferRunProgress& progress);
    void report (const juce::String& title, bool complete, const juce::String& text);
    void showFetchProgress (const transferreport::FetchProgressText& text);
    void finishFetch (const juce::String& title, bool complete, const juce::String& text);

    MidiManager& manager;
    const DeviceContext& context;
    PatchEdits& patchEdits;
    MultiEdits& multiEdits;
    SoundStore& sounds;
    MultiStore& multis;
    UserInteraction& interaction;
    UserNotifier& notifier;
    const TransferClock& clock;
    TransferTiming timing;

    std::unique_ptr<LibrarianFetch> fetch;
    std::unique_ptr<PatchEdits::BankFetch> patchFetchStep;
    std::unique_ptr<MultiEdits::BankFetch> multiFetchStep;
    std::unique_ptr<BackupRun> backupRun;
    std::unique_ptr<RestoreRun> restoreRun;
    std::unique_ptr<ProgressDisplay> progress;
    /** Reads a restore's bank files. Last, so that it goes first: its outcome comes to this. */
    BackgroundJob fileReader;

    JUCE_DECLARE_WEAK_REFERENCEABLE (TransferCoordinator)
    JUCE_DECLARE_NON_COPYABLE (TransferCoordinator)
};
} // namespace lumo
