#pragma once

#include "midi/MidiPorts.h"

#include <memory>

namespace lumo::alsa
{
/** Opens the sequencer port that JUCE's identifier ("client-port") names, for output.

    JUCE would send each message as one sequencer event, and the kernel's bridge from the
    sequencer to a card's raw MIDI device drops, unreported, every event larger than the room
    left in the device's buffer (4096 bytes by default): large SysEx never arrives, and a bank
    sent back to back loses every dump that finds the buffer full. So a card's hardware port
    is written through its raw MIDI device instead, whose writes the wire itself paces, and
    only other programs' ports are reached through the sequencer, in events of at most 256
    bytes. No port when it cannot be opened, with the reason where there is one to tell (for
    example that another program holds the card's output). */
OutputOpening openOutput (const juce::String& identifier, const juce::String& portName);
} // namespace lumo::alsa
