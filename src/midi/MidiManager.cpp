#include "midi/MidiManager.h"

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
}

MidiManager::~MidiManager()
{
    // Stop deliveries first: after this no port thread is inside handleIncomingMidiMessage.
    ports->detachAll (*this);
    {
        const juce::ScopedLock sl (outputLock);
        output.reset();
    }
    masterReference.clear();
}

void MidiManager::selectMainInput (int index) { selectInput (mainInputIndex, mainInputName, index); }
void MidiManager::selectThruInput (int index) { selectInput (thruInputIndex, thruInputName, index); }

void MidiManager::selectInput (int& storedIndex, std::optional<juce::String>& storedName, int index)
{
    auto names = ports->getInputNames();

    // The port chosen before stays open, but its messages stop reaching this manager.
    if (storedIndex != 0 && juce::isPositiveAndBelow (storedIndex - 1, names.size()))
        ports->detachInput (storedIndex - 1, *this);

    storedName.reset();
    if (index != 0 && juce::isPositiveAndBelow (index - 1, names.size()))
    {
        ports->attachInput (index - 1, *this);
        storedName = names[index - 1];
    }

    storedIndex = index;
}

void MidiManager::openOutput (int position)
{
    const juce::ScopedLock sl (outputLock);
    output.reset();
    if (position >= 0)
        output = ports->openOutput (position);
}

bool MidiManager::hasOutput() const
{
    const juce::ScopedLock sl (outputLock);
    return output != nullptr;
}

MidiManager::SendResult MidiManager::sendNow (const juce::MidiMessage& message)
{
    // An output writes one message at a time (a second sender's bytes would land inside a
    // long SysEx), so two threads must never be inside sendMessageNow at once; the same lock
    // keeps the output alive while it is used.
    const juce::ScopedLock sl (outputLock);
    if (output == nullptr)
        return SendResult::skipped;
    return output->sendMessageNow (message) ? SendResult::sent : SendResult::failed;
}

MidiManager::SendResult MidiManager::sendMessage (const juce::MidiMessage& message)
{
    // Tested under the lock that beginTransfer takes too: a send that has passed this test
    // has gone out before the line is claimed.
    const juce::ScopedLock sl (outputLock);
    if (transferRunning.load())
        return SendResult::skipped;
    return sendNow (message);
}

MidiManager::SendResult MidiManager::sendFrame (const Bytes& frame)
{
    if (frame.empty())
        return SendResult::skipped;
    juce::MidiMessage message (frame.data(), (int) frame.size(), juce::Time::getMillisecondCounterHiRes() * 0.001);
    return sendMessage (message);
}

void MidiManager::beginTransfer()
{
    const juce::ScopedLock sl (outputLock);
    transferRunning = true;
}

void MidiManager::endTransfer() { transferRunning = false; }
MidiManager::SendResult MidiManager::sendTransferMessage (const juce::MidiMessage& message) { return sendNow (message); }

void MidiManager::handleIncomingMidiMessage (const juce::String& sourceName, const juce::MidiMessage& message)
{
    // Port thread: copy and post, nothing else, so the driver never waits for the UI.
    (new IncomingMessageCallback (selfReference, message, sourceName))->post();
}
} // namespace lumo
