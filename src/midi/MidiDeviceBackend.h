#pragma once

#include "midi/MidiPorts.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <memory>

namespace lumo
{
/** An input the system has opened for the program. Its messages arrive until it is destroyed;
    once the destructor has returned, none is being delivered. */
class OpenedMidiInput
{
public:
    virtual ~OpenedMidiInput() = default;

    /** False once the input is known to reach nothing: its port went, perhaps to come back at
        the same address, to which the input is not connected again by itself. */
    virtual bool isReceiving() { return true; }
};

/** A platform's MIDI service, as DeviceMidiPorts uses it: devices by identifier (an identifier
    may come back for a new device, as a sequencer address does when a device is plugged in
    again), inputs that are opened and closed, outputs, and news of devices coming and going. */
class MidiDeviceBackend
{
public:
    /** Receives an opened input's messages on the driver's thread. */
    using Delivery = std::function<void (const juce::MidiMessage&)>;

    virtual ~MidiDeviceBackend() = default;

    virtual juce::Array<juce::MidiDeviceInfo> listInputs() = 0;
    virtual juce::Array<juce::MidiDeviceInfo> listOutputs() = 0;

    /** Opens the input and starts delivering; null when it cannot be opened. */
    virtual std::unique_ptr<OpenedMidiInput> openInput (const juce::MidiDeviceInfo& device, Delivery deliver) = 0;

    /** Opens the output; no port, with the reason where there is one, when it cannot be. */
    virtual OutputOpening openOutput (const juce::MidiDeviceInfo& device) = 0;

    /** As MidiPortSystem::followChanges. */
    virtual void followChanges (std::function<void()> onChange) = 0;
};
} // namespace lumo
