#include "midi/MidiManager.h"

#include "midi/SysexFrame.h"

#include <algorithm>

namespace lumo
{
class MidiManager::IncomingMessageCallback final : public juce::CallbackMessage
{
public:
    IncomingMessageCallback (juce::WeakReference<MidiManager> o, const juce::MidiMessage& m, const juce::String& source)
        : owner (std::move (o)), message (m), sourceName (source)
    {
    }

    void messageCallback() override
    {
        if (auto* manager = owner.get())
            manager->dispatchIncoming (sourceName, message);
    }

private:
    juce::WeakReference<MidiManager> owner;
    juce::MidiMessage message;
    juce::String sourceName;
};

MidiManager::MidiManager (std::unique_ptr<MidiPortSystem> p) : ports (std::move (p))
{
    jassert (ports != nullptr);
    // Create the weak-reference master here, on the message thread, so that port threads
    // only ever copy it.
    selfReference = this;
    knownInputs = ports->getInputNames();
    knownOutputs = ports->getOutputNames();
}

MidiManager::~MidiManager()
{
    cancelPendingUpdate();
    retryTimer.stopTimer();
    ports->followChanges (nullptr);
    // Stop deliveries first: after this no port thread is inside handleIncomingMidiMessage.
    ports->detachAll (*this);
    closeOutput();
    masterReference.clear();
}

void MidiManager::closeOutput()
{
    const juce::ScopedLock sl (outputLock);
    outputOpen = false;
    outputGone = false;
    output.reset();
    outputName.clear();
    ++outputGeneration;
}

void MidiManager::recordLoss (const juce::String& portName)
{
    {
        const juce::ScopedLock sl (lossLock);
        lastLostPort = portName;
    }
    ++portLosses;
}

void MidiManager::addListener (Listener* listener)
{
    if (std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void MidiManager::removeListener (Listener* listener)
{
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

void MidiManager::tellListeners (void (Listener::*call)())
{
    const auto all = listeners;
    for (auto* listener : all)
        if (std::find (listeners.begin(), listeners.end(), listener) != listeners.end())
            (listener->*call)();
}

juce::String MidiManager::getLastLostPort() const
{
    const juce::ScopedLock sl (lossLock);
    return lastLostPort;
}

MidiManager::SendResult MidiManager::sendNow (const juce::MidiMessage& message)
{
    // An output writes one message at a time (a second sender's bytes would land inside a
    // long SysEx), so two threads must never be inside sendMessageNow at once; the same lock
    // keeps the output alive while it is used.
    const juce::ScopedLock sl (outputLock);
    if (output == nullptr)
        return SendResult::skipped;
    if (outputGone.load())
        return SendResult::deviceGone;
    if (output->sendMessageNow (message))
        return SendResult::sent;
    if (! output->hasGone())
        return SendResult::failed;

    // Known from the port itself, perhaps before the system's lists say so: the message thread
    // closes the output when it next looks at the ports, which it is asked to do now.
    outputGone = true;
    recordLoss (outputName);
    triggerAsyncUpdate();
    return SendResult::deviceGone;
}

MidiManager::SendResult MidiManager::sendMessage (const juce::MidiMessage& message)
{
    // A transfer holds the lock while the wire takes its message: a send it would drop anyway
    // must not wait for that.
    if (transferRunning.load())
        return SendResult::skipped;

    // Tested again under the lock that beginTransfer takes too: a send that has passed this
    // test has gone out before the line is claimed.
    const juce::ScopedLock sl (outputLock);
    if (transferRunning.load())
        return SendResult::skipped;
    return sendNow (message);
}

MidiManager::SendResult MidiManager::sendMessageToPort (const juce::MidiMessage& message, const juce::String& portName)
{
    if (transferRunning.load() || ! outputOpen.load())
        return SendResult::skipped;
    const juce::ScopedLock sl (outputLock);
    if (transferRunning.load() || output == nullptr || outputName != portName)
        return SendResult::skipped;
    return sendNow (message);
}

std::optional<int> MidiManager::messagesWaitingAfterFailure (std::size_t messageSize) const
{
    // A transfer's write may hold the lock for as long as the wire takes: no one who could ask
    // this may wait for that, and during a transfer no other send has failed anyway.
    if (transferRunning.load() || messageSize == 0)
        return std::nullopt;
    const juce::ScopedLock sl (outputLock);
    if (output == nullptr)
        return std::nullopt;
    const auto bytes = output->bytesWaitingAfterFailure();
    if (! bytes.has_value())
        return std::nullopt;
    return (int) ((*bytes + messageSize - 1) / messageSize);
}

MidiManager::SendResult MidiManager::sendFrame (const Bytes& frame)
{
    if (frame.empty())
        return SendResult::skipped;
    juce::MidiMessage message (frame.data(), (int) frame.size(), juce::Time::getMillisecondCounterHiRes() * 0.001);
    return sendMessage (message);
}

void MidiManager::beginTransfer (FirmwareAckSink* acknowledgements)
{
    // Last chance for what must still go out before the line is held (a note off).
    tellListeners (&Listener::midiOutputReleasing);
    {
        const juce::ScopedLock sl (ackSinkLock);
        ackSink = acknowledgements;
        ackSourceName = mainInput.deliveringName;
        ackDeviceId = DeviceId;
        ackSinkSet = acknowledgements != nullptr;
    }
    const juce::ScopedLock sl (outputLock);
    transferRunning = true;
}

void MidiManager::endTransfer()
{
    {
        // Once this returns, no input thread is inside the sink any more.
        const juce::ScopedLock sl (ackSinkLock);
        ackSinkSet = false;
        ackSink = nullptr;
    }
    transferRunning = false;
    // A port that went away meanwhile was only noted: the output is closed (and a returning
    // port opened) now that nothing writes to it.
    triggerAsyncUpdate();
}
MidiManager::SendResult MidiManager::sendTransferMessage (const juce::MidiMessage& message) { return sendNow (message); }

void MidiManager::handleIncomingMidiMessage (const juce::String& sourceName, const juce::MidiMessage& message)
{
    // Port thread: copy and post, nothing else, so the driver never waits for the UI. A
    // transfer's acknowledgement is posted to the transfer itself: through the message thread
    // it would cost every firmware message one more thread wake-up, and wait for whatever the
    // window is drawing.
    if (ackSinkSet.load() && takeFirmwareAck (sourceName, message))
        return;
    (new IncomingMessageCallback (selfReference, message, sourceName))->post();
}

bool MidiManager::takeFirmwareAck (const juce::String& sourceName, const juce::MidiMessage& message)
{
    const auto* frame = message.getRawData();
    const auto size = (std::size_t) message.getRawDataSize();
    using namespace sysex;
    // The checks the dispatcher makes of a FirmwareAck, and no read past its minimum size.
    if (! hasLumoHeader (frame, size) || size < minimumIncomingSize (command::firmwareAck) || frame[4] != command::firmwareAck || frame[5] != 0x00)
        return false;

    const juce::ScopedLock sl (ackSinkLock);
    if (ackSink == nullptr || ackSourceName != sourceName || frame[3] != ackDeviceId)
        return false;
    ackSink->signal (frame[8]);
    return true;
}
} // namespace lumo
