#pragma once

#include "midi/MidiManager.h"

#include <functional>
#include <optional>
#include <vector>

namespace lumo
{
/** "Play": a note on, then its note off once the note's length has passed, on the MIDI channel
    of a part, so that the user hears the patch being edited without a keyboard at hand.

    No note is left hanging: a second play ends the sounding note first, and its note off goes
    out before the output closes or changes, before a firmware transfer holds the line, and
    when the player goes (as the program quits). An output that went away can take nothing:
    its note off is kept, and sent when that port is open again (a device gone for a moment,
    a cable or a USB hub, may still sound the note), never to another port. The notes go
    through the MIDI manager like every other message. Message thread only. */
class NotePlayer final : private juce::Timer, private MidiManager::Listener
{
public:
    /** The MIDI channel (1..16) the part plays on now; none when its channel is off. */
    using ChannelSource = std::function<std::optional<int>()>;

    enum class Outcome
    {
        played,
        /** The part listens to no channel: nothing was sent. */
        channelOff,
        /** No output took the note on (none is open, or a firmware update holds the line, or
            the output failed). */
        notSent
    };

    NotePlayer (MidiManager& manager, ChannelSource channelOfPart);
    ~NotePlayer() override;

    /** number 0..127, velocity 1..127, length in milliseconds. */
    Outcome play (int number, int velocity, int lengthMs);

    /** Ends the sounding note now (nothing when none sounds). */
    void stop();

    bool isSounding() const noexcept { return sounding.has_value(); }

private:
    struct Sounding
    {
        int channel;
        int number;
        /** The output that took the note on: only it may take the note off. */
        juce::String port;

        bool operator== (const Sounding& other) const { return channel == other.channel && number == other.number && port == other.port; }
    };

    void timerCallback() override { stop(); }
    void midiOutputReleasing() override { stop(); }
    void midiPortsChanged() override { sendAwaitedNoteOffs(); }
    /** Sends the note off, or keeps it for its port's return when the port is not open. */
    void end (const Sounding& note);
    void sendAwaitedNoteOffs();

    MidiManager& manager;
    ChannelSource channelOfPart;
    std::optional<Sounding> sounding;
    /** Note offs whose output went away while their note sounded. */
    std::vector<Sounding> awaitingReturn;

    JUCE_DECLARE_NON_COPYABLE (NotePlayer)
};
} // namespace lumo
