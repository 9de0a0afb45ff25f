#pragma once

#include "midi/MidiPorts.h"

#include <juce_core/juce_core.h>

#include <deque>
#include <functional>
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
    juce::CriticalSection lock;
    std::deque<Item> queue;
    juce::WaitableEvent wakeUp;
    std::atomic<int> busy { 0 };
};

/** The in-process virtual port pair: one input and one output, both named
    "Virtual Lumo (simulator)", with a peer behind them. */
class VirtualMidiPorts final : public MidiPortSystem
{
public:
    static constexpr const char* portName = "Virtual Lumo (simulator)";

    explicit VirtualMidiPorts (VirtualMidiPeer& peer);
    ~VirtualMidiPorts() override;

    juce::StringArray getInputNames() override { return { portName }; }
    juce::StringArray getOutputNames() override { return { portName }; }
    bool isSimulatedInput (int) override { return true; }
    bool isSimulatedOutput (int) override { return true; }
    void attachInput (int position, MidiInputHandler& handler) override;
    void detachInput (int position, MidiInputHandler& handler) override;
    void detachAll (MidiInputHandler& handler) override;
    std::unique_ptr<MidiOutputPort> openOutput (int position) override;

private:
    void deliver (const juce::MidiMessage& message);

    VirtualMidiPeer& peer;
    juce::CriticalSection handlerLock;
    std::vector<MidiInputHandler*> handlers;
};

/** The system's ports first, in their own order, then the virtual pair. */
class CombinedMidiPorts final : public MidiPortSystem
{
public:
    CombinedMidiPorts (std::unique_ptr<MidiPortSystem> systemPorts, std::unique_ptr<MidiPortSystem> virtualPorts);

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    bool isSimulatedInput (int position) override;
    bool isSimulatedOutput (int position) override;
    void attachInput (int position, MidiInputHandler& handler) override;
    void detachInput (int position, MidiInputHandler& handler) override;
    void detachAll (MidiInputHandler& handler) override;
    std::unique_ptr<MidiOutputPort> openOutput (int position) override { return openOutputOrSayWhy (position).port; }
    OutputOpening openOutputOrSayWhy (int position) override;

private:
    std::unique_ptr<MidiPortSystem> system, virtualPorts;
};
} // namespace lumo
