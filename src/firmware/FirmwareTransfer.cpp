#include "firmware/FirmwareTransfer.h"

#include "firmware/FirmwareFile.h"
#include "midi/MidiManager.h"

namespace lumo
{
namespace
{
    /** Releases the MIDI line however the transfer ends. */
    struct TransferLineRelease
    {
        explicit TransferLineRelease (MidiManager& m) : manager (m) {}
        ~TransferLineRelease() { manager.endTransfer(); }
        MidiManager& manager;
    };
} // namespace

void FirmwareAcknowledgements::reset()
{
    status = 0;
    event.reset();
}

void FirmwareAcknowledgements::signal (Byte newStatus)
{
    status = newStatus;
    event.signal();
}

FirmwareTransfer::FirmwareTransfer (MidiManager& m, FirmwareAcknowledgements& a, juce::File f)
    : manager (m), acknowledgements (a), file (std::move (f)), lossesAtStart (m.getPortLosses())
{
    // Claimed here, before the transfer's thread exists: nothing sent from the creating thread
    // from now on can land between firmware messages.
    manager.beginTransfer (&acknowledgements);
}

FirmwareTransfer::~FirmwareTransfer() { manager.endTransfer(); }

Byte FirmwareTransfer::run (Observer& observer)
{
    const TransferLineRelease line (manager);
    return transfer (observer);
}

Byte FirmwareTransfer::transfer (Observer& observer)
{
    const auto fileStream = openFirmwareFile (file);
    if (fileStream == nullptr)
        return firmwareResult::cannotOpen;

    const auto fileSize = fileStream->getTotalLength();
    FirmwareMessageReader reader (*fileStream);

    for (;;)
    {
        // The end of the file counts as a missing message start: only FirmwareEnd ends a
        // transfer successfully.
        switch (reader.readNext())
        {
            case FirmwareMessageReader::Outcome::noMessageStart: return firmwareResult::noMessageStart;
            case FirmwareMessageReader::Outcome::messageTooLong: return firmwareResult::messageTooLong;
            case FirmwareMessageReader::Outcome::message: break;
        }

        observer.messageReady (reader.position(), fileSize);

        const auto& frame = reader.message();
        const auto sent = manager.sendTransferMessage (juce::MidiMessage (frame.data(), (int) frame.size(),
                                                                          juce::Time::getMillisecondCounterHiRes() * 0.001));
        // A message the output could not take whole must not be followed by the next: the
        // synthesizer would flash an update with a hole in it.
        if (sent == MidiManager::SendResult::deviceGone || (sent == MidiManager::SendResult::failed && deviceWentAway()))
            return firmwareResult::deviceGone;
        if (sent == MidiManager::SendResult::failed)
            return firmwareResult::outputFailed;

        if (reader.isFirmwareEnd())
            return firmwareResult::completed;

        switch (waitForAcknowledgement (observer))
        {
            case AckWait::timedOut: return firmwareResult::noAcknowledgement;
            case AckWait::stopRequested: return firmwareResult::cancelled;
            case AckWait::deviceGone: return firmwareResult::deviceGone;
            case AckWait::acknowledged: break;
        }

        if (const auto status = acknowledgements.lastStatus(); status != 0)
            return status;

        if (observer.shouldStop())
            return firmwareResult::cancelled;
    }
}

FirmwareTransfer::AckWait FirmwareTransfer::waitForAcknowledgement (Observer& observer)
{
    // Short slices, so that a request to stop takes effect within one of them.
    for (int slice = 0; slice < ackWaitSlices; ++slice)
    {
        if (observer.shouldStop())
            return AckWait::stopRequested;
        // No acknowledgement can come through a port that has gone.
        if (deviceWentAway())
            return AckWait::deviceGone;
        if (acknowledgements.wait (ackWaitSliceMs))
            return AckWait::acknowledged;
    }
    return AckWait::timedOut;
}

bool FirmwareTransfer::deviceWentAway() const { return manager.getPortLosses() != lossesAtStart; }
} // namespace lumo
