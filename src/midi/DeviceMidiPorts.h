#pragma once

#include "midi/MidiDeviceBackend.h"
#include "midi/MidiPorts.h"

#include <map>
#include <memory>
#include <vector>

namespace lumo
{
/** The system's ports by name, over a platform's MIDI service. An input is open exactly while a
    handler is attached to it: the last handler to detach closes it, so that a port that went
    away (which detaches it) is opened anew, and subscribed to again, when it returns, also at
    the address it had before. Attaching a name whose port now has another identifier, or whose
    input reaches nothing any more (the port went and came back before anyone looked), closes
    the old input and opens the new one. */
class DeviceMidiPorts : public MidiPortSystem
{
public:
    explicit DeviceMidiPorts (std::unique_ptr<MidiDeviceBackend> backend);
    ~DeviceMidiPorts() override;

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    bool attachInput (const juce::String& name, MidiInputHandler& handler) override;
    void detachInput (const juce::String& name, MidiInputHandler& handler) override;
    void detachAll (MidiInputHandler& handler) override;
    OutputOpening openOutput (const juce::String& name) override;
    void followChanges (std::function<void()> onChange) override;

    MidiDeviceBackend& getBackend() noexcept { return *backend; }

private:
    /** An open input and who listens to it; shared with its delivery, which may outlive the
        entry by the moment closing takes. */
    struct Listeners
    {
        juce::CriticalSection lock;
        std::vector<MidiInputHandler*> handlers;
    };

    struct OpenInput
    {
        juce::String identifier;
        std::shared_ptr<Listeners> listeners;
        std::unique_ptr<OpenedMidiInput> input;
    };

    /** Closes the input outside every lock of ours: closing waits for a delivery in progress. */
    static void close (std::unique_ptr<OpenedMidiInput> input) { input.reset(); }
    void removeHandler (const juce::String& name, MidiInputHandler& handler);

    std::unique_ptr<MidiDeviceBackend> backend;
    /** By port name; message thread only. */
    std::map<juce::String, OpenInput> inputs;
};
} // namespace lumo
