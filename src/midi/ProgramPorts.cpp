/*
 * Builds the program's port system by combining the JUCE system ports with virtual ports served by
 * the given simulator.
 */
#include "midi/ProgramPorts.h"

#include "midi/JuceMidiPorts.h"
#include "midi/VirtualMidiPorts.h"

namespace lumo
{
std::unique_ptr<MidiPortSystem> makeApplicationPorts (VirtualMidiPeer& simulator)
{
    return std::make_unique<CombinedMidiPorts> (std::make_unique<JuceMidiPorts>(),
                                                std::make_unique<VirtualMidiPorts> (simulator));
}
} // namespace lumo
