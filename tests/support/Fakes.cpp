/*
 * Backs FakeMidiPorts. Each opened output is a FakeOutput that shares the Shared record with the
 * test, counts itself open while it lives and appends each accepted send. Inputs are handler
 * attachments kept under handlerLock: inject walks them on the caller's thread and announceChange
 * prunes them. ScriptedPeer records what reaches it under its own lock and emits scripted messages
 * from its PeerThread.
 */
#include "support/Fakes.h"

#include <algorithm>

namespace lumo::test
{
namespace
{
    class FakeOutput final : public MidiOutputPort
    {
    public:
        // openedOutputs keeps every opening in order, repeats included, while openOutputs falls
        // again in the destructor.
        FakeOutput (std::shared_ptr<FakeMidiPorts::Shared> s, juce::String portName) : shared (std::move (s)), name (std::move (portName))
        {
            const juce::ScopedLock sl (shared->lock);
            ++shared->openOutputs;
            shared->openedOutputs.add (name);
        }

        ~FakeOutput() override
        {
            const juce::ScopedLock sl (shared->lock);
            --shared->openOutputs;
        }

        bool sendMessageNow (const juce::MidiMessage& message) override
        {
            const juce::ScopedLock sl (shared->lock);
            if (shared->goneOutputs.contains (name))
                return false;
            // failSendsFrom counts messages sent through every output together. With 2, the first
            // two sends succeed and every later one fails without being recorded.
            if (shared->failSendsFrom >= 0 && (int) shared->sent.size() >= shared->failSendsFrom)
                return false;
            shared->sent.push_back (message);
            return true;
        }

        bool hasGone() override
        {
            const juce::ScopedLock sl (shared->lock);
            return shared->goneOutputs.contains (name);
        }

        // A message is taken whole or not at all: nothing before a failed one is left waiting.
        std::optional<std::size_t> bytesWaitingAfterFailure() const override { return std::size_t { 0 }; }

    private:
        std::shared_ptr<FakeMidiPorts::Shared> shared;
        const juce::String name;
    };
} // namespace

FakeMidiPorts::FakeMidiPorts (juce::StringArray i, juce::StringArray o) : inputs (std::move (i)), outputs (std::move (o)) {}

bool FakeMidiPorts::attachInput (const juce::String& name, MidiInputHandler& handler)
{
    // The name is recorded even if this handler was already attached, and it stays there after a
    // detach.
    if (! inputs.contains (name))
        return false;
    {
        const juce::ScopedLock sl (shared->lock);
        shared->opened.addIfNotAlreadyThere (name);
    }
    const juce::ScopedLock sl (handlerLock);
    const auto entry = std::make_pair (name, &handler);
    // Attaching the same handler to the same name twice keeps one entry, so the handler gets each
    // message once.
    if (std::find (attached.begin(), attached.end(), entry) == attached.end())
        attached.push_back (entry);
    return true;
}

void FakeMidiPorts::detachInput (const juce::String& name, MidiInputHandler& handler)
{
    const juce::ScopedLock sl (handlerLock);
    attached.erase (std::remove (attached.begin(), attached.end(), std::make_pair (name, &handler)), attached.end());
}

void FakeMidiPorts::detachAll (MidiInputHandler& handler)
{
    const juce::ScopedLock sl (handlerLock);
    attached.erase (std::remove_if (attached.begin(), attached.end(), [&] (auto& a) { return a.second == &handler; }), attached.end());
}

OutputOpening FakeMidiPorts::openOutput (const juce::String& name)
{
    // An unknown or gone output gives an empty opening with no reason, unlike a busy one.
    if (name.isEmpty() || ! outputs.contains (name))
        return {};
    {
        const juce::ScopedLock sl (shared->lock);
        if (shared->goneOutputs.contains (name))
            return {};
    }
    if (busyOutputs.contains (name))
        return { nullptr, "another program is using it" };
    return { std::make_unique<FakeOutput> (shared, name), {} };
}

void FakeMidiPorts::announceChange()
{
    {
        const juce::ScopedLock sl (handlerLock);
        // Handlers on inputs that are no longer listed are dropped before the follower runs. An
        // input listed again therefore delivers nothing until it is attached anew.
        attached.erase (std::remove_if (attached.begin(), attached.end(), [&] (auto& a) { return ! inputs.contains (a.first); }), attached.end());
    }
    if (onChange)
        onChange();
}

void FakeMidiPorts::inject (int position, const juce::MidiMessage& message)
{
    const juce::ScopedLock sl (handlerLock);
    // Handlers run while handlerLock is held, so a detach from another thread waits until delivery
    // ends.
    for (auto& [name, h] : attached)
        if (name == inputs[position])
            h->handleIncomingMidiMessage (name, message);
}

// The peer's thread calls emit for each posted message once its delay has passed.
ScriptedPeer::ScriptedPeer() : thread ("Scripted peer", [this] (const juce::MidiMessage& m) { emit (m); }) {}

void ScriptedPeer::receive (const juce::MidiMessage& message)
{
    const juce::ScopedLock sl (lock);
    receivedMessages.push_back (message);
}

std::vector<juce::MidiMessage> ScriptedPeer::received() const
{
    const juce::ScopedLock sl (lock);
    return receivedMessages;
}
} // namespace lumo::test
