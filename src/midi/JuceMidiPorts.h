#pragma once

#include "midi/DeviceMidiPorts.h"
#include "midi/PortListWatch.h"

#include <memory>

namespace lumo
{
/** The operating system's MIDI service through JUCE. Outputs are JUCE's too, except on Linux,
    where they are opened through ALSA directly (see alsa::openOutput) so that long messages
    arrive whole. On a machine without MIDI hardware both lists are simply empty. */
class JuceMidiBackend final : public MidiDeviceBackend
{
public:
    ~JuceMidiBackend() override;

    juce::Array<juce::MidiDeviceInfo> listInputs() override { return juce::MidiInput::getAvailableDevices(); }
    juce::Array<juce::MidiDeviceInfo> listOutputs() override { return juce::MidiOutput::getAvailableDevices(); }
    std::unique_ptr<OpenedMidiInput> openInput (const juce::MidiDeviceInfo& device, Delivery deliver) override;
    OutputOpening openOutput (const juce::MidiDeviceInfo& device) override;
    void followChanges (std::function<void()> onChange) override;

private:
    std::unique_ptr<PortListWatch> watch;
};

/** The operating system's MIDI ports, by name (see DeviceMidiPorts). */
class JuceMidiPorts final : public DeviceMidiPorts
{
public:
    JuceMidiPorts() : DeviceMidiPorts (std::make_unique<JuceMidiBackend>()) {}
};
} // namespace lumo
