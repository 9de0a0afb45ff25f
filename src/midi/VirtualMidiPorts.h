#pragma once

#include "common/WakeSignal.h"
#include "midi/MidiPorts.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace lumo
{
/** The device on the far side of the virtual port pair. What the program sends on the virtual
    output reaches `receive` on the sending thread (like bytes handed to a driver, so a peer may
    block to model the wire); what the peer emits arrives on the virtual input, on the thread
    that calls `emit` (the peer's own, like a MIDI driver's). */
class VirtualMidiPeer
{
public:
    using Emitter = std::function<void (const juce::MidiMessage&)>;

    virtual ~VirtualMidiPeer() = default;

    /** A message the program sent; called on the program's sending thread. */
    virtual void receive (const juce::MidiMessage& message) = 0;

    /** Connects the peer's emissions to the virtual input (done by VirtualMidiPorts). */
    void setEmitter (Emitter newEmitter);

protected:
    /** Delivers a message to the program's virtual input; call it from the peer's own thread. */
    void emit (const juce::MidiMessage& message);

private:
    juce::CriticalSection emitterLock;
    Emitter emitter;
};

/** A thread that emits queued messages for a peer, optionally after a delay, in order. */
class PeerThread final : private juce::Thread
{
public:
    using Sink = std::function<void (const juce::MidiMessage&)>;

    PeerThread (const juce::String& name, Sink sink);
    ~PeerThread() override;

    /** Queues a message to be emitted `delayMs` after the previous one went (0 = at once). */
    void post (const juce::MidiMessage& message, double delayMs = 0.0);

    /** Blocks until every queued message has been emitted or the timeout passes. */
    bool waitUntilIdle (int timeoutMs);

private:
    void run() override;

    struct Item
    {
        juce::MidiMessage message;
        double delayMs;
    };

    Sink sink;
    std::mutex lock;
    std::deque<Item> queue;
    // Every firmware message's acknowledgement passes here: a cheap hand-off matters.
    WakeSignal wakeUp;
    std::atomic<int> busy { 0 };
};

/** The in-process virtual ports: pairs of an input and an output of the same name, each with a
    peer behind it. The program offers one, "Virtual Lumo (simulator)"; pairs can come and go
    while the program runs, as devices are plugged in and pulled out (tests use this to play a
    synthesizer that is switched on, or unplugged, at a moment of their choosing). */
class VirtualMidiPorts final : public MidiPortSystem, private juce::AsyncUpdater
{
public:
    static constexpr const char* portName = "Virtual Lumo (simulator)";

    /** No pairs until added. */
    VirtualMidiPorts();

    /** The simulator's pair, named `portName`, never chosen automatically. */
    explicit VirtualMidiPorts (VirtualMidiPeer& peer);

    ~VirtualMidiPorts() override;

    /** A pair of that name with `peer` behind it, from now on; any thread. A `simulated` pair is
        never chosen automatically. A peer serves one pair at a time. */
    void addPair (const juce::String& name, VirtualMidiPeer& peer, bool simulated);

    /** The pair is gone, as an unplugged device is; any thread (a peer may pull its own plug
        while it receives). Its input delivers nothing more, and its open outputs fail and say
        that their device has gone. */
    void removePair (const juce::String& name);

    juce::StringArray getInputNames() override { return names(); }
    juce::StringArray getOutputNames() override { return names(); }
    bool isSimulated (const juce::String& name) override;
    bool attachInput (const juce::String& name, MidiInputHandler& handler) override;
    void detachInput (const juce::String& name, MidiInputHandler& handler) override;
    void detachAll (MidiInputHandler& handler) override;
    OutputOpening openOutput (const juce::String& name) override;
    void followChanges (std::function<void()> onChange) override;

private:
    struct Pair
    {
        juce::String name;
        VirtualMidiPeer* peer = nullptr;
        bool simulated = false;
        /** Shared with the pair's open outputs, which fail once it is false. */
        std::shared_ptr<std::atomic<bool>> present;
        std::vector<MidiInputHandler*> handlers;
    };

    juce::StringArray names();
    Pair* find (const juce::String& name);
    void deliver (const juce::String& name, const juce::MidiMessage& message);
    void handleAsyncUpdate() override;

    juce::CriticalSection lock;
    std::vector<Pair> pairs;
    std::function<void()> onChange; // message thread only
};

/** The system's ports first, in their own order, then the virtual ones. A name both offer is
    the system's. */
class CombinedMidiPorts final : public MidiPortSystem
{
public:
    CombinedMidiPorts (std::unique_ptr<MidiPortSystem> systemPorts, std::unique_ptr<MidiPortSystem> virtualPorts);

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    bool isSimulated (const juce::String& name) override;
    bool attachInput (const juce::String& name, MidiInputHandler& handler) override;
    void detachInput (const juce::String& name, MidiInputHandler& handler) override;
    void detachAll (MidiInputHandler& handler) override;
    OutputOpening openOutput (const juce::String& name) override;
    void followChanges (std::function<void()> onChange) override;

private:
    std::unique_ptr<MidiPortSystem> system, virtualPorts;
};
} // namespace lumo
