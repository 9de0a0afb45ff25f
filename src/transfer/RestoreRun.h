#pragma once

#include "common/DeviceContext.h"
#include "midi/MessageCatalogue.h"
#include "store/PatchRecord.h"
#include "transfer/BackupRun.h"
#include "transfer/FetchPlans.h"
#include "transfer/SessionReplyTap.h"
#include "transfer/TransferSession.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumo
{
/** One bank to write back: its synthesizer bank (a RAM bank, A..G) and its 128 patches. */
struct RestoreBank
{
    int bank = 0;
    std::vector<PatchRecord> patches;
};

/** How a restore ended, bank by bank. */
struct RestoreResult
{
    struct Bank
    {
        int bank = 0;
        /** Patches sent, from program 0 on. */
        int written = 0;
        /** When the output stopped taking data: how many of the written patches were still
            waiting in the MIDI interface, and so may not have reached Lumo (nothing: unknown). */
        std::optional<int> waitingAtFailure = 0;
        bool readBack = false;
        /** Programs whose read-back differs from the file. */
        std::vector<int> differing;
        /** Programs that could not be read back. */
        std::vector<int> unread;
        /** The names of the differing patches as the file holds them. */
        juce::StringArray differingNames;
    };

    bool cancelled = false;
    juce::String stopReason;
    std::vector<Bank> banks;

    bool isComplete() const;
};

/** Writes banks back into the synthesizer's RAM banks, then reads each written bank back and
    compares it with what was written, patch by patch. ROM banks are never written. The dumps
    go out a few at a time between turns of the message loop, so the progress window stays
    alive and Cancel stops at the next patch; the read-back's replies are kept from the stores,
    like a backup's. Message thread only. */
class RestoreRun final : private juce::AsyncUpdater
{
public:
    RestoreRun (MidiManager& manager, const DeviceContext& context, const TransferClock& clock, std::vector<RestoreBank> banks, TransferTiming timing = {});
    ~RestoreRun() override;

    std::function<void (const TransferRunProgress&)> onProgress;
    /** The run may be destroyed from here, though it then stops catching late answers. */
    std::function<void (const RestoreResult&)> onFinished;

    void start();
    void cancel();
    bool isRunning() const noexcept { return running; }
    bool isCatchingReplies() const noexcept { return tap != nullptr && tap->isInPlace(); }

    /** The read-back running now (null while writing); for tests. */
    TransferSession* getCurrentSession() const noexcept { return session.get(); }

private:
    void handleAsyncUpdate() override; // writes the next few patches
    void startReadBack();
    void readBackFinished (const TransferSession::Result& fetch);
    void nextBank();
    void finishRun();
    /** Stops the run, saying that the device went away while doing `what`. */
    void stopForLostDevice (const juce::String& what);
    void reportProgress (const juce::String& stage);

    MidiManager& manager;
    const TransferClock& clock;
    TransferTiming timing;
    MessageCatalogue messages;
    std::vector<RestoreBank> banks;

    std::unique_ptr<SessionReplyTap> tap;
    std::unique_ptr<PatchBankFetch> readBack;
    std::unique_ptr<TransferSession> session;
    std::size_t bankIndex = 0;
    int nextProgram = 0;
    bool running = false;
    bool cancelRequested = false;
    /** The manager's count of lost ports when the run started. */
    int lossesAtStart = 0;
    int stepsDone = 0;
    RestoreResult result;

    JUCE_DECLARE_NON_COPYABLE (RestoreRun)
};
} // namespace lumo
