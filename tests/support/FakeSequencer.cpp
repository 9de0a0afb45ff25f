/*
 * Simulates a sequencer-style MIDI service. Its clients, ports, subscriptions, busy names and sent
 * messages live in one State behind a lock, and each opened input and output shares that State
 * through a shared_ptr, so it can still check it after ports change. Every client or port change
 * queues an announcement and triggers an async update. handleAsyncUpdate later runs the queued
 * batch through the ClientAnnouncementFilter, which looks up each client's process in State, and
 * calls the follower if any announcement passed. Listing and opening outputs add and remove a
 * passing client of the program's own; the first open input adds an input client, and that client
 * goes when the last input closes.
 */
#include "support/FakeSequencer.h"

#include <algorithm>
#include <map>

namespace lumo::test
{
struct FakeSequencer::State
{
    struct Port
    {
        int client, port;
        juce::String name;
        /** Each port that starts gets a serial of its own, also at an address used before. */
        int serial;
    };

    struct Subscription
    {
        int serial;
        Delivery deliver;
    };

    juce::CriticalSection lock;
    std::map<int, int> clients; // number -> process
    std::vector<Port> ports;
    std::vector<std::shared_ptr<Subscription>> subscriptions;
    juce::StringArray busy;
    std::vector<Sent> sent;
    int nextSerial = 1;
    // Own client numbers are handed out upward from here and are never reused.
    int nextOwnClient = 128;
    /** The program's client for its inputs, while one is open. */
    int inputClient = -1;
    // Counts the inputs open now; the input client exists while this is above zero.
    int openInputs = 0;
    // Announcements waiting for the message thread, in the order they were made.
    std::vector<std::pair<ClientAnnouncement::Kind, int>> queue;

    // Matches identifiers built the way list() builds them, so client 20, port 0 is "20-0".
    // Returns the first match, or null.
    const Port* find (const juce::String& identifier) const
    {
        for (const auto& p : ports)
            if (juce::String (p.client) + "-" + juce::String (p.port) == identifier)
                return &p;
        return nullptr;
    }

    // A port exists exactly while its serial is in the list, which is why inputs and outputs check
    // the serial rather than the address.
    bool hasSerial (int serial) const
    {
        return std::any_of (ports.begin(), ports.end(), [&] (const Port& p) { return p.serial == serial; });
    }
};

namespace
{
    using Kind = ClientAnnouncement::Kind;

    class FakeInput final : public OpenedMidiInput
    {
    public:
        FakeInput (std::shared_ptr<FakeSequencer::State> s, std::shared_ptr<FakeSequencer::State::Subscription> sub, std::function<void()> closed)
            : state (std::move (s)), subscription (std::move (sub)), onClose (std::move (closed))
        {
        }

        // The subscription is removed before onClose runs, so no emit reaches this input while it
        // announces its end.
        ~FakeInput() override
        {
            {
                const juce::ScopedLock sl (state->lock);
                auto& all = state->subscriptions;
                all.erase (std::remove (all.begin(), all.end(), subscription), all.end());
            }
            onClose();
        }

        bool isReceiving() override
        {
            const juce::ScopedLock sl (state->lock);
            // Serial 0 marks a subscription whose port was removed.
            return subscription->serial != 0;
        }

    private:
        std::shared_ptr<FakeSequencer::State> state;
        std::shared_ptr<FakeSequencer::State::Subscription> subscription;
        std::function<void()> onClose;
    };

    class FakeOutput final : public MidiOutputPort
    {
    public:
        FakeOutput (std::shared_ptr<FakeSequencer::State> s, juce::String portName, int portSerial)
            : state (std::move (s)), name (std::move (portName)), serial (portSerial)
        {
        }

        bool sendMessageNow (const juce::MidiMessage& message) override
        {
            const juce::ScopedLock sl (state->lock);
            // Once the port is gone, sends fail and record nothing, even if a port came back at
            // the same address.
            if (! state->hasSerial (serial))
                return false;
            state->sent.push_back ({ name, message });
            return true;
        }

