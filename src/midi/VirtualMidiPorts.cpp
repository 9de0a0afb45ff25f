#include "midi/VirtualMidiPorts.h"

#include <algorithm>
#include <optional>

namespace lumo
{
void VirtualMidiPeer::setEmitter (Emitter newEmitter)
{
    const juce::ScopedLock sl (emitterLock);
    emitter = std::move (newEmitter);
}

void VirtualMidiPeer::emit (const juce::MidiMessage& message)
{
    const juce::ScopedLock sl (emitterLock);
    if (emitter)
        emitter (message);
}

//==============================================================================
PeerThread::PeerThread (const juce::String& name, Sink s) : juce::Thread (name), sink (std::move (s))
{
    startThread();
}

PeerThread::~PeerThread()
{
    signalThreadShouldExit();
    wakeUp.signal();
    stopThread (2000);
}

void PeerThread::post (const juce::MidiMessage& message, double delayMs)
{
    {
        const juce::ScopedLock sl (lock);
        queue.push_back ({ message, delayMs });
        ++busy;
    }
    wakeUp.signal();
}

bool PeerThread::waitUntilIdle (int timeoutMs)
{
    auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (busy.load() > 0)
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::Thread::sleep (1);
    }
    return true;
}

void PeerThread::run()
{
    while (! threadShouldExit())
    {
        std::optional<Item> next;
        {
            const juce::ScopedLock sl (lock);
            if (! queue.empty())
            {
                next = std::move (queue.front());
                queue.pop_front();
            }
        }

        if (! next)
        {
            wakeUp.wait (50);
            continue;
        }

        if (next->delayMs > 0.0)
        {
            // Sleep in short steps so that a stopping thread is not held up by a long delay.
            auto until = juce::Time::getMillisecondCounterHiRes() + next->delayMs;
            while (! threadShouldExit())
            {
                auto left = until - juce::Time::getMillisecondCounterHiRes();
                if (left <= 0.0)
                    break;
                if (left > 2.0)
                    juce::Thread::sleep ((int) std::min (left - 1.0, 20.0));
                else
                    juce::Thread::yield();
            }
        }

        sink (next->message);
        --busy;
    }
}

//==============================================================================
namespace
{
    class VirtualOutput final : public MidiOutputPort
    {
    public:
        explicit VirtualOutput (VirtualMidiPeer& p) : peer (p) {}
        bool sendMessageNow (const juce::MidiMessage& message) override
        {
            peer.receive (message);
            return true;
        }

        // The peer takes every message whole before the send returns.
        std::optional<std::size_t> bytesWaitingAfterFailure() const override { return std::size_t { 0 }; }

    private:
        VirtualMidiPeer& peer;
    };
} // namespace

VirtualMidiPorts::VirtualMidiPorts (VirtualMidiPeer& p) : peer (p)
{
    peer.setEmitter ([this] (const juce::MidiMessage& m) { deliver (m); });
}

VirtualMidiPorts::~VirtualMidiPorts()
{
    peer.setEmitter (nullptr);
}

void VirtualMidiPorts::deliver (const juce::MidiMessage& message)
{
    const juce::ScopedLock sl (handlerLock);
    for (auto* h : handlers)
        h->handleIncomingMidiMessage (portName, message);
}

void VirtualMidiPorts::attachInput (int position, MidiInputHandler& handler)
{
    if (position != 0)
        return;
    const juce::ScopedLock sl (handlerLock);
    if (std::find (handlers.begin(), handlers.end(), &handler) == handlers.end())
        handlers.push_back (&handler);
}

void VirtualMidiPorts::detachInput (int position, MidiInputHandler& handler)
{
    if (position == 0)
        detachAll (handler);
}

void VirtualMidiPorts::detachAll (MidiInputHandler& handler)
{
    const juce::ScopedLock sl (handlerLock);
    handlers.erase (std::remove (handlers.begin(), handlers.end(), &handler), handlers.end());
}

std::unique_ptr<MidiOutputPort> VirtualMidiPorts::openOutput (int position)
{
    if (position != 0)
        return nullptr;
    return std::make_unique<VirtualOutput> (peer);
}

//==============================================================================
CombinedMidiPorts::CombinedMidiPorts (std::unique_ptr<MidiPortSystem> s, std::unique_ptr<MidiPortSystem> v)
    : system (std::move (s)), virtualPorts (std::move (v))
{
}

juce::StringArray CombinedMidiPorts::getInputNames()
{
    auto names = system->getInputNames();
    names.addArray (virtualPorts->getInputNames());
    return names;
}

juce::StringArray CombinedMidiPorts::getOutputNames()
{
    auto names = system->getOutputNames();
    names.addArray (virtualPorts->getOutputNames());
    return names;
}

bool CombinedMidiPorts::isSimulatedInput (int position)
{
    auto n = system->getInputNames().size();
    return position < n ? system->isSimulatedInput (position) : virtualPorts->isSimulatedInput (position - n);
}

bool CombinedMidiPorts::isSimulatedOutput (int position)
{
    auto n = system->getOutputNames().size();
    return position < n ? system->isSimulatedOutput (position) : virtualPorts->isSimulatedOutput (position - n);
}

void CombinedMidiPorts::attachInput (int position, MidiInputHandler& handler)
{
    auto n = system->getInputNames().size();
    if (position < n)
        system->attachInput (position, handler);
    else
        virtualPorts->attachInput (position - n, handler);
}

void CombinedMidiPorts::detachInput (int position, MidiInputHandler& handler)
{
    auto n = system->getInputNames().size();
    if (position < n)
        system->detachInput (position, handler);
    else
        virtualPorts->detachInput (position - n, handler);
}

void CombinedMidiPorts::detachAll (MidiInputHandler& handler)
{
    system->detachAll (handler);
    virtualPorts->detachAll (handler);
}

OutputOpening CombinedMidiPorts::openOutputOrSayWhy (int position)
{
    auto n = system->getOutputNames().size();
    return position < n ? system->openOutputOrSayWhy (position) : virtualPorts->openOutputOrSayWhy (position - n);
}
} // namespace lumo
