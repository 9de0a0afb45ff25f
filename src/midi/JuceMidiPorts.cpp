#include "midi/JuceMidiPorts.h"

#if LUMO_ALSA_OUTPUT
 #include "midi/alsa/AlsaOutputs.h"
#endif

namespace lumo
{
namespace
{
    juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& devices)
    {
        juce::StringArray names;
        for (auto& d : devices)
            names.add (d.name);
        return names;
    }

#if ! LUMO_ALSA_OUTPUT
    /** JUCE's own output; it reports no failure, so every send counts as done. */
    class JuceOutput final : public MidiOutputPort
    {
    public:
        explicit JuceOutput (std::unique_ptr<juce::MidiOutput> o) : output (std::move (o)) {}

        bool sendMessageNow (const juce::MidiMessage& message) override
        {
            output->sendMessageNow (message);
            return true;
        }

    private:
        std::unique_ptr<juce::MidiOutput> output;
    };
#endif
} // namespace

JuceMidiPorts::JuceMidiPorts() = default;

JuceMidiPorts::~JuceMidiPorts()
{
    watch.reset();
    for (auto& [handler, inputs] : attached)
        for (auto& [name, id] : inputs)
            deviceManager.removeMidiInputDeviceCallback (id, adapters[handler].get());
}

juce::StringArray JuceMidiPorts::getInputNames() { return namesOf (juce::MidiInput::getAvailableDevices()); }
juce::StringArray JuceMidiPorts::getOutputNames() { return namesOf (juce::MidiOutput::getAvailableDevices()); }

void JuceMidiPorts::CallbackAdapter::handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message)
{
    handler.handleIncomingMidiMessage (source != nullptr ? source->getName() : juce::String(), message);
}

JuceMidiPorts::CallbackAdapter& JuceMidiPorts::adapterFor (MidiInputHandler& handler)
{
    auto& slot = adapters[&handler];
    if (slot == nullptr)
        slot = std::make_unique<CallbackAdapter> (handler);
    return *slot;
}

void JuceMidiPorts::removeCallback (const juce::String& identifier, MidiInputHandler& handler)
{
    deviceManager.removeMidiInputDeviceCallback (identifier, &adapterFor (handler));
}

bool JuceMidiPorts::attachInput (const juce::String& name, MidiInputHandler& handler)
{
    const auto devices = juce::MidiInput::getAvailableDevices();
    const auto* device = std::find_if (devices.begin(), devices.end(), [&] (const juce::MidiDeviceInfo& d) { return d.name == name; });
    if (device == devices.end())
        return false;

    auto& inputs = attached[&handler];
    const auto before = inputs.find (name);
    if (before != inputs.end() && before->second == device->identifier)
        return true;
    // The device came back under another identifier: the old one reaches nothing.
    if (before != inputs.end())
        removeCallback (before->second, handler);

    if (! deviceManager.isMidiInputDeviceEnabled (device->identifier))
        deviceManager.setMidiInputDeviceEnabled (device->identifier, true);
    deviceManager.addMidiInputDeviceCallback (device->identifier, &adapterFor (handler));
    inputs[name] = device->identifier;
    return true;
}

void JuceMidiPorts::detachInput (const juce::String& name, MidiInputHandler& handler)
{
    auto& inputs = attached[&handler];
    const auto found = inputs.find (name);
    if (found == inputs.end())
        return;
    removeCallback (found->second, handler);
    inputs.erase (found);
}

void JuceMidiPorts::detachAll (MidiInputHandler& handler)
{
    const auto found = attached.find (&handler);
    if (found == attached.end())
        return;
    for (auto& [name, id] : found->second)
        removeCallback (id, handler);
    attached.erase (found);
}

OutputOpening JuceMidiPorts::openOutput (const juce::String& name)
{
    const auto devices = juce::MidiOutput::getAvailableDevices();
    const auto* device = std::find_if (devices.begin(), devices.end(), [&] (const juce::MidiDeviceInfo& d) { return d.name == name; });
    if (name.isEmpty() || device == devices.end())
        return {};

#if LUMO_ALSA_OUTPUT
    // On Linux, output leaves JUCE: see alsa::openOutput for why.
    return alsa::openOutput (device->identifier, device->name);
#else
    if (auto output = juce::MidiOutput::openDevice (device->identifier))
        return { std::make_unique<JuceOutput> (std::move (output)), {} };
    return { nullptr, "the system could not open it" };
#endif
}

void JuceMidiPorts::followChanges (std::function<void()> onChange)
{
    watch.reset();
    if (onChange == nullptr)
        return;
    watch = std::make_unique<PortListWatch> (std::move (onChange), [this] {
        auto names = getInputNames();
        names.add ({}); // an input that becomes an output is a change too
        names.addArray (getOutputNames());
        return names;
    });
}
} // namespace lumo
