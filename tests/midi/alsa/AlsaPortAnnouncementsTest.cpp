// The ALSA sequencer's announcements of ports coming and going. The live case needs the
// sequencer (/dev/snd/seq) and is skipped on machines without one.

#include "midi/JuceMidiPorts.h"
#include "midi/PortListWatch.h"
#include "midi/alsa/AlsaPortAnnouncements.h"
#include "support/MessagePump.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <atomic>

using namespace lumo;
using namespace lumo::alsa;

// announcementOf turns a sequencer event type and a client number into an optional announcement
// carrying that client. The six client and port start, exit and change types give one, here for
// client 24.
TEST (AlsaPortAnnouncements, OnlyClientAndPortComingsAndGoingsCount)
{
    for (int type : { SND_SEQ_EVENT_CLIENT_START, SND_SEQ_EVENT_CLIENT_EXIT, SND_SEQ_EVENT_CLIENT_CHANGE, SND_SEQ_EVENT_PORT_START,
                      SND_SEQ_EVENT_PORT_EXIT, SND_SEQ_EVENT_PORT_CHANGE })
    {
        const auto announcement = announcementOf (type, 24);
        ASSERT_TRUE (announcement.has_value()) << type;
        EXPECT_EQ (announcement->client, 24) << type;
    }

    // Subscriptions come and go whenever a program connects two ports: no port changed.
    for (int type : { SND_SEQ_EVENT_PORT_SUBSCRIBED, SND_SEQ_EVENT_PORT_UNSUBSCRIBED, SND_SEQ_EVENT_NOTEON, SND_SEQ_EVENT_SYSEX,
                      SND_SEQ_EVENT_CLOCK, SND_SEQ_EVENT_NONE })
        EXPECT_FALSE (announcementOf (type, 24).has_value()) << type;
}

namespace
{
/** Another program's sequencer client, as a synthesizer's driver or a software instrument
    would be. */
struct OtherClient
{
    // Opens its own duplex connection to the default sequencer. A failed open leaves handle null,
    // which the tests use to skip and the destructor checks before closing.
    OtherClient()
    {
        if (snd_seq_open (&handle, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0)
            handle = nullptr;
        if (handle != nullptr)
            snd_seq_set_client_name (handle, "Lumo test device");
    }
    ~OtherClient()
    {
        if (handle != nullptr)
            snd_seq_close (handle);
    }

    int addPort (const char* name)
    {
        // Creates a port that others can read from, write to and subscribe to, typed generic MIDI
        // hardware. The result is the new port number, or a negative error.
        return snd_seq_create_simple_port (handle, name, SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ | SND_SEQ_PORT_CAP_WRITE
                                                             | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                           SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE);
    }

    snd_seq_t* handle = nullptr;
};
} // namespace

TEST (AlsaPortAnnouncements, APortThatComesOrGoesIsAnnouncedAndListed)
{
    OtherClient device;
    if (device.handle == nullptr)
        GTEST_SKIP() << "this machine has no ALSA sequencer (/dev/snd/seq)";

    // The test's client stands for another program's: no process has the number -2.
    std::atomic<int> announced { 0 };
    auto announcements = AlsaPortAnnouncements::start ([&] { ++announced; }, -2);
    ASSERT_NE (announcements, nullptr) << "a sequencer that can be opened has an announce port";

    // A random suffix keeps a port left over from another run or test process from matching the
    // name.
    const auto name = juce::String ("Lumo Test Port ") + juce::String (juce::Random::getSystemRandom().nextInt (100000));
    const int port = device.addPort (name.toRawUTF8());
    ASSERT_GE (port, 0);
    // Waits, pumping messages, until the new port has been announced; by then the port list must
    // already show it.
    ASSERT_TRUE (test::pumpUntil ([&] { return announced.load() > 0; }));
    EXPECT_TRUE (JuceMidiPorts().getOutputNames().contains (name));

    // Records the count before deletion, so that only an announcement after it satisfies the next
    // wait.
    const int before = announced.load();
    snd_seq_delete_simple_port (device.handle, port);
    ASSERT_TRUE (test::pumpUntil ([&] { return announced.load() > before; }));
    EXPECT_FALSE (JuceMidiPorts().getOutputNames().contains (name));
}

TEST (AlsaPortAnnouncements, ThisProcesssOwnClientsAreNotFollowed)
{
    std::atomic<int> announced { 0 };
    // No client number is given here, so the sequencer clients this process opens, through port
    // listing or OtherClient, are expected to raise no announcement.
    auto announcements = AlsaPortAnnouncements::start ([&] { ++announced; });
    if (announcements == nullptr)
        GTEST_SKIP() << "this machine has no ALSA sequencer (/dev/snd/seq)";

    // What listing the ports does when none is open, and what opening a port does.
    for (int i = 0; i < 3; ++i)
        JuceMidiPorts().getInputNames();
    {
        OtherClient own;
        ASSERT_GE (own.addPort ("Lumo Manager's own port"), 0);
        // Pumps 300 ms while the port exists, then 300 ms more after the client closes, so both
        // its arrival and its exit have had time to be announced.
        test::pumpFor (300);
    }
    test::pumpFor (300);
    EXPECT_EQ (announced.load(), 0);
}

// PortListWatch takes a change callback and a lister; without a sequencer it polls the lister and
// compares the lists.
TEST (AlsaPortAnnouncements, TheWatchFallsBackToComparingTheListsWithoutASequencer)
{
    int calls = 0;
    juce::StringArray list { "Lumo MIDI 1" };
    PortListWatch watch ([&] { ++calls; }, [&] { return list; });
    if (watch.followsAnnouncements())
        GTEST_SKIP() << "this machine's sequencer announces its ports: nothing is compared";

    list.add ("Keyboard");
    // Adding a name must be noticed within three poll intervals, and exactly once.
    ASSERT_TRUE (test::pumpUntil ([&] { return calls == 1; }, 3 * PortListWatch::pollIntervalMs));
    // A further interval plus 200 ms lets the unchanged list be polled at least once more.
    test::pumpFor (PortListWatch::pollIntervalMs + 200);
    EXPECT_EQ (calls, 1) << "an unchanged list says nothing";
}
