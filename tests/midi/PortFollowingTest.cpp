// Ports that come and go while the program runs: a chosen port is kept by name, opened when it
// appears and closed when it goes; a Lumo that is plugged in is taken up where nothing is
// chosen; a device that goes away counts as a loss that running transfers can see.

#include "midi/MidiManager.h"
#include "midi/SimulatedLumo.h"
#include "midi/VirtualMidiPorts.h"
#include "support/Fakes.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
// Builds a new message from a fixed frame on every call; the tests only send it and check the
// SendResult, or count what a peer received.
juce::MidiMessage systemInfoRequest()
{
    const Byte frame[] = { 0xF0, 0x7D, 0x22, 0x11, 0x10, 0x00, 0x00, 0x00, 0xF7 };
    return juce::MidiMessage (frame, (int) sizeof (frame));
}

// Both counters start at zero and each rises once per notification, so tests compare values taken
// before and after a change.
struct CountingListener final : public MidiManager::Listener
{
    void midiPortsChanged() override { ++changes; }
    void midiOutputReleasing() override { ++releases; }
    int changes = 0, releases = 0;
};

// Gives a FakeMidiPorts to a MidiManager and keeps a pointer to it, so a test can rewrite the port
// lists after the manager has taken ownership.
struct Following
{
    Following (juce::StringArray inputs, juce::StringArray outputs, bool openLumoPorts = true)
    {
        auto fake = std::make_unique<FakeMidiPorts> (inputs, outputs);
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards;
        // the manager owns the fake, so the pointer is valid while manager lives.
        ports = fake.get();
        manager = std::make_unique<MidiManager> (std::move (fake));
        // The listener is added before following starts, so notifications from followPortChanges
        // onwards are counted.
        manager->addListener (&listener);
        manager->followPortChanges (openLumoPorts);
    }
    // The destructor body runs before any member is destroyed, so the manager drops the listener
    // while both still exist.
    ~Following() { manager->removeListener (&listener); }

    /** Devices come and go: the system's lists become these, and it says so. */
    void becomes (juce::StringArray inputs, juce::StringArray outputs)
    {
        ports->inputs = std::move (inputs);
        ports->outputs = std::move (outputs);
        // The lists are replaced first, so the manager sees the new ones when it handles the
        // announcement.
        ports->announceChange();
    }

    int sentCount() const
    {
        // Takes the same shared lock the test at 167 holds while editing goneOutputs.
        const juce::ScopedLock sl (ports->shared->lock);
        return (int) ports->shared->sent.size();
    }

    FakeMidiPorts* ports = nullptr;
    std::unique_ptr<MidiManager> manager;
    CountingListener listener;
};
} // namespace

TEST (PortFollowing, AChosenPortThatIsNotThereStaysChosenAndOpensWhenItAppears)
{
    Following f ({ "Keyboard" }, { "Synth X" });
    // The empty or absent name is kept as a choice even though no such port exists yet.
    f.manager->chooseMainInput ("Lumo MIDI 1");
    EXPECT_TRUE (f.manager->chooseOutput ("Lumo MIDI 1").wasOk());

    EXPECT_EQ (f.manager->getMainInputName(), "Lumo MIDI 1");
    EXPECT_EQ (f.manager->getOutputName(), "Lumo MIDI 1");
    EXPECT_FALSE (f.manager->isMainInputConnected());
    EXPECT_FALSE (f.manager->hasOutput());
    // Skipped, not deviceGone: nothing was ever open, so nothing was lost.
    EXPECT_EQ (f.manager->sendMessage (systemInfoRequest()), MidiManager::SendResult::skipped);

    // Unrelated devices come and go: still waiting.
    f.becomes ({ "Keyboard", "Drum Pad" }, { "Synth X" });
    EXPECT_FALSE (f.manager->hasOutput());

    // The count is taken here so the check at 84 credits only the arrival below.
    const int changesBefore = f.listener.changes;
    f.becomes ({ "Keyboard", "Lumo MIDI 1" }, { "Lumo MIDI 1", "Synth X" });
    EXPECT_TRUE (f.manager->isMainInputConnected());
    EXPECT_TRUE (f.manager->hasOutput());
    EXPECT_GT (f.listener.changes, changesBefore);
    // One entry shows the arrival opened the chosen port once and did not open "Synth X".
    EXPECT_EQ (f.ports->shared->openedOutputs, juce::StringArray { "Lumo MIDI 1" });
    EXPECT_EQ (f.manager->sendMessage (systemInfoRequest()), MidiManager::SendResult::sent);
    // An arrival is not a loss.
    EXPECT_EQ (f.manager->getPortLosses(), 0);
}

