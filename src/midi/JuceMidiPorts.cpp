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
    for (auto& [handler, ids] : attachedIdentifiers)
        for (auto& id : ids)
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

void JuceMidiPorts::attachInput (int position, MidiInputHandler& handler)
{
    auto devices = juce::MidiInput::getAvailableDevices();
    if (! juce::isPositiveAndBelow (position, devices.size()))
        return;

    auto id = devices[position].identifier;
    if (! deviceManager.isMidiInputDeviceEnabled (id))
        deviceManager.setMidiInputDeviceEnabled (id, true);

    deviceManager.addMidiInputDeviceCallback (id, &adapterFor (handler));
    attachedIdentifiers[&handler].addIfNotAlreadyThere (id);
}

void JuceMidiPorts::detachInput (int position, MidiInputHandler& handler)
{
    auto devices = juce::MidiInput::getAvailableDevices();
    if (! juce::isPositiveAndBelow (position, devices.size()))
        return;

    auto id = devices[position].identifier;
    deviceManager.removeMidiInputDeviceCallback (id, &adapterFor (handler));
    attachedIdentifiers[&handler].removeString (id);
}

void JuceMidiPorts::detachAll (MidiInputHandler& handler)
{
    auto found = attachedIdentifiers.find (&handler);
    if (found == attachedIdentifiers.end())
        return;
    for (auto& id : found->second)
        deviceManager.removeMidiInputDeviceCallback (id, &adapterFor (handler));
    attachedIdentifiers.erase (found);
}

OutputOpening JuceMidiPorts::openOutputOrSayWhy (int position)
{
    auto devices = juce::MidiOutput::getAvailableDevices();
    if (! juce::isPositiveAndBelow (position, devices.size()) || devices[position].name.isEmpty())
        return {};

#if LUMO_ALSA_OUTPUT
    // On Linux, output leaves JUCE: see alsa::openOutput for why.
    return alsa::openOutput (devices[position].identifier, devices[position].name);
#else
    if (auto output = juce::MidiOutput::openDevice (devices[position].identifier))
        return { std::make_unique<JuceOutput> (std::move (output)), {} };
    return { nullptr, "the system could not open it" };
#endif
}
} // namespace lumo
