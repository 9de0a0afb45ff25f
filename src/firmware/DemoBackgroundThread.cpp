#include "firmware/DemoBackgroundThread.h"

#include "firmware/FirmwareFile.h"
#include "firmware/FirmwareUpdatePage.h"
#include "midi/MidiManager.h"

namespace lumo
{
namespace
{
    constexpr int fileBufferSize = 1 << 16;

    /** Releases the MIDI line however the transfer ends. */
    struct TransferLineRelease
    {
        explicit TransferLineRelease (MidiManager& m) : manager (m) {}
        ~TransferLineRelease() { manager.endTransfer(); }
        MidiManager& manager;
    };
} // namespace

DemoBackgroundThread::DemoBackgroundThread (FirmwareUpdatePage& p, MidiManager& m, juce::WaitableEvent& event, juce::File f)
    : juce::ThreadWithProgressWindow ("Sending New Firmware to Lumo", true, true, cancelTimeoutMs, "Cancel", nullptr),
      page (p),
      manager (m),
      ackEvent (event),
      file (std::move (f))
{
    // Only a click on "Cancel" may end a transfer, and the bar must be seen to move.
    if (auto* window = getAlertWindow())
        windowStyle.applyTo (*window);

    // The line is claimed here, on the message thread, before the thread exists: nothing the
    // message thread sends from now on can land between firmware messages.
    manager.beginTransfer();

    setStatusMessage ("Getting ready...");
    progressRelay.startTimer (40);
}

DemoBackgroundThread::~DemoBackgroundThread()
{
    // The page may be going away while the transfer runs: stop and join the thread before
    // anything it uses disappears.
    progressRelay.stopTimer();
    stopThread (cancelTimeoutMs);
    manager.endTransfer();
    if (auto* window = getAlertWindow())
        windowStyle.release (*window);
}

void DemoBackgroundThread::run()
{
    const TransferLineRelease line (manager);
    setStatusMessage ("Opening Firmware Update File");
    resultCode = transfer();
}

Byte DemoBackgroundThread::transfer()
{
    juce::FileInputStream fileStream (file);
    if (! fileStream.openedOk())
        return firmwareResult::cannotOpen;

    const auto fileSize = fileStream.getTotalLength();
    juce::BufferedInputStream in (fileStream, fileBufferSize);
    FirmwareMessageReader reader (in);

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

        const auto position = in.getPosition();
        transferProgress = fileSize > 0 ? (double) position / (double) fileSize : 1.0;
        setStatusMessage (juce::String (position / 1024) + " kBytes");

        const auto& frame = reader.message();
        const auto sent = manager.sendTransferMessage (juce::MidiMessage (frame.data(), (int) frame.size(),
                                                                          juce::Time::getMillisecondCounterHiRes() * 0.001));
        // A message the output could not take whole must not be followed by the next: the
        // synthesizer would flash an update with a hole in it.
        if (sent == MidiManager::SendResult::failed)
            return firmwareResult::outputFailed;

        if (reader.isFirmwareEnd())
            return firmwareResult::completed;

        switch (waitForAcknowledgement())
        {
            case AckWait::timedOut: return firmwareResult::noAcknowledgement;
            case AckWait::exitRequested: return firmwareResult::cancelled;
            case AckWait::acknowledged: break;
        }

        if (const auto status = page.getAckStatus(); status != 0)
            return status;

        if (threadShouldExit())
            return firmwareResult::cancelled;
    }
}

DemoBackgroundThread::AckWait DemoBackgroundThread::waitForAcknowledgement()
{
    // Short slices, so that "Cancel" takes effect within one of them.
    for (int slice = 0; slice < ackWaitSlices; ++slice)
    {
        if (threadShouldExit())
            return AckWait::exitRequested;
        if (ackEvent.wait (ackWaitSliceMs))
            return AckWait::acknowledged;
    }
    return AckWait::timedOut;
}

void DemoBackgroundThread::threadComplete (bool userPressedCancel)
{
    progressRelay.stopTimer();
    if (userPressedCancel)
        resultCode = firmwareResult::cancelled;

    page.updateFinished (*this, resultCode.load());
    delete this;
}
} // namespace lumo
