/*
 * Connects the program's real raw MIDI output to a simulated DIN device, and turns what the device
 * puts on the wire back into SysEx frames for the peer. Opening the one named output gives a port
 * that writes through RawMidiOutput and can run the device until its buffer is empty. The
 * constructor registers the wire listener and the destructor clears it, so frames reach the peer
 * only while this object lives.
 */
#include "support/DinCablePorts.h"

namespace lumo::test
{
namespace
{
    class DinOutput final : public MidiOutputPort
    {
    public:
        DinOutput (SimulatedDinDevice& d, bool drain) : device (d), drainAfterEachMessage (drain), output (std::make_unique<RawMidiDeviceRef> (d)) {}

        bool sendMessageNow (const juce::MidiMessage& message) override
        {
            const bool written = output.sendMessageNow (message);
            // Running the device here lets the wire carry the whole message before the send
            // returns.
            if (drainAfterEachMessage)
                device.runUntilEmpty();
            return written;
        }

        std::optional<std::size_t> bytesWaitingAfterFailure() const override { return output.bytesWaitingAfterFailure(); }

    private:
        SimulatedDinDevice& device;
        const bool drainAfterEachMessage;
        RawMidiOutput output;
    };
} // namespace

DinCablePorts::DinCablePorts (VirtualMidiPeer& p, SimulatedDinDevice& d, bool drain)
    : peer (p), device (d), drainAfterEachMessage (drain), virtualPorts (p)
{
    device.setWireListener ([this] (const Byte* data, std::size_t size) { takeFromWire (data, size); });
}

DinCablePorts::~DinCablePorts() { device.setWireListener (nullptr); }

OutputOpening DinCablePorts::openOutput (const juce::String& name)
{
    // Any name but outputName gives an empty opening with no reason.
    if (name != outputName)
        return {};
    return { std::make_unique<DinOutput> (device, drainAfterEachMessage), {} };
}

void DinCablePorts::takeFromWire (const Byte* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
    {
        const auto b = data[i];
        // An F0 always starts a new frame. If an F0 arrives while a frame is still open, the open
        // frame is dropped and counted as broken.
        if (b == 0xF0)
        {
            if (inFrame)
                ++broken;
            frame.assign (1, b);
            inFrame = true;
        }
        else if (! inFrame)
        {
            ++stray;
        }
        else
        {
            frame.push_back (b);
            // F7 closes the frame, and the frame is passed on whole, with F0 and F7 included.
            if (b == 0xF7)
            {
                inFrame = false;
                peer.receive (juce::MidiMessage (frame.data(), (int) frame.size()));
            }
        }
    }
}
} // namespace lumo::test
