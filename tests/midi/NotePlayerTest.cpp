// "Play": a note on and its note off on the part's channel, and never a note left hanging.

#include "midi/NotePlayer.h"
#include "support/Fakes.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
struct Sent
{
    juce::String port;
    juce::MidiMessage message;
};

// Builds a manager over fake ports with two outputs and chooses "Lumo MIDI 1" by name. The player
// asks the lambda for the channel on each play, so tests change channel between calls; an empty
// optional means the part's channel is off.
struct Player
{
    Player()
    {
        auto fake = std::make_unique<FakeMidiPorts> (juce::StringArray {}, juce::StringArray { "Lumo MIDI 1", "Other Synth" });
        ports = fake.get();
        manager = std::make_unique<MidiManager> (std::move (fake));
        manager->chooseOutput ("Lumo MIDI 1");
        player = std::make_unique<NotePlayer> (*manager, [this] { return channel; });
    }

    std::vector<juce::MidiMessage> sent() const
    {
        // Returns a copy taken under the fake's lock, so each test checks a fixed snapshot.
        const juce::ScopedLock sl (ports->shared->lock);
        return ports->shared->sent;
    }

    FakeMidiPorts* ports = nullptr;
    std::unique_ptr<MidiManager> manager;
    std::optional<int> channel = 3;
    // Declared last, so it is destroyed before the manager it sends through.
    std::unique_ptr<NotePlayer> player;
};

bool isNoteOn (const juce::MidiMessage& m, int channel, int note, int velocity)
{
    return m.isNoteOn() && m.getChannel() == channel && m.getNoteNumber() == note && m.getVelocity() == velocity;
}

// Velocity is not checked for note offs.
bool isNoteOff (const juce::MidiMessage& m, int channel, int note)
{
    return m.isNoteOff() && m.getChannel() == channel && m.getNoteNumber() == note;
}
} // namespace

TEST (NotePlayer, PlaysTheNoteOnThePartsChannelAndEndsItAfterItsLength)
{
    Player p;
    EXPECT_EQ (p.player->play (60, 100, 40), NotePlayer::Outcome::played);
    ASSERT_EQ (p.sent().size(), 1u);
    EXPECT_TRUE (isNoteOn (p.sent()[0], 3, 60, 100));
    EXPECT_TRUE (p.player->isSounding());

    // With a 40 ms length, the note off comes from the message loop, so it is pumped until a
    // second message appears.
    ASSERT_TRUE (pumpUntil ([&] { return p.sent().size() == 2; }));
    EXPECT_TRUE (isNoteOff (p.sent()[1], 3, 60));
    EXPECT_FALSE (p.player->isSounding());

    // Channel 16 and the other end of the note range travel as they are.
    p.channel = 16;
    p.player->play (127, 1, 5000);
    // stop ends the note at once without waiting the 5000 ms length.
    p.player->stop();
    ASSERT_EQ (p.sent().size(), 4u);
    EXPECT_TRUE (isNoteOn (p.sent()[2], 16, 127, 1));
    EXPECT_TRUE (isNoteOff (p.sent()[3], 16, 127));
}

TEST (NotePlayer, APartWhoseChannelIsOffPlaysNothing)
{
    Player p;
    p.channel.reset();
    // Nothing is sent and channelOff reports why.
    EXPECT_EQ (p.player->play (60, 100, 1000), NotePlayer::Outcome::channelOff);
    EXPECT_TRUE (p.sent().empty());
    EXPECT_FALSE (p.player->isSounding());
}

TEST (NotePlayer, ASecondPressEndsTheSoundingNoteFirst)
{
    Player p;
    p.player->play (60, 100, 5000);
    p.channel = 5; // the part changed meanwhile: the note off still goes where the note went
    p.player->play (64, 90, 5000);

    const auto sent = p.sent();
    ASSERT_EQ (sent.size(), 3u);
    EXPECT_TRUE (isNoteOn (sent[0], 3, 60, 100));
    EXPECT_TRUE (isNoteOff (sent[1], 3, 60));
    EXPECT_TRUE (isNoteOn (sent[2], 5, 64, 90));
}

