// Following the system's MIDI devices through a service shaped like the ALSA sequencer
// (FakeSequencer): subscriptions that end with their port, and announcements of every client,
// the program's own included.

#include "midi/DeviceMidiPorts.h"
#include "midi/MidiManager.h"
#include "support/FakeSequencer.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
struct Devices
{
    Devices()
    {
        auto backend = std::make_unique<FakeSequencer>();
        sequencer = backend.get();
        // A synthesizer's USB driver and a keyboard, there before the program starts.
        sequencer->addClient (24, FakeSequencer::kernel);
        sequencer->addPort (24, 0, "Lumo MIDI 1");
        sequencer->addClient (28, FakeSequencer::kernel);
        sequencer->addPort (28, 0, "KeyStation 49 MIDI 1");
        manager = std::make_unique<MidiManager> (std::make_unique<DeviceMidiPorts> (std::move (backend)));
        manager->followPortChanges (false);
    }

    /** Waits until the message thread has handled what was posted so far. */
    static bool settle() { return drainMessageQueue (3000); }

    int sentTo (const juce::String& port) const
    {
        int count = 0;
        for (const auto& s : sequencer->sent())
            count += s.port == port ? 1 : 0;
        return count;
    }

    FakeSequencer* sequencer = nullptr;
    std::unique_ptr<MidiManager> manager;
};

juce::MidiMessage key (int number) { return juce::MidiMessage::noteOn (1, number, (juce::uint8) 90); }
} // namespace

TEST (DeviceFollowing, TheProgramsOwnClientsCauseNoListingLoop)
{
    struct Case
    {
        const char* what;
        bool inputOpen;
    };
    for (const auto& c : { Case { "no input open: every listing opens and closes a client", false },
                           Case { "an input open: opening it made a client and a port", true } })
    {
        Devices d;
        if (c.inputOpen)
            d.manager->chooseMainInput ("KeyStation 49 MIDI 1");
        ASSERT_TRUE (Devices::settle()) << c.what;

        // Another program offers a port: one look at the lists, and quiet after it.
        const int before = d.sequencer->listings;
        d.sequencer->addClient (130, 3100);
        d.sequencer->addPort (130, 0, "Soft Synth (port 0)");
        ASSERT_TRUE (Devices::settle()) << c.what;
        EXPECT_TRUE (d.manager->getKnownOutputs().contains ("Soft Synth (port 0)")) << c.what;
        const int after = d.sequencer->listings;
        EXPECT_GT (after, before) << c.what;
        EXPECT_GT (d.sequencer->announcements, d.sequencer->counted) << c.what << ": the program's own were announced too";

        pumpFor (200);
        EXPECT_EQ (d.sequencer->listings, after) << c.what;
    }
}

TEST (DeviceFollowing, AnInputThatGoesAndComesBackDeliversAgain)
{
    struct Case
    {
        const char* what;
        int returnsAsClient;
        /** Whether the program looks at the lists while the device is away. */
        bool seenAway;
    };
    const Case cases[] = {
        { "back at the same address", 28, true },
        { "back at a new address", 29, true },
        { "back at the same address before the program looked", 28, false },
    };
    for (const auto& c : cases)
    {
        Devices d;
        d.manager->chooseOutput ("Lumo MIDI 1");
        d.manager->chooseThruInput ("KeyStation 49 MIDI 1");
        ASSERT_TRUE (Devices::settle());
        d.sequencer->emit (28, 0, key (60));
        ASSERT_TRUE (Devices::settle());
        ASSERT_EQ (d.sentTo ("Lumo MIDI 1"), 1) << c.what << ": the keyboard's key goes through to Lumo";

        d.sequencer->removeClient (28);
        if (c.seenAway)
        {
            ASSERT_TRUE (Devices::settle());
            EXPECT_FALSE (d.manager->isThruInputConnected()) << c.what;
        }
        d.sequencer->addClient (c.returnsAsClient, FakeSequencer::kernel);
        d.sequencer->addPort (c.returnsAsClient, 0, "KeyStation 49 MIDI 1");
        ASSERT_TRUE (Devices::settle());
        EXPECT_TRUE (d.manager->isThruInputConnected()) << c.what;

        d.sequencer->emit (c.returnsAsClient, 0, key (62));
        ASSERT_TRUE (Devices::settle());
        EXPECT_EQ (d.sentTo ("Lumo MIDI 1"), 2) << c.what;
    }
}

TEST (DeviceFollowing, ABusyOutputIsTriedAgainLaterNotOnEveryLook)
{
    Devices d;
    d.manager->chooseOutput ("Lumo MIDI 1");
    ASSERT_TRUE (d.manager->hasOutput());

    // Unplugged; plugged in again while another program grabs the port.
    d.sequencer->removeClient (24);
    ASSERT_TRUE (Devices::settle());
    d.sequencer->setBusy ("Lumo MIDI 1", true);
    const int openingsBefore = d.sequencer->outputOpenings;
    d.sequencer->addClient (24, FakeSequencer::kernel);
    d.sequencer->addPort (24, 0, "Lumo MIDI 1");
    ASSERT_TRUE (Devices::settle());
    EXPECT_FALSE (d.manager->hasOutput());
    EXPECT_EQ (d.manager->getOutputName(), "Lumo MIDI 1") << "still the user's choice";
    EXPECT_EQ (d.sequencer->outputOpenings, openingsBefore + 1);

    // Other programs' ports come and go meanwhile: no new attempt for each (at most the one
    // retry, should the machine be slow enough for its wait to pass).
    for (int client = 130; client < 136; ++client)
    {
        d.sequencer->addClient (client, 3100 + client);
        d.sequencer->addPort (client, 0, "Soft Synth " + juce::String (client));
        ASSERT_TRUE (Devices::settle());
    }
    EXPECT_LE (d.sequencer->outputOpenings, openingsBefore + 2);

    // The other program lets go, which nobody announces: the next attempt, a while later, opens it.
    d.sequencer->setBusy ("Lumo MIDI 1", false);
    ASSERT_TRUE (pumpUntil ([&] { return d.manager->hasOutput(); }, 10000));
    EXPECT_EQ (d.manager->sendMessage (key (64)), MidiManager::SendResult::sent);
}

TEST (RetrySchedule, WaitsDoubleUpToTheLongestAndStartAgainAfterAReset)
{
    RetrySchedule schedule;
    EXPECT_TRUE (schedule.isDue (0.0)) << "the first attempt is at once";

    double now = 5000.0;
    double expectedWait = RetrySchedule::firstWaitMs;
    for (int failure = 0; failure < 6; ++failure)
    {
        schedule.failed (now);
        EXPECT_FALSE (schedule.isDue (now + expectedWait - 1.0)) << failure;
        EXPECT_DOUBLE_EQ (schedule.msUntilDue (now), expectedWait) << failure;
        now += expectedWait;
        EXPECT_TRUE (schedule.isDue (now)) << failure;
        expectedWait = std::min (expectedWait * 2.0, RetrySchedule::longestWaitMs);
    }

    schedule.failed (now);
    schedule.reset();
    EXPECT_TRUE (schedule.isDue (now));
    schedule.failed (now);
    EXPECT_DOUBLE_EQ (schedule.msUntilDue (now), RetrySchedule::firstWaitMs);
}