TEST (PortFollowing, AChosenPortThatGoesIsClosedCountedAndReopenedOnItsReturn)
{
    Following f ({ "Lumo MIDI 1", "Keyboard" }, { "Lumo MIDI 1" });
    f.manager->chooseMainInput ("Lumo MIDI 1");
    f.manager->chooseThruInput ("Keyboard");
    f.manager->chooseOutput ("Lumo MIDI 1");
    ASSERT_TRUE (f.manager->hasOutput());

    // The thru input going costs no transfer anything.
    f.becomes ({ "Lumo MIDI 1" }, { "Lumo MIDI 1" });
    // The thru input is disconnected but, unlike the main input and the output, it adds no loss.
    EXPECT_FALSE (f.manager->isThruInputConnected());
    EXPECT_EQ (f.manager->getPortLosses(), 0);

    f.becomes ({}, {});
    EXPECT_FALSE (f.manager->hasOutput());
    EXPECT_FALSE (f.manager->isMainInputConnected());
    EXPECT_EQ (f.manager->getMainInputName(), "Lumo MIDI 1") << "the choice stays";
    EXPECT_EQ (f.manager->getOutputName(), "Lumo MIDI 1");
    EXPECT_EQ (f.manager->getPortLosses(), 2) << "the output and the main input";
    EXPECT_EQ (f.manager->getLastLostPort(), "Lumo MIDI 1");
    // openOutputs counts the outputs open now, so zero shows the gone output was closed.
    EXPECT_EQ (f.ports->shared->openOutputs, 0);
    EXPECT_EQ (f.listener.releases, 0) << "nothing can reach an output that has gone";

    f.becomes ({ "Keyboard", "Lumo MIDI 1" }, { "Lumo MIDI 1" });
    EXPECT_TRUE (f.manager->hasOutput());
    EXPECT_TRUE (f.manager->isMainInputConnected());
    EXPECT_TRUE (f.manager->isThruInputConnected());
    // openedOutputs keeps every opening, so two means once at chooseOutput and once on the return.
    EXPECT_EQ (f.ports->shared->openedOutputs.size(), 2);
}

TEST (PortFollowing, ALumoThatArrivesIsTakenWhereNothingIsChosen)
{
    struct Case
    {
        const char* what;
        juce::String chosenInput, chosenOutput;
        juce::String expectedInput, expectedOutput;
    };
    // The third case shows input and output are decided separately: the empty input takes "Lumo
    // MIDI 2" while the chosen "Synth X" stays.
    const Case cases[] = {
        { "nothing chosen", {}, {}, "Lumo MIDI 2", "Lumo MIDI 2" },
        { "another port chosen", "Keyboard", "Synth X", "Keyboard", "Synth X" },
        { "only an output chosen", {}, "Synth X", "Lumo MIDI 2", "Synth X" },
    };
    for (const auto& c : cases)
    {
        // A Lumo present all along that the user left unchosen stays so when another arrives.
        Following f ({ "Keyboard", "Lumo MIDI 1" }, { "Synth X", "Lumo MIDI 1" });
        // An empty name is how a case says nothing is chosen.
        f.manager->chooseMainInput (c.chosenInput);
        f.manager->chooseOutput (c.chosenOutput);

        // Only "Lumo MIDI 2" is new on both sides; the expected names show that neither "Lumo MIDI
        // 1" nor "Virtual Lumo" is taken.
        f.becomes ({ "Keyboard", "Lumo MIDI 1", "Lumo MIDI 2", "Virtual Lumo" }, { "Synth X", "Lumo MIDI 1", "Lumo MIDI 2" });
        EXPECT_EQ (f.manager->getMainInputName(), c.expectedInput) << c.what;
        EXPECT_EQ (f.manager->getOutputName(), c.expectedOutput) << c.what;
        EXPECT_TRUE (f.manager->hasOutput()) << c.what;
    }

    // Without taking up arriving ports, nothing is chosen for the user.
    Following quiet ({}, {}, false);
    quiet.becomes ({ "Lumo MIDI 2" }, { "Lumo MIDI 2" });
    EXPECT_EQ (quiet.manager->getMainInputName(), "");
    EXPECT_FALSE (quiet.manager->hasOutput());
}

TEST (PortFollowing, AnArrivingLumoThatWillNotOpenIsNotKeptChosen)
{
    Following f ({}, {});
    // The fake will not open a name on busyOutputs, so the arrival below fails to open.
    f.ports->busyOutputs.add ("Lumo MIDI 1");
    f.becomes ({}, { "Lumo MIDI 1" });
    // The failed port is not left as the choice, so the output name goes back to empty.
    EXPECT_EQ (f.manager->getOutputName(), "");
    EXPECT_FALSE (f.manager->hasOutput());
}

TEST (PortFollowing, ASendThatFindsTheDeviceGoneSaysSoAndTheOutputIsClosedSoonAfter)
{
    Following f ({}, { "Lumo MIDI 1" });
    f.manager->chooseOutput ("Lumo MIDI 1");
    {
        // The port list still shows the output; only the port itself reports it gone, and the
        // entry is written under the shared lock.
        const juce::ScopedLock sl (f.ports->shared->lock);
        f.ports->shared->goneOutputs.add ("Lumo MIDI 1");
    }

    // Known from the port before the system's list says anything.
    EXPECT_EQ (f.manager->sendMessage (systemInfoRequest()), MidiManager::SendResult::deviceGone);
    // The first send that meets the gone port counts one loss and hasOutput turns false at once.
    EXPECT_EQ (f.manager->getPortLosses(), 1);
    EXPECT_FALSE (f.manager->hasOutput());
    // Later sends still say deviceGone rather than skipped, and do not count again.
    EXPECT_EQ (f.manager->sendMessage (systemInfoRequest()), MidiManager::SendResult::deviceGone);
    EXPECT_EQ (f.manager->getPortLosses(), 1) << "one loss, however many sends meet it";

    // The close runs on the message queue, so openOutputs reaches zero only after draining.
    drainMessageQueue();
    EXPECT_EQ (f.ports->shared->openOutputs, 0);
    EXPECT_EQ (f.manager->getPortLosses(), 1);
}

