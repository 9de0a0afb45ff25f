#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

namespace lumo::alsa
{
/** A port of the ALSA sequencer, as JUCE's device identifiers name it: "client-port". */
struct SequencerAddress
{
    int client = -1;
    int port = -1;
};

std::optional<SequencerAddress> parseSequencerAddress (const juce::String& identifier);

/** What the sequencer says about a port: the sound card its client belongs to (-1 for a
    program's client) and whether the port stands for hardware. */
struct SequencerPortFacts
{
    int card = -1;
    int port = -1;
    bool hardware = false;
};

/** The kernel gives each raw MIDI subdevice of a card one sequencer port, numbered
    device * 32 + subdevice, with at most 8 devices per card. */
constexpr int sequencerPortsPerRawMidiDevice = 32;
constexpr int rawMidiDevicesPerCard = 8;

/** "hw:card,device,subdevice" of the raw MIDI device behind a card's hardware port; none when
    no raw MIDI device stands behind the port (a program's own port, or a software port such
    as a virtual raw MIDI card's). */
std::optional<std::string> rawMidiDeviceName (const SequencerPortFacts& facts);
} // namespace lumo::alsa
