/*
 * Turns JUCE's "client-port" identifiers into sequencer addresses and maps a card's hardware port
 * to its raw MIDI device name.
 */
#include "midi/alsa/AlsaPortMapping.h"

namespace lumo::alsa
{
namespace
{
    // Six digits at most keeps getIntValue within int range.
    bool isNumber (const juce::String& text) { return text.isNotEmpty() && text.containsOnly ("0123456789") && text.length() <= 6; }
} // namespace

std::optional<SequencerAddress> parseSequencerAddress (const juce::String& identifier)
{
    const auto client = identifier.upToFirstOccurrenceOf ("-", false, false);
    const auto port = identifier.fromFirstOccurrenceOf ("-", false, false);
    // "14-0" gives { 14, 0 }; "14-", "a-0" and "1-2-3" (port "2-3") give none.
    if (! identifier.containsChar ('-') || ! isNumber (client) || ! isNumber (port))
        return std::nullopt;
    return SequencerAddress { client.getIntValue(), port.getIntValue() };
}

std::optional<std::string> rawMidiDeviceName (const SequencerPortFacts& facts)
{
    if (! facts.hardware || facts.card < 0 || facts.port < 0)
        return std::nullopt;

    // Card 2, port 33 gives device 1, subdevice 1, "hw:2,1,1"; port 256 gives device 8 and none.
    const int device = facts.port / sequencerPortsPerRawMidiDevice;
    const int subdevice = facts.port % sequencerPortsPerRawMidiDevice;
    if (device >= rawMidiDevicesPerCard)
        return std::nullopt;

    return "hw:" + std::to_string (facts.card) + "," + std::to_string (device) + "," + std::to_string (subdevice);
}
} // namespace lumo::alsa
