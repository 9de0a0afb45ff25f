#include "midi/NotePlayer.h"

namespace lumo
{
NotePlayer::NotePlayer (MidiManager& m, ChannelSource source) : manager (m), channelOfPart (std::move (source))
{
    manager.addListener (this);
}

NotePlayer::~NotePlayer()
{
    stop();
    manager.removeListener (this);
}

NotePlayer::Outcome NotePlayer::play (int number, int velocity, int lengthMs)
{
    stop();

    const auto channel = channelOfPart ? channelOfPart() : std::nullopt;
    if (! channel.has_value() || *channel < 1 || *channel > 16)
        return Outcome::channelOff;

    const auto output = manager.getOutputGeneration();
    const auto note = juce::MidiMessage::noteOn (*channel, juce::jlimit (0, 127, number), (juce::uint8) juce::jlimit (1, 127, velocity));
    if (manager.sendMessageToOutput (note, output) != MidiManager::SendResult::sent)
        return Outcome::notSent;

    sounding = Sounding { *channel, note.getNoteNumber(), output };
    startTimer (juce::jmax (1, lengthMs));
    return Outcome::played;
}

void NotePlayer::stop()
{
    stopTimer();
    if (! sounding.has_value())
        return;
    const auto note = *sounding;
    sounding.reset();
    // Skipped by the manager when the output that took the note on is no longer the one open.
    manager.sendMessageToOutput (juce::MidiMessage::noteOff (note.channel, note.number), note.output);
}
} // namespace lumo
