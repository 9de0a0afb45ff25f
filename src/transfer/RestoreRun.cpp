/*
 * Writes whole banks back to the synthesizer one at a time, then reads each back and compares it
 * with what was sent. Writing runs in timed slices through async updates, so the message loop
 * keeps turning. After a bank's last dump, a PatchBankFetch session reads it back through a taking
 * tap. Every ending goes through finishRun, which clears running, drops queued slices, releases
 * the tap and calls onFinished.
 */
#include "transfer/RestoreRun.h"

#include "common/BankLetter.h"
#include "midi/SendFailures.h"
#include "transfer/BackupFolder.h"

#include <algorithm>

namespace lumo
{
namespace
{
    constexpr int numPrograms = backupfolder::patchesPerBank;
    // Dumps sent in one turn of the message loop: a DIN dump alone takes 75 ms, so this keeps
    // the window answering on any link.
    constexpr double sliceMs = 20.0;

    juce::String bankName (int bank) { return "Bank " + bankLetter (bank); }
} // namespace

bool RestoreResult::isComplete() const
{
    // A bank counts only when all 128 went out, it was read back, and nothing differed or stayed
    // unread; with no banks and no stop or cancel, the run is complete.
    return ! cancelled && stopReason.isEmpty() && std::all_of (banks.begin(), banks.end(), [] (const Bank& b) {
               return b.written == numPrograms && b.readBack && b.differing.empty() && b.unread.empty();
           });
}

RestoreRun::RestoreRun (MidiManager& m, const DeviceContext& c, const TransferClock& cl, std::vector<RestoreBank> b, TransferTiming t)
    : manager (m), clock (cl), timing (t), messages (m, c)
{
    // Only RAM banks, each complete, are ever written.
    for (auto& bank : b)
        if (bank.bank >= 0 && bank.bank < backupfolder::numRamBanks && (int) bank.patches.size() == numPrograms)
            banks.push_back (std::move (bank));
}

RestoreRun::~RestoreRun()
{
    // Drop any queued slice first, then the session before the tap it is fed through.
    cancelPendingUpdate();
    session.reset();
    tap.reset();
}

void RestoreRun::start()
{
    // A run starts only once: the tap it creates stays after finishRun, so a second start returns
    // here.
    if (running || tap != nullptr)
        return;
    running = true;
    lossesAtStart = manager.getPortLosses();
    tap = std::make_unique<SessionReplyTap> (manager, SessionReplyTap::Mode::take, clock);

    if (! manager.hasOutput())
    {
        result.stopReason = "No MIDI output is open, so nothing could be written to Lumo.";
        return finishRun();
    }
    if (banks.empty())
        return finishRun();

    bankIndex = 0;
    nextBank();
}

void RestoreRun::cancel()
{
    if (! running)
        return;
    // The flag is kept because writing has no session: the next slice sees it and ends the run as
    // cancelled.
    cancelRequested = true;
    if (session != nullptr)
        session->cancel(); // ends the read-back; the run ends with it
}

void RestoreRun::nextBank()
{
    if (bankIndex >= banks.size())
        return finishRun();

    result.banks.push_back ({});
    result.banks.back().bank = banks[bankIndex].bank;
    nextProgram = 0;
    triggerAsyncUpdate();
}

void RestoreRun::handleAsyncUpdate()
{
    if (! running)
        return;
    if (cancelRequested)
    {
        result.cancelled = true;
        return finishRun();
    }

    const auto& bank = banks[bankIndex];
    auto& outcome = result.banks.back();
    // Each turn sends dumps for about sliceMs, checking the port-loss count before every dump.
    const auto sliceEnd = juce::Time::getMillisecondCounterHiRes() + sliceMs;
    while (nextProgram < numPrograms && juce::Time::getMillisecondCounterHiRes() < sliceEnd)
    {
        if (manager.getPortLosses() != lossesAtStart)
            return stopForLostDevice ("writing " + bankName (bank.bank));
        const auto sent = messages.sendPatchDump ((Byte) bank.bank, (Byte) nextProgram, bank.patches[(std::size_t) nextProgram].parameters());
        if (sent == MidiManager::SendResult::deviceGone)
            return stopForLostDevice ("writing " + bankName (bank.bank));
        if (sent != MidiManager::SendResult::sent)
        {
            // A plain failure records how many messages were still waiting, for the report.
            if (sent == MidiManager::SendResult::failed)
                outcome.waitingAtFailure = manager.messagesWaitingAfterFailure (sysex::patchDumpSize);
            result.stopReason = sent == MidiManager::SendResult::failed
                                    ? "The MIDI output stopped taking data at patch " + juce::String (nextProgram) + " of " + bankName (bank.bank) + "."
                                    : juce::String ("The MIDI output was closed while writing, so nothing more was sent.");
            return finishRun();
        }
        ++nextProgram;
        outcome.written = nextProgram;
        // stepsDone counts written dumps; read-back adds its received count on top, so each patch
        // counts twice.
        ++stepsDone;
    }

    reportProgress (bankName (bank.bank) + ": writing, " + juce::String (nextProgram) + " of 128 patches");
    if (nextProgram < numPrograms)
        triggerAsyncUpdate();
    else
        startReadBack();
}

void RestoreRun::startReadBack()
{
    readBack = std::make_unique<PatchBankFetch> (messages, banks[bankIndex].bank);
    session = std::make_unique<TransferSession> (manager, *readBack, clock, timing);
    const auto name = bankName (banks[bankIndex].bank);
    // The steps done before read-back are fixed here: after bank one (256 steps) and bank two's
    // writes (384), 10 programs received gives 394.
    const int before = stepsDone;
    session->onProgress = [this, name, before] (const TransferSession::Progress& p) {
        stepsDone = before + p.received;
        reportProgress (name + ": reading back, " + juce::String (p.received) + " of 128 patches");
    };
    session->onFinished = [this] (const TransferSession::Result& r) { readBackFinished (r); };
    tap->feed (session.get());
    session->start();
}

void RestoreRun::readBackFinished (const TransferSession::Result& fetch)
{
    auto& outcome = result.banks.back();
    const auto& bank = banks[bankIndex];

    if (fetch.outcome == TransferSession::Outcome::cancelled)
    {
        result.cancelled = true;
        return finishRun();
    }
    if (fetch.outcome == TransferSession::Outcome::deviceGone)
        return stopForLostDevice ("reading " + bankName (bank.bank) + " back");
    if (fetch.outcome == TransferSession::Outcome::noOutput || fetch.outcome == TransferSession::Outcome::outputFailed)
    {
        result.stopReason = "The MIDI output stopped taking data while reading " + bankName (bank.bank) + " back.";
        return finishRun();
    }

    // Programs never received go to unread; those that came back different go to differing, with
    // their trimmed names.
    outcome.readBack = true;
    for (int program = 0; program < numPrograms; ++program)
    {
        const auto& got = readBack->patch (program);
        if (! got.has_value())
            outcome.unread.push_back (program);
        else if (! got->samePatchAs (bank.patches[(std::size_t) program]))
        {
            outcome.differing.push_back (program);
            outcome.differingNames.add (bank.patches[(std::size_t) program].name().trimEnd());
        }
    }

    ++bankIndex;
    nextBank();
}

void RestoreRun::reportProgress (const juce::String& stage)
{
    if (! onProgress)
        return;
    TransferRunProgress progress;
    // Two banks make 512 steps; with no banks the fraction is 1.
    const auto total = (double) banks.size() * numPrograms * 2;
    progress.fraction = total > 0.0 ? juce::jlimit (0.0, 1.0, stepsDone / total) : 1.0;
    progress.stage = stage;
    // Writing and reading a patch each take about one dump's time on the wire.
    progress.secondsLeft = timing.wireMs ((std::int64_t) (total - stepsDone) * sysex::patchDumpSize) / 1000.0;
    onProgress (progress);
}

void RestoreRun::stopForLostDevice (const juce::String& what)
{
    result.stopReason = "The restore stopped at once: " + sendfailure::deviceWentAway (manager.getLastLostPort()) + " while " + what + ".";
    finishRun();
}

void RestoreRun::finishRun()
{
    running = false;
    cancelPendingUpdate();

    // The tap goes on catching answers to the last session's requests until they are over.
    tap->releaseAfter (session.get());

    // The callback is copied first, so replacing onFinished from inside it does not affect the
    // call in progress.
    if (auto callback = onFinished)
        callback (result);
}
} // namespace lumo
