#include "firmware/DemoBackgroundThread.h"

#include "firmware/FirmwareUpdatePage.h"

namespace lumo
{
DemoBackgroundThread::DemoBackgroundThread (FirmwareUpdatePage& p, MidiManager& manager, FirmwareAcknowledgements& acknowledgements, juce::File file)
    : juce::ThreadWithProgressWindow ("Sending New Firmware to Lumo", true, true, cancelTimeoutMs, "Cancel", nullptr),
      page (p),
      transfer (manager, acknowledgements, std::move (file)) // claims the line, here on the message thread
{
    // Only a click on "Cancel" may end a transfer, and the bar must be seen to move.
    if (auto* window = getAlertWindow())
        windowStyle.applyTo (*window);

    setStatusMessage ("Getting ready...");
    progressRelay.startTimer (40);
}

DemoBackgroundThread::~DemoBackgroundThread()
{
    // The page may be going away while the transfer runs: stop and join the thread before
    // anything it uses disappears.
    progressRelay.stopTimer();
    stopThread (cancelTimeoutMs);
    if (auto* window = getAlertWindow())
        windowStyle.release (*window);
}

void DemoBackgroundThread::run()
{
    setStatusMessage ("Opening Firmware Update File");
    resultCode = transfer.run (*this);
}

void DemoBackgroundThread::messageReady (std::int64_t endPosition, std::int64_t fileSize)
{
    transferProgress = fileSize > 0 ? (double) endPosition / (double) fileSize : 1.0;
    setStatusMessage (juce::String (endPosition / 1024) + " kBytes");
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
