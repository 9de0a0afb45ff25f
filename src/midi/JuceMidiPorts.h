#pragma once

#include "midi/MidiPorts.h"
#include "midi/PortListWatch.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <map>

namespace lumo
{
/** The operating system's MIDI ports, listed by JUCE. Inputs are enabled on a device manager
    that never opens an audio device; an input chosen once stays open until this object goes.
    Outputs are JUCE's too, except on Linux, where they are opened through ALSA directly (see
    alsa::openOutput) so that long messages arrive whole. On a machine without MIDI hardware
    both lists are simply empty. A port is found by name in the list of the moment; an input
    attached again after its device came back (under a new identifier) is reached anew. */
class JuceMidiPorts final : public MidiPortSystem
{
public:
    JuceMidiPorts();
    ~JuceMidiPorts() override;

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    bool attachInput (const juce::String& name, MidiInputHandler& handler) override;
    void detachInput (const juce::String& name, MidiInputHandler& handler) override;
    void detachAll (MidiInputHandler& handler) override;
    OutputOpening openOutput (const juce::String& name) override;
    void followChanges (std::function<void()> onChange) override;

private:
    /** Adapts JUCE's callback (which names the source by its MidiInput) to our handler. */
    struct CallbackAdapter final : public juce::MidiInputCallback
    {
        explicit CallbackAdapter (MidiInputHandler& h) : handler (h) {}
        void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
        void handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double) override {}
        MidiInputHandler& handler;
    };

    CallbackAdapter& adapterFor (MidiInputHandler& handler);
    void removeCallback (const juce::String& identifier, MidiInputHandler& handler);

    juce::AudioDeviceManager deviceManager;
    std::map<MidiInputHandler*, std::unique_ptr<CallbackAdapter>> adapters;
    /** For each handler: the identifier each attached input's name stood for when attached. */
    std::map<MidiInputHandler*, std::map<juce::String, juce::String>> attached;
    std::unique_ptr<PortListWatch> watch;
};
} // namespace lumo