TEST (PortFollowing, AnOutputReplacedUnderTheSameNameIsReopened)
{
    ScriptedPeer first, second;
    auto owned = std::make_unique<VirtualMidiPorts>();
    auto* ports = owned.get();
    ports->addPair ("Lumo MIDI 1", first, false);
    MidiManager manager (std::move (owned));
    // Following is on but takes up no arriving ports, so only the explicit choice below is opened.
    manager.followPortChanges (false);
    manager.chooseOutput ("Lumo MIDI 1");
    // The generation shows the output was reopened and not merely kept.
    const auto before = manager.getOutputGeneration();

    // Unplugged and plugged in again before the program looked: the name never left the list,
    // but the port the program holds reaches nothing.
    ports->removePair ("Lumo MIDI 1");
    // The same name is added back with a different peer before the queue is drained.
    ports->addPair ("Lumo MIDI 1", second, false);
    drainMessageQueue();

    EXPECT_EQ (manager.getPortLosses(), 1);
    EXPECT_TRUE (manager.hasOutput());
    EXPECT_NE (manager.getOutputGeneration(), before);
    EXPECT_EQ (manager.sendMessage (systemInfoRequest()), MidiManager::SendResult::sent);
    // The message reached the new peer, so the reopened port is the one in use.
    EXPECT_EQ (second.received().size(), 1u);
}

TEST (PortFollowing, DuringAFirmwareTransferAGoneOutputIsOnlyNotedUntilTheLineIsFree)
{
    Following f ({ "Lumo MIDI 1" }, { "Lumo MIDI 1" });
    f.manager->chooseMainInput ("Lumo MIDI 1");
    f.manager->chooseOutput ("Lumo MIDI 1");
    // Beginning a transfer sends one release notice to listeners.
    f.manager->beginTransfer();
    EXPECT_EQ (f.listener.releases, 1) << "the line is about to be held";

    f.becomes ({}, {});
    // Two losses: the output and the main input.
    EXPECT_EQ (f.manager->getPortLosses(), 2);
    EXPECT_FALSE (f.manager->hasOutput());
    EXPECT_EQ (f.ports->shared->openOutputs, 1) << "the transfer's thread may be writing to it";
    // The transfer's own send reports the loss too.
    EXPECT_EQ (f.manager->sendTransferMessage (systemInfoRequest()), MidiManager::SendResult::deviceGone);

    f.manager->endTransfer();
    // The close is deferred until endTransfer frees the line, and it adds no second loss.
    drainMessageQueue();
    EXPECT_EQ (f.ports->shared->openOutputs, 0);
    EXPECT_EQ (f.manager->getPortLosses(), 2);
}

TEST (PortFollowing, VirtualPortsComeAndGoWithTheirPeers)
{
    SimulatedLumo desk;
    ScriptedPeer simulator;
    auto owned = std::make_unique<VirtualMidiPorts> (simulator);
    auto* ports = owned.get();
    MidiManager manager (std::move (owned));
    CountingListener listener;
    manager.addListener (&listener);
    manager.followPortChanges (true);

    ports->addPair ("Lumo Desk", desk, false);
    // Arrivals are handled through the message loop, so the test pumps until the output opens; a
    // false result stops the test.
    ASSERT_TRUE (pumpUntil ([&] { return manager.hasOutput(); }));
    EXPECT_EQ (manager.getOutputName(), "Lumo Desk") << "the simulator's pair is never taken up";
    EXPECT_TRUE (manager.isMainInputConnected());
    EXPECT_TRUE (manager.getKnownInputs().contains ("Lumo Desk"));

    ports->removePair ("Lumo Desk");
    // The send learns of the loss before the port list has changed.
    EXPECT_EQ (manager.sendMessage (systemInfoRequest()), MidiManager::SendResult::deviceGone);
    ASSERT_TRUE (pumpUntil ([&] { return ! manager.getKnownOutputs().contains ("Lumo Desk"); }));
    // Two losses: the output and the main input.
    EXPECT_EQ (manager.getPortLosses(), 2);
    EXPECT_FALSE (manager.isMainInputConnected());

    ports->addPair ("Lumo Desk", desk, false);
    ASSERT_TRUE (pumpUntil ([&] { return manager.hasOutput(); }));
    EXPECT_TRUE (manager.isMainInputConnected());
    EXPECT_EQ (manager.sendMessage (systemInfoRequest()), MidiManager::SendResult::sent);
    // listener is destroyed before manager at the end of the scope, so it is removed here while
    // both exist.
    manager.removeListener (&listener);
}