        bool hasGone() override
        {
            const juce::ScopedLock sl (state->lock);
            return ! state->hasSerial (serial);
        }

    private:
        std::shared_ptr<FakeSequencer::State> state;
        const juce::String name;
        const int serial;
    };
} // namespace

FakeSequencer::FakeSequencer()
    : state (std::make_shared<State>()),
      filter (ownProcess, [this] (int client) -> std::optional<int> {
          const juce::ScopedLock sl (state->lock);
          const auto found = state->clients.find (client);
          if (found == state->clients.end())
              return std::nullopt;
          return found->second;
      })
{
}

// Cancelling here keeps a queued update from running after destruction.
FakeSequencer::~FakeSequencer() { cancelPendingUpdate(); }

void FakeSequencer::announce (ClientAnnouncement::Kind kind, int client)
{
    {
        const juce::ScopedLock sl (state->lock);
        state->queue.emplace_back (kind, client);
    }
    // announcements counts at once, on the calling thread; counted rises only when the update
    // runs.
    ++announcements;
    // Several announcements made before the loop runs share one update, which reads them all.
    triggerAsyncUpdate();
}

void FakeSequencer::handleAsyncUpdate()
{
    std::vector<std::pair<ClientAnnouncement::Kind, int>> read;
    {
        const juce::ScopedLock sl (state->lock);
        // Swapping empties the queue under a short lock, so filtering and the callback run outside
        // it.
        read.swap (state->queue);
    }
    bool any = false;
    for (const auto& [kind, client] : read)
        if (filter.counts ({ kind, client }))
        {
            ++counted;
            any = true;
        }
    // onChange fires at most once per batch, and not at all when the filter passed none.
    if (any && onChange)
        onChange();
}

void FakeSequencer::addClient (int client, int process)
{
    {
        const juce::ScopedLock sl (state->lock);
        state->clients[client] = process;
    }
    announce (Kind::clientStarted, client);
}

void FakeSequencer::removeClient (int client)
{
    // The ports are collected first and then removed through removePort. That way each port's
    // subscriptions end and each gets its portExited announcement before the client's exit is
    // announced.
    std::vector<int> ports;
    {
        const juce::ScopedLock sl (state->lock);
        for (const auto& p : state->ports)
            if (p.client == client)
                ports.push_back (p.port);
    }
    for (int port : ports)
        removePort (client, port);
    {
        const juce::ScopedLock sl (state->lock);
        state->clients.erase (client);
    }
    announce (Kind::clientExited, client);
}

void FakeSequencer::addPort (int client, int port, const juce::String& name)
{
    {
        const juce::ScopedLock sl (state->lock);
        // A port must belong to a client already added.
        jassert (state->clients.count (client) == 1);
        state->ports.push_back ({ client, port, name, state->nextSerial++ });
    }
    announce (Kind::portStarted, client);
}

void FakeSequencer::removePort (int client, int port)
{
    {
        const juce::ScopedLock sl (state->lock);
        auto& ports = state->ports;
        const auto found = std::find_if (ports.begin(), ports.end(), [&] (const State::Port& p) { return p.client == client && p.port == port; });
        if (found == ports.end())
            return;
        // The subscriptions to it end with it; an input open on it stays open, reaching nothing.
        const int serial = found->serial;
        ports.erase (found);
        auto& subs = state->subscriptions;
        for (auto& sub : subs)
            if (sub->serial == serial)
                sub->serial = 0;
    }
    announce (Kind::portExited, client);
}

// Delivery runs while the state is locked, so every deliver callback runs under the lock.
void FakeSequencer::emit (int client, int port, const juce::MidiMessage& message)
{
    const juce::ScopedLock sl (state->lock);
    for (const auto& p : state->ports)
        if (p.client == client && p.port == port)
            for (const auto& sub : state->subscriptions)
                if (sub->serial == p.serial)
                    sub->deliver (message);
}

void FakeSequencer::setBusy (const juce::String& name, bool busy)
{
    const juce::ScopedLock sl (state->lock);
    if (busy)
        state->busy.addIfNotAlreadyThere (name);
    else
        state->busy.removeString (name);
}

std::vector<FakeSequencer::Sent> FakeSequencer::sent() const
{
    const juce::ScopedLock sl (state->lock);
    return state->sent;
}

void FakeSequencer::passingOwnClient()
{
    // Each call takes a new number. The client's start and exit are both queued, but when the
    // filter reads them the client is already gone from clients.
    int client = 0;
    {
        const juce::ScopedLock sl (state->lock);
        client = state->nextOwnClient++;
    }
    addClient (client, ownProcess);
    removeClient (client);
}

juce::Array<juce::MidiDeviceInfo> FakeSequencer::list()
{
    ++listings;
    bool inputOpen = false;
    {
        const juce::ScopedLock sl (state->lock);
        inputOpen = state->openInputs > 0;
    }
    // While an input is open, its client stands in for the program, so no passing client appears.
    if (! inputOpen)
        passingOwnClient();

    juce::Array<juce::MidiDeviceInfo> devices;
    const juce::ScopedLock sl (state->lock);
    for (const auto& p : state->ports)
        devices.add ({ p.name, juce::String (p.client) + "-" + juce::String (p.port) });
    return devices;
}

juce::Array<juce::MidiDeviceInfo> FakeSequencer::listInputs() { return list(); }
juce::Array<juce::MidiDeviceInfo> FakeSequencer::listOutputs() { return list(); }

std::unique_ptr<OpenedMidiInput> FakeSequencer::openInput (const juce::MidiDeviceInfo& device, Delivery deliver)
{
    int serial = 0;
    bool newClient = false;
    int client = 0;
    {
        const juce::ScopedLock sl (state->lock);
        const auto* port = state->find (device.identifier);
        if (port == nullptr)
            return nullptr;
        serial = port->serial;
        // Only the first open input creates the input client; later ones share it. For example,
        // opening two inputs gives one clientStarted and two portStarted announcements.
        newClient = state->openInputs++ == 0;
        if (newClient)
            state->inputClient = state->nextOwnClient++;
        client = state->inputClient;
    }
    if (newClient)
        addClient (client, ownProcess);
    // Each open input has a port of its own on the program's client.
    announce (Kind::portStarted, client);

    // The subscription holds the port's serial from this moment. If the port goes, the
    // subscription ends and is not renewed.
    auto subscription = std::make_shared<State::Subscription> (State::Subscription { serial, std::move (deliver) });
    {
        const juce::ScopedLock sl (state->lock);
        state->subscriptions.push_back (subscription);
    }
    // On close, the input's port exit is announced. The last input to close then removes the input
    // client and announces its exit, and the next first input gets a new number.
    return std::make_unique<FakeInput> (state, subscription, [this, client] {
        announce (Kind::portExited, client);
        bool last = false;
        {
            const juce::ScopedLock sl (state->lock);
            last = --state->openInputs == 0;
        }
        if (last)
            removeClient (client);
    });
}

OutputOpening FakeSequencer::openOutput (const juce::MidiDeviceInfo& device)
{
    ++outputOpenings;
    // The port is looked at first, through a client of its own.
    passingOwnClient();

    const juce::ScopedLock sl (state->lock);
    const auto* port = state->find (device.identifier);
    if (port == nullptr)
        return { nullptr, "it is no longer there" };
    // Busy is matched by port name, so every address with that name is refused.
    if (state->busy.contains (port->name))
        return { nullptr, "another program is using it" };
    return { std::make_unique<FakeOutput> (state, port->name, port->serial), {} };
}

void FakeSequencer::followChanges (std::function<void()> callback) { onChange = std::move (callback); }
} // namespace lumo::test
