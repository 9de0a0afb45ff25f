/*
 * Joins in-process peers to the program as named MIDI ports. Each pair in `VirtualMidiPorts` links
 * a `VirtualMidiPeer` both ways. An opened output hands messages straight to the peer's `receive`
 * on the sender's thread. The peer's `emit` goes through the emitter that `addPair` installs and
 * reaches `deliver`, which calls each attached input handler. Each pair owns a shared atomic flag,
 * and the outputs it opened hold a copy, so once the pair is removed they refuse to send instead
 * of reaching a gone peer. `PeerThread` is a queue worker that hands messages to its sink after
 * per-message delays, and `CombinedMidiPorts` puts a system port set ahead of a virtual one.
 */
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
    // The worker starts as soon as it is built, so the sink must be ready to use by then.
    startThread();
}

PeerThread::~PeerThread()
{
    signalThreadShouldExit();
    // Ends the worker's 50 ms wait early, so shutdown does not have to sit out the timeout.
    wakeUp.signal();
    stopThread (2000);
}

void PeerThread::post (const juce::MidiMessage& message, double delayMs)
{
    {
        const std::lock_guard<std::mutex> hold (lock);
        queue.push_back ({ message, delayMs });
        // The count goes up when a message is queued and comes down only after the sink has run,
        // so `waitUntilIdle` also covers the message being delivered, not just those still queued.
        ++busy;
    }
    wakeUp.signal();
}

bool PeerThread::waitUntilIdle (int timeoutMs)
{
    // Checked by polling every 1 ms. It gives false if messages are still pending at the deadline.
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
            const std::lock_guard<std::mutex> hold (lock);
            if (! queue.empty())
            {
                next = std::move (queue.front());
                queue.pop_front();
            }
        }

        // With nothing queued, it waits at most 50 ms, so an exit request is noticed even when no
        // post wakes it.
        if (! next)
        {
            wakeUp.wait (50);
            continue;
        }

        // A delay counts from when the item is taken off the queue, not from when it was posted.
        // Two messages posted together with 10 ms each come out at about 10 ms and 20 ms.
        if (next->delayMs > 0.0)
        {
            // Sleep in short steps so that a stopping thread is not held up by a long delay.
            auto until = juce::Time::getMillisecondCounterHiRes() + next->delayMs;
            while (! threadShouldExit())
            {
                auto left = until - juce::Time::getMillisecondCounterHiRes();
                if (left <= 0.0)
                    break;
                // With 45 ms left it sleeps 20 ms, and with 5 ms left it sleeps 4 ms. In the last
                // 2 ms it only yields, for finer timing.
                if (left > 2.0)
                    juce::Thread::sleep ((int) std::min (left - 1.0, 20.0));
                else
                    juce::Thread::yield();
            }
        }

        // Runs outside the queue lock, so the sink may post again. When exit is requested during a
        // delay, the message still reaches the sink before the loop ends.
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
        VirtualOutput (VirtualMidiPeer& p, std::shared_ptr<std::atomic<bool>> pairPresent) : peer (p), present (std::move (pairPresent)) {}

        // Runs the peer's `receive` synchronously on the caller's thread.
        bool sendMessageNow (const juce::MidiMessage& message) override
        {
            if (! present->load())
                return false;
            peer.receive (message);
            return true;
        }

        // The peer takes every message whole before the send returns.
        std::optional<std::size_t> bytesWaitingAfterFailure() const override { return std::size_t { 0 }; }

        bool hasGone() override { return ! present->load(); }

    private:
        VirtualMidiPeer& peer;
        std::shared_ptr<std::atomic<bool>> present;
    };
} // namespace

VirtualMidiPorts::VirtualMidiPorts() = default;

VirtualMidiPorts::VirtualMidiPorts (VirtualMidiPeer& peer) { addPair (portName, peer, true); }

VirtualMidiPorts::~VirtualMidiPorts()
{
    // Stops a queued change notice from calling `onChange` once this object is gone.
    cancelPendingUpdate();
    // Removing each pair clears its peer's emitter, so no peer calls back into this object after
    // destruction.
    for (const auto& name : names())
        removePair (name);
}

void VirtualMidiPorts::addPair (const juce::String& name, VirtualMidiPeer& peer, bool simulated)
{
    {
        const juce::ScopedLock sl (lock);
        // A name already present is ignored, and that peer's emitter is left alone.
        if (find (name) != nullptr)
            return;
        pairs.push_back ({ name, &peer, simulated, std::make_shared<std::atomic<bool>> (true), {} });
    }
    // The emitter captures the name, not the pair, so each emission looks the pair up again and is
    // dropped once the pair is gone. It is set outside the lock, for the reason given in
    // `removePair`.
    peer.setEmitter ([this, name] (const juce::MidiMessage& m) { deliver (name, m); });
    triggerAsyncUpdate();
}

