#include "support/Fakes.h"

#include <algorithm>

namespace lumo::test
{
namespace
{
    class FakeOutput final : public MidiOutputPort
    {
    public:
        explicit FakeOutput (std::shared_ptr<FakeMidiPorts::Shared> s) : shared (std::move (s))
        {
            const juce::ScopedLock sl (shared->lock);
            ++shared->openOutputs;
        }

        ~FakeOutput() override
        {
            const juce::ScopedLock sl (shared->lock);
            --shared->openOutputs;
        }

        bool sendMessageNow (const juce::MidiMessage& message) override
        {
            const juce::ScopedLock sl (shared->lock);
            if (shared->failSendsFrom >= 0 && (int) shared->sent.size() >= shared->failSendsFrom)
                return false;
            shared->sent.push_back (message);
            return true;
        }

        // A message is taken whole or not at all: nothing before a failed one is left waiting.
        std::optional<std::size_t> bytesWaitingAfterFailure() const override { return std::size_t { 0 }; }

    private:
        std::shared_ptr<FakeMidiPorts::Shared> shared;
    };
} // namespace

FakeMidiPorts::FakeMidiPorts (juce::StringArray i, juce::StringArray o) : inputs (std::move (i)), outputs (std::move (o)) {}

void FakeMidiPorts::attachInput (int position, MidiInputHandler& handler)
{
    if (! juce::isPositiveAndBelow (position, inputs.size()))
        return;
    {
        const juce::ScopedLock sl (shared->lock);
        shared->opened.addIfNotAlreadyThere (inputs[position]);
    }
    const juce::ScopedLock sl (handlerLock);
    attached.emplace_back (position, &handler);
}

void FakeMidiPorts::detachInput (int position, MidiInputHandler& handler)
{
    const juce::ScopedLock sl (handlerLock);
    attached.erase (std::remove (attached.begin(), attached.end(), std::make_pair (position, &handler)), attached.end());
}

void FakeMidiPorts::detachAll (MidiInputHandler& handler)
{
    const juce::ScopedLock sl (handlerLock);
    attached.erase (std::remove_if (attached.begin(), attached.end(), [&] (auto& a) { return a.second == &handler; }), attached.end());
}

OutputOpening FakeMidiPorts::openOutputOrSayWhy (int position)
{
    if (! juce::isPositiveAndBelow (position, outputs.size()))
        return {};
    if (busyOutputs.contains (outputs[position]))
        return { nullptr, "another program is using it" };
    return { std::make_unique<FakeOutput> (shared), {} };
}

void FakeMidiPorts::inject (int position, const juce::MidiMessage& message)
{
    const juce::ScopedLock sl (handlerLock);
    for (auto& [p, h] : attached)
        if (p == position)
            h->handleIncomingMidiMessage (inputs[position], message);
}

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
