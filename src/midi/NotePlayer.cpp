/*
 * Plays one note at a time on the part's channel through the MIDI manager and makes sure its note
 * off follows. play ends any sounding note, sends the note on and arms the timer; the timer, a
 * releasing output and the destructor all lead to stop, whose note off goes out through end. A
 * note off whose port is not open waits in awaitingReturn until a port change finds that port open
 * again.
 */
#include "midi/NotePlayer.h"

#include <algorithm>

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
    // Ends any note already sounding, even when this play then sends nothing, so a second play
    // never leaves the first hanging.
    stop();

    const auto channel = channelOfPart ? channelOfPart() : std::nullopt;
    if (! channel.has_value() || *channel < 1 || *channel > 16)
        return Outcome::channelOff;

    const auto port = manager.getOutputName();
    const auto note = juce::MidiMessage::noteOn (*channel, juce::jlimit (0, 127, number), (juce::uint8) juce::jlimit (1, 127, velocity));
    if (port.isEmpty() || manager.sendMessageToPort (note, port) != MidiManager::SendResult::sent)
        return Outcome::notSent;

    sounding = Sounding { *channel, note.getNoteNumber(), port };
    // A length of 0 or below becomes 1 ms, so the note off still follows.
    startTimer (juce::jmax (1, lengthMs));
    return Outcome::played;
}

void NotePlayer::stop()
{
    stopTimer();
    if (! sounding.has_value())
        return;
    const auto note = *sounding;
    // Cleared before sending, so the note no longer counts as sounding while end runs.
    sounding.reset();
    end (note);
}

void NotePlayer::end (const Sounding& note)
{
    using Result = MidiManager::SendResult;
    const auto result = manager.sendMessageToPort (juce::MidiMessage::noteOff (note.channel, note.number), note.port);
    // A port that is there but failed to take it is not tried again: the next send could
    // stall as long.
    if (result == Result::sent || result == Result::failed)
        return;
    // The same note off is kept once, however often it fails to find its port.
    if (std::find (awaitingReturn.begin(), awaitingReturn.end(), note) == awaitingReturn.end())
        awaitingReturn.push_back (note);
}

void NotePlayer::sendAwaitedNoteOffs()
{
    if (awaitingReturn.empty() || ! manager.hasOutput())
        return;
    const auto port = manager.getOutputName();
    // Moved out first because end may push the note back; notes for other ports are put back
    // untouched.
    auto waiting = std::move (awaitingReturn);
    awaitingReturn.clear();
    for (const auto& note : waiting)
    {
        if (note.port == port)
            end (note);
        else
            awaitingReturn.push_back (note);
    }
}
} // namespace lumo
