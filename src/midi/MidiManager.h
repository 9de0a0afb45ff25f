#pragma once

#include "common/Bytes.h"
#include "midi/MessageReceivers.h"
#include "midi/MidiPorts.h"
#include "midi/RetrySchedule.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace lumo
{
/** The one owner of the program's MIDI ports. It holds the single output through which every
    message to the synthesizer leaves, attaches the main and thru inputs, and moves every
    incoming message off the port's thread onto the message thread, where `dispatchIncoming`
    checks and routes it.

    Ports are chosen by name. A chosen port that is not there (not plugged in yet, or gone)
    stays chosen, shown as not connected, and is opened when it appears; while the manager
    follows the port lists (`followPortChanges`), it notices ports coming and going without
    being asked. A chosen output or main input that goes away counts as a loss
    (`getPortLosses`), by which running transfers know to end at once. */
class MidiManager final : private MidiInputHandler, private juce::AsyncUpdater
{
public:
    /** Told on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The port lists changed, or a chosen port was connected or went away. */
        virtual void midiPortsChanged() {}
        /** The output is about to close or change, or a firmware transfer is about to hold the
            line: whatever must still reach it (a note off) goes now. Not called when the
            output has gone, since nothing can reach it then. */
        virtual void midiOutputReleasing() {}
    };

    explicit MidiManager (std::unique_ptr<MidiPortSystem> ports);
    ~MidiManager() override;

    MidiPortSystem& getPorts() noexcept { return *ports; }

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    // Choosing ports -------------------------------------------------------------------------
    /** Chooses the main input by name (empty: none). A port chosen earlier no longer reaches
        this manager (and closes when nothing else listens to it). */
    void chooseMainInput (const juce::String& name);
    void chooseThruInput (const juce::String& name);

    /** Closes the current output, then chooses the output of that name (empty: none). Fails,
        saying why, when the port is there but cannot be opened; the choice is then none. A
        port that is not there stays chosen and opens when it appears. */
    juce::Result chooseOutput (const juce::String& name);

    const juce::String& getMainInputName() const noexcept { return mainInput.chosen; }
    const juce::String& getThruInputName() const noexcept { return thruInput.chosen; }
    const juce::String& getOutputName() const noexcept { return chosenOutput; }
    bool isMainInputConnected() const noexcept { return mainInput.connected; }
    bool isThruInputConnected() const noexcept { return thruInput.connected; }

    /** Chooses by position in the list as it is now (0 = none; k = input k - 1). */
    void selectMainInput (int index);
    void selectThruInput (int index);
    /** Chooses output `position` of the list as it is now; a negative position only closes.
        Fails when no output is open afterwards although one was asked for. */
    juce::Result openOutput (int position);

    /** The lists as the manager last saw them (at construction, on a choice, or when
        following): what the selectors show, without asking the system again. */
    const juce::StringArray& getKnownInputs() const noexcept { return knownInputs; }
    const juce::StringArray& getKnownOutputs() const noexcept { return knownOutputs; }

    // Following the ports ----------------------------------------------------------------------
    /** From now on, ports appearing and going are noticed as the port system reports them: a
        chosen port that appears is opened, one that goes is closed, and, with
        `openArrivingLumoPorts`, a port whose name contains "Lumo" that appears is chosen
        where no port is chosen. A chosen output that is there but will not open (another
        program holds it) is tried again after waits that grow (RetrySchedule), not on every
        look at the ports. */
    void followPortChanges (bool openArrivingLumoPorts);

    /** Looks at the port lists now and acts on what changed (what following does). */
    void refreshPorts();

    /** How many times a chosen output or main input has gone away so far. A run notes the
        count when it starts; a different count later means its device went away. */
    int getPortLosses() const noexcept { return portLosses.load(); }
    /** The name of the port that went away last. */
    juce::String getLastLostPort() const;

    // Sending -----------------------------------------------------------------------------------
    /** Whether an output is open and not known to be gone. Read without the output lock, which
        a firmware transfer holds for as long as the wire takes a message: the message thread
        asks this for every message it forwards and must never wait for the wire. */
    bool hasOutput() const noexcept { return outputOpen.load() && ! outputGone.load(); }

    /** What became of a message handed to the manager. */
    enum class SendResult
    {
        sent,
        /** No output is open, or a firmware transfer holds the line: dropped, by design. */
        skipped,
        /** The output could not take the whole message (its device failed or stalled). */
        failed,
        /** The output's device has gone: nothing sent can arrive. */
        deviceGone
    };

    static bool isFailure (SendResult result) noexcept { return result == SendResult::failed || result == SendResult::deviceGone; }

    /** Sends at once when an output is open; otherwise does nothing. Safe from any thread:
        sends, and replacing or closing the output, are serialised. While a firmware transfer
        holds the line, messages sent this way are dropped: at once, without waiting for the
        transfer's write, and decided again under the output lock, so none can slip in once
        the line is held. */
    SendResult sendMessage (const juce::MidiMessage& message);

    /** Each output the manager opens, and each close, gets a new number. */
    std::uint64_t getOutputGeneration() const noexcept { return outputGeneration.load(); }

    /** sendMessage, but only while the output open is the port of that name, also when it was
        closed and opened again since: a message meant for one port (the note off of a note
        played there) never reaches another, and reaches the same device back from a moment's
        absence, which may still sound the note. */
    SendResult sendMessageToPort (const juce::MidiMessage& message, const juce::String& portName);

    /** After a send failed: how many of the `messageSize`-byte messages sent whole just before
        it were still waiting in the output, and so may never reach the synthesizer. Nothing
        when the output cannot tell. */
    std::optional<int> messagesWaitingAfterFailure (std::size_t messageSize) const;

    /** Builds a MIDI message from a complete SysEx frame (F0..F7), stamps it with the current
        time in seconds and sends it. */
    SendResult sendFrame (const Bytes& frame);

    /** A firmware transfer holds the line: only sendTransferMessage goes out until released, so
        that no stray byte lands between firmware messages. The line is claimed on the message
        thread before the transfer's thread starts; a send in progress finishes first. Until it
        is released, the FirmwareAcks of the main input go to `acknowledgements` (if given) on
        the input's own thread instead of through the dispatcher. */
    void beginTransfer (FirmwareAckSink* acknowledgements = nullptr);
    void endTransfer();
    bool isTransferRunning() const noexcept { return transferRunning.load(); }
    SendResult sendTransferMessage (const juce::MidiMessage& message);

    // Receivers ---------------------------------------------------------------------------------
    void setSoundStore (PatchReceiver* store) noexcept { soundStore = store; }
    void setMultiStore (MultiReceiver* store) noexcept { multiStore = store; }
    void setFirmwarePage (FirmwareReceiver* page) noexcept { firmwarePage = page; }

    /** The transfer that sees replies first (one at a time; null for none). */
    void setReplyTap (ReplyTap* tap) noexcept { replyTap = tap; }
    ReplyTap* getReplyTap() const noexcept { return replyTap; }

    PatchReceiver* getSoundStore() const noexcept { return soundStore; }
    MultiReceiver* getMultiStore() const noexcept { return multiStore; }
    FirmwareReceiver* getFirmwarePage() const noexcept { return firmwarePage; }

    /** Device number incoming frames must carry in byte 3. */
    int DeviceId = 17;

    /** Runs on the message thread for every message an attached input delivered, in arrival
        order: thru forwarding, then checking and routing of the main input's SysEx frames. */
    void dispatchIncoming (const juce::String& sourceName, const juce::MidiMessage& message);

    /** Only complete messages are handled. */
    void handlePartialSysexMessage (const juce::String&, const Byte*, int, double) {}

    /** Posted from the port's thread; delivers one message to dispatchIncoming. */
    class IncomingMessageCallback;

private:
    /** An input role (main or thru): the port chosen, and whether it is attached now. */
    struct InputRole
    {
        juce::String chosen;
        bool connected = false;
        /** What deliveries are matched against: the chosen name while connected. */
        std::optional<juce::String> deliveringName;
    };

    void handleIncomingMidiMessage (const juce::String& sourceName, const juce::MidiMessage& message) override;
    void handleAsyncUpdate() override { refreshPorts(); }
    /** Opens the chosen output when it is listed, not open, and due for an attempt. */
    bool tryChosenOutput();
    /** On the input's thread: hands a FirmwareAck to the transfer's sink; false for anything else. */
    bool takeFirmwareAck (const juce::String& sourceName, const juce::MidiMessage& message);

    void chooseInput (InputRole& role, const InputRole& other, const juce::String& name);
    void attach (InputRole& role);
    void detach (InputRole& role, const InputRole& other);
    bool refreshInput (InputRole& role, const InputRole& other, bool isMain);
    bool refreshOutput();
    void chooseArrivingLumoPorts (const juce::StringArray& newInputs, const juce::StringArray& newOutputs);
    bool openChosenOutput (juce::String& problem);
    void releaseOutput();
    void closeOutput();
    void recordLoss (const juce::String& portName);
    /** Calls every listener, also when one of them removes another or itself. */
    void tellListeners (void (Listener::*call)());
    void dispatchSysex (const Byte* frame, std::size_t size);
    SendResult sendNow (const juce::MidiMessage& message);

    std::unique_ptr<MidiPortSystem> ports;
    juce::StringArray knownInputs, knownOutputs;
    InputRole mainInput, thruInput;
    juce::String chosenOutput;
    bool following = false;
    bool openArrivingLumoPorts = false;

    /** Attempts at a chosen output that is listed but would not open. */
    RetrySchedule outputRetry;
    struct RetryTimer final : public juce::Timer
    {
        explicit RetryTimer (MidiManager& m) : manager (m) {}
        void timerCallback() override
        {
            stopTimer();
            manager.refreshPorts();
        }
        MidiManager& manager;
    };
    RetryTimer retryTimer { *this };

    juce::CriticalSection outputLock;
    std::unique_ptr<MidiOutputPort> output;
    /** The open output's name (under the lock). */
    juce::String outputName;
    /** Follow `output` (changed under the lock), for readers that must not take it. */
    std::atomic<bool> outputOpen { false };
    std::atomic<bool> outputGone { false };
    std::atomic<std::uint64_t> outputGeneration { 0 };
    std::atomic<bool> transferRunning { false };

    std::atomic<int> portLosses { 0 };
    juce::CriticalSection lossLock;
    juce::String lastLostPort;

    /** The transfer's acknowledgement sink, with the main input and device number as they were
        when the line was claimed (the input's thread must not read the message thread's). Held
        only to copy or signal, never while writing. */
    juce::CriticalSection ackSinkLock;
    FirmwareAckSink* ackSink = nullptr;
    std::atomic<bool> ackSinkSet { false };
    std::optional<juce::String> ackSourceName;
    int ackDeviceId = 0;

    juce::WeakReference<MidiManager> selfReference;
    /** Message thread only. */
    std::vector<Listener*> listeners;

    PatchReceiver* soundStore = nullptr;
    MultiReceiver* multiStore = nullptr;
    FirmwareReceiver* firmwarePage = nullptr;
    ReplyTap* replyTap = nullptr;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MidiManager)
    JUCE_DECLARE_NON_COPYABLE (MidiManager)
};
} // namespace lumo
