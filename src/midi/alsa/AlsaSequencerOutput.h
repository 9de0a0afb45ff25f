#pragma once

#include "midi/MidiPorts.h"
#include "midi/alsa/AlsaPortMapping.h"
#include "midi/alsa/SequencerMessageWriter.h"

#include <memory>

namespace lumo::alsa
{
/** An output to a port that no raw MIDI device stands behind (another program's port): a
    sequencer client of its own, connected to the port, sending each message as events of at
    most 256 bytes. */
class AlsaSequencerOutput final : public MidiOutputPort, private SequencerEventSink
{
public:
    static constexpr int stallTimeoutMs = 5000;

    /** Null when there is no sequencer or the port cannot be reached. */
    static std::unique_ptr<AlsaSequencerOutput> open (SequencerAddress destination, const juce::String& portName);

    ~AlsaSequencerOutput() override;

    bool sendMessageNow (const juce::MidiMessage& message) override;

    /** The sequencer delivers to a port that has gone without a word: ask whether it is there. */
    bool hasGone() override;

private:
    AlsaSequencerOutput (snd_seq_t* handle, int ownPort, SequencerAddress destination);
    int deliver (snd_seq_event_t& event) override;

    snd_seq_t* const handle;
    const int ownPort;
    const SequencerAddress destination;
    SequencerMessageWriter writer { *this, stallTimeoutMs };
};
} // namespace lumo::alsa