void VirtualMidiPorts::removePair (const juce::String& name)
{
    VirtualMidiPeer* peer = nullptr;
    {
        const juce::ScopedLock sl (lock);
        auto* pair = find (name);
        if (pair == nullptr)
            return;
        peer = pair->peer;
        // Marked absent before anything else, so outputs already opened start refusing to send.
        pair->present->store (false);
        pair->handlers.clear();
    }

    // Not under the lock: an emission in progress holds the peer's lock and waits for ours.
    peer->setEmitter (nullptr);
    {
        const juce::ScopedLock sl (lock);
        // Looked up again by name, because the vector may have changed while the lock was
        // released.
        pairs.erase (std::remove_if (pairs.begin(), pairs.end(), [&] (const Pair& p) { return p.name == name; }), pairs.end());
    }
    triggerAsyncUpdate();
}

juce::StringArray VirtualMidiPorts::names()
{
    // Returns a copy, so callers such as the destructor can remove pairs while walking it.
    const juce::ScopedLock sl (lock);
    juce::StringArray list;
    for (const auto& pair : pairs)
        list.add (pair.name);
    return list;
}

// Takes no lock and returns a pointer into the vector, which `push_back` or `erase` may
// invalidate. Callers hold `lock` for as long as they use the result.
VirtualMidiPorts::Pair* VirtualMidiPorts::find (const juce::String& name)
{
    for (auto& pair : pairs)
        if (pair.name == name)
            return &pair;
    return nullptr;
}

bool VirtualMidiPorts::isSimulated (const juce::String& name)
{
    const juce::ScopedLock sl (lock);
    const auto* pair = find (name);
    return pair != nullptr && pair->simulated;
}

void VirtualMidiPorts::deliver (const juce::String& name, const juce::MidiMessage& message)
{
    // Handlers run with the lock held, so attaching or detaching from another thread waits until
    // delivery ends.
    const juce::ScopedLock sl (lock);
    if (auto* pair = find (name))
        for (auto* h : pair->handlers)
            h->handleIncomingMidiMessage (name, message);
}

bool VirtualMidiPorts::attachInput (const juce::String& name, MidiInputHandler& handler)
{
    const juce::ScopedLock sl (lock);
    auto* pair = find (name);
    if (pair == nullptr)
        return false;
    // A handler is attached at most once per pair, so a repeated attach does not double delivery.
    if (std::find (pair->handlers.begin(), pair->handlers.end(), &handler) == pair->handlers.end())
        pair->handlers.push_back (&handler);
    return true;
}

void VirtualMidiPorts::detachInput (const juce::String& name, MidiInputHandler& handler)
{
    const juce::ScopedLock sl (lock);
    if (auto* pair = find (name))
        pair->handlers.erase (std::remove (pair->handlers.begin(), pair->handlers.end(), &handler), pair->handlers.end());
}

void VirtualMidiPorts::detachAll (MidiInputHandler& handler)
{
    const juce::ScopedLock sl (lock);
    for (auto& pair : pairs)
        pair.handlers.erase (std::remove (pair.handlers.begin(), pair.handlers.end(), &handler), pair.handlers.end());
}

OutputOpening VirtualMidiPorts::openOutput (const juce::String& name)
{
    const juce::ScopedLock sl (lock);
    auto* pair = find (name);
    // An unknown name gives an empty opening, which lets `CombinedMidiPorts` fall through.
    if (pair == nullptr)
        return {};
    return { std::make_unique<VirtualOutput> (*pair->peer, pair->present), {} };
}

void VirtualMidiPorts::followChanges (std::function<void()> callback)
{
    // The callback is replaced without taking the lock.
    onChange = std::move (callback);
}

void VirtualMidiPorts::handleAsyncUpdate()
{
    if (onChange)
        onChange();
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

bool CombinedMidiPorts::isSimulated (const juce::String& name) { return system->isSimulated (name) || virtualPorts->isSimulated (name); }

bool CombinedMidiPorts::attachInput (const juce::String& name, MidiInputHandler& handler)
{
    // The virtual ports are tried only when the system ports refuse the name.
    return system->attachInput (name, handler) || virtualPorts->attachInput (name, handler);
}

void CombinedMidiPorts::detachInput (const juce::String& name, MidiInputHandler& handler)
{
    system->detachInput (name, handler);
    virtualPorts->detachInput (name, handler);
}

void CombinedMidiPorts::detachAll (MidiInputHandler& handler)
{
    system->detachAll (handler);
    virtualPorts->detachAll (handler);
}

OutputOpening CombinedMidiPorts::openOutput (const juce::String& name)
{
    auto opening = system->openOutput (name);
    // The system's result stands when it opened a port or reported a problem. Only a plain miss
    // falls through to the virtual ports.
    if (opening.port != nullptr || opening.problem.isNotEmpty())
        return opening;
    return virtualPorts->openOutput (name);
}

void CombinedMidiPorts::followChanges (std::function<void()> onChange)
{
    // The system gets a copy first, because the virtual ports then take the callback by move.
    system->followChanges (onChange);
    virtualPorts->followChanges (std::move (onChange));
}
} // namespace lumo
