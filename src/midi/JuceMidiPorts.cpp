#include "midi/JuceMidiPorts.h"

#if LUMO_ALSA_OUTPUT
 #include "midi/alsa/AlsaOutputs.h"
 #include "midi/alsa/AlsaSubscriptions.h"
#endif

namespace lumo
{
namespace
{
    /** JUCE's input: closing it (destroying it) deletes its port, and with it the subscription. */
    class JuceInput final : public OpenedMidiInput, private juce::MidiInputCallback
    {
    public:
        static std::unique_ptr<JuceInput> open (const juce::String& identifier, MidiDeviceBackend::Delivery deliver)
        {
            std::unique_ptr<JuceInput> opened (new JuceInput (std::move (deliver)));
            opened->input = juce::MidiInput::openDevice (identifier, opened.get());
            if (opened->input == nullptr)
                return nullptr;
            opened->input->start();
            return opened;
        }

        ~JuceInput() override
        {
            // Once stopped, JUCE delivers nothing more: the callback below may go.
            input->stop();
            input.reset();
        }

#if LUMO_ALSA_OUTPUT
        bool isReceiving() override { return alsa::isReadByThisProcess (input->getIdentifier()); }
#endif

    private:
        explicit JuceInput (MidiDeviceBackend::Delivery d) : deliver (std::move (d)) {}

        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override { deliver (message); }
        // Only complete messages are handled.
        void handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double) override {}

        const MidiDeviceBackend::Delivery deliver;
        std::unique_ptr<juce::MidiInput> input;
    };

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

JuceMidiBackend::~JuceMidiBackend() { watch.reset(); }

std::unique_ptr<OpenedMidiInput> JuceMidiBackend::openInput (const juce::MidiDeviceInfo& device, Delivery deliver)
{
    return JuceInput::open (device.identifier, std::move (deliver));
}

OutputOpening JuceMidiBackend::openOutput (const juce::MidiDeviceInfo& device)
{
#if LUMO_ALSA_OUTPUT
    // On Linux, output leaves JUCE: see alsa::openOutput for why.
    return alsa::openOutput (device.identifier, device.name);
#else
    if (auto output = juce::MidiOutput::openDevice (device.identifier))
        return { std::make_unique<JuceOutput> (std::move (output)), {} };
    return { nullptr, "the system could not open it" };
#endif
}

void JuceMidiBackend::followChanges (std::function<void()> onChange)
{
    watch.reset();
    if (onChange == nullptr)
        return;
    watch = std::make_unique<PortListWatch> (std::move (onChange), [this] {
        juce::StringArray names;
        for (const auto& d : listInputs())
            names.add (d.name);
        names.add ({}); // an input that becomes an output is a change too
        for (const auto& d : listOutputs())
            names.add (d.name);
        return names;
    });
}
} // namespace lumo
