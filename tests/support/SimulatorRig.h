#pragma once

#include "midi/MidiManager.h"
#include "midi/SimulatedLumo.h"
#include "midi/VirtualMidiPorts.h"
#include "support/Fakes.h"
#include "support/MessagePump.h"

#include <functional>

namespace lumo::test
{
/** The simulated synthesizer behind the virtual ports, with a MIDI manager whose main input
    and output are the simulator's, as the user would choose them. Tests drive stores and
    pages through `manager` and `context`, and look at `simulator`. */
struct SimulatorRig
{
    /** Enough to hold every frame of the longest exchange a test checks frame by frame. */
    static constexpr std::size_t keptFrames = 100000;

    /** The ports through which the program reaches the simulator: the virtual pair, unless a
        test puts something else between them. */
    using PortsMaker = std::function<std::unique_ptr<MidiPortSystem> (SimulatedLumo&)>;

    static std::unique_ptr<MidiPortSystem> virtualPorts (SimulatedLumo& s) { return std::make_unique<VirtualMidiPorts> (s); }

    /** The simulator as a device that can be unplugged: a pair named `name`, not the simulator's
        own, reachable through `handle` to pull it out (VirtualMidiPorts::removePair). */
    static PortsMaker unpluggablePorts (VirtualMidiPorts*& handle, const juce::String& name)
    {
        return [&handle, name] (SimulatedLumo& s) {
            auto ports = std::make_unique<VirtualMidiPorts>();
            ports->addPair (name, s, false);
            handle = ports.get();
            return std::unique_ptr<MidiPortSystem> (std::move (ports));
        };
    }

    explicit SimulatorRig (SimulatedLumo::Options options = {}, const PortsMaker& makePorts = virtualPorts)
        : simulator (options),
          manager (makePorts (simulator))
    {
        simulator.setReceivedCapacity (keptFrames);
        manager.selectMainInput (1);
        manager.openOutput (0);
    }

    /** Waits for the simulator's replies to be emitted and for the message thread to handle them. */
    void settle (int timeoutMs = 5000)
    {
        // Replies may cause further requests (and so further replies): go round until quiet.
        for (int round = 0; round < 4; ++round)
        {
            simulator.waitUntilIdle (timeoutMs);
            drainMessageQueue (timeoutMs);
        }
    }

    SimulatedLumo simulator;
    MidiManager manager;
    FakeDeviceContext context;
};
} // namespace lumo::test
