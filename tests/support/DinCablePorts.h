#pragma once

#include "midi/RawMidiOutput.h"
#include "midi/VirtualMidiPorts.h"
#include "support/SimulatedDinDevice.h"

namespace lumo::test
{
/** A synthesizer at the far end of a 5-pin DIN cable, behind a raw MIDI interface. The
    program's output is the real RawMidiOutput writing into a SimulatedDinDevice; what leaves
    the device's buffer on the wire is cut into SysEx frames and handed to the peer, whose
    replies come back over the virtual input. With `drainAfterEachMessage`, the device's clock
    runs after each message until the wire has sent it, as time passes while the program waits
    for an answer; without, messages follow each other into the buffer back to back and the
    test lets the wire finish (SimulatedDinDevice::runUntilEmpty). */
class DinCablePorts final : public MidiPortSystem
{
public:
    static constexpr const char* outputName = "Lumo (simulated DIN interface)";

    DinCablePorts (VirtualMidiPeer& peer, SimulatedDinDevice& device, bool drainAfterEachMessage = true);
    ~DinCablePorts() override;

    juce::StringArray getInputNames() override { return virtualPorts.getInputNames(); }
    juce::StringArray getOutputNames() override { return { outputName }; }
    bool attachInput (const juce::String& name, MidiInputHandler& handler) override { return virtualPorts.attachInput (name, handler); }
    void detachInput (const juce::String& name, MidiInputHandler& handler) override { virtualPorts.detachInput (name, handler); }
    void detachAll (MidiInputHandler& handler) override { virtualPorts.detachAll (handler); }
    OutputOpening openOutput (const juce::String& name) override;

    /** Bytes the wire sent outside any SysEx frame, and frames cut short by the next F0. */
    int strayBytes() const { return stray.load(); }
    int brokenFrames() const { return broken.load(); }

private:
    void takeFromWire (const Byte* data, std::size_t size);

    VirtualMidiPeer& peer;
    SimulatedDinDevice& device;
    const bool drainAfterEachMessage;
    VirtualMidiPorts virtualPorts;
    Bytes frame; // the frame coming in, touched only by the wire listener
    bool inFrame = false;
    std::atomic<int> stray { 0 }, broken { 0 };
};
} // namespace lumo::test
