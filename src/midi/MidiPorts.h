#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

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
    nothing for several seconds), in which case the receiver got at most a part of it. */
class MidiOutputPort
{
public:
    virtual ~MidiOutputPort() = default;
    [[nodiscard]] virtual bool sendMessageNow (const juce::MidiMessage& message) = 0;

    /** After a send that failed: how many bytes of the messages sent before it the port still
        held, not yet on the wire. They never arrive when the wire has stopped, and are thrown
        away when the output closes. Nothing when the port cannot tell. */
    virtual std::optional<std::size_t> bytesWaitingAfterFailure() const { return std::nullopt; }
};

/** An output as opening it went: the port, or why an existing port could not be opened. */
struct OutputOpening
{
    std::unique_ptr<MidiOutputPort> port;
    /** Empty when opened, or when there is nothing to say (no port at that position). */
    juce::String problem;
};

/** The MIDI ports the program can reach, by list position as the user sees them in the
    selectors. Two implementations exist: the system's ports through JUCE, and the in-process
    virtual pair with the simulated synthesizer behind it; CombinedMidiPorts lists both. */
class MidiPortSystem
{
public:
    virtual ~MidiPortSystem() = default;

    virtual juce::StringArray getInputNames() = 0;
    virtual juce::StringArray getOutputNames() = 0;

    /** True for ports that must never be chosen automatically (the simulator's). */
    virtual bool isSimulatedInput (int /*position*/) { return false; }
    virtual bool isSimulatedOutput (int /*position*/) { return false; }

    /** Opens input `position` if it is not open yet and starts delivering its messages to the
        handler. Does nothing for a position that does not exist. */
    virtual void attachInput (int position, MidiInputHandler& handler) = 0;

    /** Stops delivering input `position` to the handler; the port itself stays open. */
    virtual void detachInput (int position, MidiInputHandler& handler) = 0;

    /** Stops every delivery to the handler; called before the handler goes away. */
    virtual void detachAll (MidiInputHandler& handler) = 0;

    /** Opens output `position`; null when it does not exist or cannot be opened. */
    virtual std::unique_ptr<MidiOutputPort> openOutput (int position) = 0;

    /** The same, saying why a port that exists could not be opened ("another program is using
        it"). Port systems that cannot tell say nothing. */
    virtual OutputOpening openOutputOrSayWhy (int position) { return { openOutput (position), {} }; }
};
} // namespace lumo
