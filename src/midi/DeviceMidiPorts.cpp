/*
 * Keeps one open input per port name, each with a shared listener list that its delivery callback
 * reads under that list's lock. attachInput opens the input on first use, or replaces one whose
 * identifier changed or that no longer receives, carrying its handlers over; removeHandler closes
 * the input once its last handler is gone. Entries are erased from the map before their input is
 * closed, and closing always happens outside the listener lock.
 */
#include "midi/DeviceMidiPorts.h"

#include <algorithm>

namespace lumo
{
namespace
{
    juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& devices)
    {
        juce::StringArray names;
        for (const auto& d : devices)
            names.add (d.name);
        return names;
    }

    std::optional<juce::MidiDeviceInfo> findByName (const juce::Array<juce::MidiDeviceInfo>& devices, const juce::String& name)
    {
        for (const auto& d : devices)
            if (d.name == name)
                return d;
        return std::nullopt;
    }
} // namespace

DeviceMidiPorts::DeviceMidiPorts (std::unique_ptr<MidiDeviceBackend> b) : backend (std::move (b)) { jassert (backend != nullptr); }

DeviceMidiPorts::~DeviceMidiPorts()
{
    // Change notifications are turned off first; then every input still open is closed.
    backend->followChanges (nullptr);
    for (auto& [name, open] : inputs)
        close (std::move (open.input));
}

juce::StringArray DeviceMidiPorts::getInputNames() { return namesOf (backend->listInputs()); }
juce::StringArray DeviceMidiPorts::getOutputNames() { return namesOf (backend->listOutputs()); }

bool DeviceMidiPorts::attachInput (const juce::String& name, MidiInputHandler& handler)
{
    const auto device = findByName (backend->listInputs(), name);
    if (! device)
        return false;

    auto found = inputs.find (name);
    std::vector<MidiInputHandler*> keptHandlers;
    // An entry is stale when the device under this name has another identifier, or its input no
    // longer receives; either way it is replaced.
    if (found != inputs.end() && (found->second.identifier != device->identifier || ! found->second.input->isReceiving()))
    {
        // The name now stands for another device, or for the same address come back: the input
        // open reaches nothing any more. Its handlers are kept for the new one.
        auto stale = std::move (found->second);
        inputs.erase (found);
        close (std::move (stale.input));
        found = inputs.end();
        // Taken after closing, when the old delivery no longer reads the list.
        keptHandlers = std::move (stale.listeners->handlers);
    }

    if (found == inputs.end())
    {
        auto listeners = std::make_shared<Listeners>();
        listeners->handlers = std::move (keptHandlers);
        // The callback holds its own share of the list and a copy of the name, so it stays valid
        // while closing waits for it.
        auto input = backend->openInput (*device, [listeners, name] (const juce::MidiMessage& message) {
            const juce::ScopedLock sl (listeners->lock);
            for (auto* h : listeners->handlers)
                h->handleIncomingMidiMessage (name, message);
        });
        // A failed open leaves no entry; handlers carried over from a stale entry are dropped with
        // it.
        if (input == nullptr)
            return false;
        found = inputs.emplace (name, OpenInput { device->identifier, std::move (listeners), std::move (input) }).first;
    }

    auto& listeners = *found->second.listeners;
    const juce::ScopedLock sl (listeners.lock);
    // Attaching the same handler twice keeps one entry, so one detach removes it.
    if (std::find (listeners.handlers.begin(), listeners.handlers.end(), &handler) == listeners.handlers.end())
        listeners.handlers.push_back (&handler);
    return true;
}

void DeviceMidiPorts::removeHandler (const juce::String& name, MidiInputHandler& handler)
{
    const auto found = inputs.find (name);
    if (found == inputs.end())
        return;

    // The lock is released before closing, since closing waits for a delivery that takes this
    // lock.
    bool unheard = false;
    {
        auto& listeners = *found->second.listeners;
        const juce::ScopedLock sl (listeners.lock);
        listeners.handlers.erase (std::remove (listeners.handlers.begin(), listeners.handlers.end(), &handler), listeners.handlers.end());
        unheard = listeners.handlers.empty();
    }
    if (! unheard)
        return;

    // Nobody listens: closed, which also ends the subscription, so that the port is subscribed
    // to anew when it is attached again (a device plugged in again keeps its address).
    auto open = std::move (found->second);
    inputs.erase (found);
    close (std::move (open.input));
}

void DeviceMidiPorts::detachInput (const juce::String& name, MidiInputHandler& handler) { removeHandler (name, handler); }

void DeviceMidiPorts::detachAll (MidiInputHandler& handler)
{
    // Names are copied first because removeHandler may erase entries during the walk.
    juce::StringArray names;
    for (const auto& [name, open] : inputs)
        names.add (name);
    for (const auto& name : names)
        removeHandler (name, handler);
}

OutputOpening DeviceMidiPorts::openOutput (const juce::String& name)
{
    // An empty or unknown name yields the empty result without opening anything.
    if (name.isEmpty())
        return {};
    const auto device = findByName (backend->listOutputs(), name);
    if (! device)
        return {};
    return backend->openOutput (*device);
}

void DeviceMidiPorts::followChanges (std::function<void()> onChange) { backend->followChanges (std::move (onChange)); }
} // namespace lumo
