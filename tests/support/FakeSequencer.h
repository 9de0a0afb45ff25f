#pragma once

#include "midi/ClientAnnouncementFilter.h"
#include "midi/MidiDeviceBackend.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

namespace lumo::test
{
/** A MIDI service shaped like the ALSA sequencer, for DeviceMidiPorts: clients, each owned by a
    process, with numbered ports at addresses "client-port" (a device plugged in again may get
    its old address back, or a new one); an opened input is a subscription that ends when its
    port goes, and is not renewed when a port comes back at the same address. Every client and
    port coming or going is announced, the program's own included: listing the ports opens and
    closes a client of the program's own while none of its inputs is open (as JUCE does), and
    opening an output first looks at the port through a short-lived client (as the ALSA output
    does). The announcements are read later on the message thread, as the real watch's thread
    reads them, when short-lived clients are already gone, and pass the same filter. Message
    thread only, but for `emit`. */
class FakeSequencer final : public MidiDeviceBackend, private juce::AsyncUpdater
{
public:
    static constexpr int ownProcess = 4242;
    /** A sound card's client belongs to the kernel. */
    static constexpr int kernel = -1;

    FakeSequencer();
    ~FakeSequencer() override;

    /** A client of that process with the number given; announced. */
    void addClient (int client, int process);
    /** The client and its ports go; each port's end is announced, then the client's. */
    void removeClient (int client);
    /** A port that is both an input and an output; announced. */
    void addPort (int client, int port, const juce::String& name);
    void removePort (int client, int port);

    /** The device behind the port sends a message: every live subscription to it gets it. */
    void emit (int client, int port, const juce::MidiMessage& message);

    /** Whether another program holds the port's output. */
    void setBusy (const juce::String& name, bool busy);

    struct Sent
    {
        juce::String port;
        juce::MidiMessage message;
    };
    std::vector<Sent> sent() const;

    int listings = 0;
    int outputOpenings = 0;
    /** Announcements made, and how many of them the filter let through. */
    int announcements = 0, counted = 0;

    // MidiDeviceBackend
    juce::Array<juce::MidiDeviceInfo> listInputs() override;
    juce::Array<juce::MidiDeviceInfo> listOutputs() override;
    std::unique_ptr<OpenedMidiInput> openInput (const juce::MidiDeviceInfo& device, Delivery deliver) override;
    OutputOpening openOutput (const juce::MidiDeviceInfo& device) override;
    void followChanges (std::function<void()> onChange) override;

    struct State;

private:
    void handleAsyncUpdate() override;
    void announce (ClientAnnouncement::Kind kind, int client);
    /** A client of the program's own that opens and closes at once. */
    void passingOwnClient();
    juce::Array<juce::MidiDeviceInfo> list();

    std::shared_ptr<State> state;
    std::function<void()> onChange;
    ClientAnnouncementFilter filter;
};
} // namespace lumo::test
