#pragma once

#include "midi/MidiPorts.h"

#include <memory>

namespace lumo
{
class VirtualMidiPeer;

/** The ports the running program offers, in the window and on the command line alike: the
    system's, then the simulator's virtual pair. */
std::unique_ptr<MidiPortSystem> makeApplicationPorts (VirtualMidiPeer& simulator);
} // namespace lumo
