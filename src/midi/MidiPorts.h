#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace lumo
{
/** Receives every message of the inputs it is attached to, on the port's own thread
    (the MIDI driver's thread, or the virtual peer's). */
class MidiInputHandler
{
public:
    virtual ~MidiInputHandler() = default;
    virtual void handleIncomingMidiMessage (const juce::String& sourceName, const juce::MidiMessage& message) = 0;
};

/** An open MIDI output. sendMessageNow blocks until the port has taken the whole message and
    returns true; it returns false when the port could not take it (the device failed, or took
    nothing for several seconds, or is gone), in which case the receiver got at most a part
    of it. */
class MidiOutputPort
{
public:
    virtual ~MidiOutputPort() = default;
    [[nodiscard]] virtual bool sendMessageNow (const juce::MidiMessage& message) = 0;

    /** After a send that failed: how many bytes of the messages sent before it the port still
        held, not yet on the wire. They never arrive when the wire has stopped, and are thrown
        away when the output closes. Nothing when the port cannot tell. */
    virtual std::optional<std::size_t> bytesWaitingAfterFailure() const { return std::nullopt; }

    /** Whether the device behind the port has gone (unplugged, or the program that offered the
        port has ended), so that nothing sent can arrive any more. Asked from the thread that
        sends; answers from what the port itself knows, without waiting. */
    virtual bool hasGone() { return false; }
};

/** An output as opening it went: the port, or why an existing port could not be opened. */
struct OutputOpening
{
    std::unique_ptr<MidiOutputPort> port;
    /** Empty when opened, or when there is nothing to say (no port of that name). */
    juce::String problem;
};

/** The MIDI ports the program can reach, by name as the user sees them in the selectors. Ports
    are always acted on by name, looked up in the list as it is at that moment: a position in a
    list fetched earlier may by then belong to another port. Two implementations exist: the
    system's ports through JUCE, and the in-process virtual ports with a peer (the simulated
    synthesizer) behind each; CombinedMidiPorts lists both. */
class MidiPortSystem
{
public:
    virtual ~MidiPortSystem() = default;

    virtual juce::StringArray getInputNames() = 0;
    virtual juce::StringArray getOutputNames() = 0;

    /** True for ports that must never be chosen automatically (the simulator's). */
    virtual bool isSimulated (const juce::String& /*portName*/) { return false; }

    /** Opens the input of that name if it is not open yet and starts delivering its messages
        to the handler. False when there is no such input now. Attaching again after the port
        has gone and come back reaches the port as it is now. */
    virtual bool attachInput (const juce::String& name, MidiInputHandler& handler) = 0;

    /** Stops delivering that input to the handler; the port itself may stay open. */
    virtual void detachInput (const juce::String& name, MidiInputHandler& handler) = 0;

    /** Stops every delivery to the handler; called before the handler goes away. */
    virtual void detachAll (MidiInputHandler& handler) = 0;

    /** Opens the output of that name; no port (and no problem) when there is none. */
    virtual OutputOpening openOutput (const juce::String& name) = 0;

    /** From now on calls `onChange` on the message thread soon after ports may have appeared
        or gone (a few may come for one change; some for none); null stops it. Port systems
        whose lists never change never call it. */
    virtual void followChanges (std::function<void()> onChange) { juce::ignoreUnused (onChange); }

    // Conveniences for callers that hold a position in a list they have just fetched.
    bool isSimulatedInput (int position) { return isSimulated (getInputNames()[position]); }
    bool isSimulatedOutput (int position) { return isSimulated (getOutputNames()[position]); }
};
} // namespace lumo