TEST (NotePlayer, QuittingWhileANoteSoundsEndsIt)
{
    Player p;
    p.player->play (48, 100, 5000);
    p.player.reset(); // the window goes before the MIDI manager
    const auto sent = p.sent();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_TRUE (isNoteOff (sent[1], 3, 48));
}

TEST (NotePlayer, ChangingTheOutputEndsTheNoteOnTheOldOneFirst)
{
    Player p;
    p.player->play (60, 100, 5000);
    // The note off goes to the old output before the new one is opened, which openedOutputs shows
    // in order.
    p.manager->chooseOutput ("Other Synth");

    const auto sent = p.sent();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_TRUE (isNoteOff (sent[1], 3, 60));
    EXPECT_EQ (p.ports->shared->openedOutputs, (juce::StringArray { "Lumo MIDI 1", "Other Synth" }));
    EXPECT_FALSE (p.player->isSounding());

    // Pumping past the note's length shows no late note off reaches the new port.
    pumpFor (50);
    EXPECT_EQ (p.sent().size(), 2u) << "nothing more reaches the new output";
}

TEST (NotePlayer, ANoteWhoseOutputWentAwayIsEndedWhenItReturnsAndNeverOnAnotherPort)
{
    struct Case
    {
        const char* what;
        /** Whether the note's length passes while the output is away. */
        bool endsWhileAway;
    };
    for (const auto& c : { Case { "plugged in again before the note's length has passed", false },
                           Case { "plugged in again after it", true } })
    {
        Player p;
        p.manager->followPortChanges (false);
        p.player->play (60, 100, 30);

        // A cable pulled out for a moment: the synthesizer, still powered, holds the note.
        p.ports->outputs = { "Other Synth" };
        p.ports->announceChange();
        if (c.endsWhileAway)
            pumpFor (100);
        p.ports->outputs = { "Other Synth", "Lumo MIDI 1" };
        p.ports->announceChange();
        ASSERT_TRUE (p.manager->hasOutput());

        pumpFor (100);
        const auto sent = p.sent();
        ASSERT_EQ (sent.size(), 2u) << c.what;
        EXPECT_TRUE (isNoteOff (sent[1], 3, 60)) << c.what;
        EXPECT_FALSE (p.player->isSounding());
    }

    // Gone, and the user chooses another port meanwhile: it never had that note.
    Player p;
    p.manager->followPortChanges (false);
    p.player->play (60, 100, 30);
    p.ports->outputs = { "Other Synth" };
    p.ports->announceChange();
    // Once another port is chosen while the first is gone, the note off is never sent at all,
    // leaving only the note on.
    p.manager->chooseOutput ("Other Synth");
    pumpFor (100);
    EXPECT_EQ (p.sent().size(), 1u);
}

TEST (NotePlayer, AFirmwareTransferEndsTheNoteBeforeItHoldsTheLineAndNoneStartsDuringIt)
{
    Player p;
    p.player->play (60, 100, 5000);
    // Starting a transfer ends the sounding note first.
    p.manager->beginTransfer();
    ASSERT_EQ (p.sent().size(), 2u);
    EXPECT_TRUE (isNoteOff (p.sent()[1], 3, 60));

    // During the transfer play sends nothing and reports notSent.
    EXPECT_EQ (p.player->play (60, 100, 5000), NotePlayer::Outcome::notSent);
    EXPECT_FALSE (p.player->isSounding());
    p.manager->endTransfer();
    EXPECT_EQ (p.sent().size(), 2u);
}

TEST (NotePlayer, WithoutAnOutputNothingSounds)
{
    Player p;
    // An empty name leaves no output chosen.
    p.manager->chooseOutput ({});
    EXPECT_EQ (p.player->play (60, 100, 1000), NotePlayer::Outcome::notSent);
    EXPECT_FALSE (p.player->isSounding());
}
