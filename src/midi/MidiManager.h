#pragma once

#include "common/Bytes.h"
#include "midi/MessageReceivers.h"
#include "midi/MidiPorts.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <optional>

namespace lumo
{
/** The one owner of the program's MIDI ports. It holds the single output through which every
    message to the synthesizer leaves, attaches the main and thru inputs, and moves every
    incoming message off the port's thread onto the message thread, where `dispatchIncoming`
    checks and routes it. */
class MidiManager final : private MidiInputHandler
{
public:
    explicit MidiManager (std::unique_ptr<MidiPortSystem> ports);
    ~MidiManager() override;

    MidiPortSystem& getPorts() noexcept { return *ports; }

    /** index 0 = none; k >= 1 = input k - 1 of the current list. A port chosen earlier stays
        open; only its messages no longer reach this manager. The chosen port's name is
        remembered here, so that matching an incoming message's source never has to ask the
        port system (for the system's ports an enumeration of every device) again. */
    void selectMainInput (int index);
    void selectThruInput (int index);
    int getMainInputIndex() const noexcept { return mainInputIndex; }
    int getThruInputIndex() const noexcept { return thruInputIndex; }

    /** Closes the current output, then opens output `position` of the current list; a negative
        position only closes. Fails, saying why where the port system can tell, when no output
        is open afterwards although one was asked for. */
    juce::Result openOutput (int position);

    /** Whether an output is open. Read without the output lock, which a firmware transfer holds
        for as long as the wire takes a message: the message thread asks this for every message
        it forwards and must never wait for the wire. */
    bool hasOutput() const noexcept { return outputOpen.load(); }

    /** What became of a message handed to the manager. */
    enum class SendResult
    {
        sent,
        /** No output is open, or a firmware transfer holds the line: dropped, by design. */
        skipped,
        /** The output could not take the whole message (its device failed or stalled). */
        failed
    };

    /** Sends at once when an output is open; otherwise does nothing. Safe from any thread:
        sends, and replacing or closing the output, are serialised. While a firmware transfer
        holds the line, messages sent this way are dropped: at once, without waiting for the
        transfer's write, and decided again under the output lock, so none can slip in once
        the line is held. */
    SendResult sendMessage (const juce::MidiMessage& message);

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
    void handleIncomingMidiMessage (const juce::String& sourceName, const juce::MidiMessage& message) override;
    /** On the input's thread: hands a FirmwareAck to the transfer's sink; false for anything else. */
    bool takeFirmwareAck (const juce::String& sourceName, const juce::MidiMessage& message);
    void selectInput (int& storedIndex, std::optional<juce::String>& storedName, int index);
    void dispatchSysex (const Byte* frame, std::size_t size);
    SendResult sendNow (const juce::MidiMessage& message);

    std::unique_ptr<MidiPortSystem> ports;
    int mainInputIndex = 0;
    int thruInputIndex = 0;
    /** Names of the chosen inputs as the port system listed them when they were chosen; none
        when no input is chosen or its position did not exist. */
    std::optional<juce::String> mainInputName, thruInputName;

    juce::CriticalSection outputLock;
    std::unique_ptr<MidiOutputPort> output;
    /** Follows `output` (changed under the lock), for readers that must not take it. */
    std::atomic<bool> outputOpen { false };
    std::atomic<bool> transferRunning { false };

    /** The transfer's acknowledgement sink, with the main input and device number as they were
        when the line was claimed (the input's thread must not read the message thread's). Held
        only to copy or signal, never while writing. */
    juce::CriticalSection ackSinkLock;
    FirmwareAckSink* ackSink = nullptr;
    std::atomic<bool> ackSinkSet { false };
    std::optional<juce::String> ackSourceName;
    int ackDeviceId = 0;

    juce::WeakReference<MidiManager> selfReference;

    PatchReceiver* soundStore = nullptr;
    MultiReceiver* multiStore = nullptr;
    FirmwareReceiver* firmwarePage = nullptr;
    ReplyTap* replyTap = nullptr;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MidiManager)
    JUCE_DECLARE_NON_COPYABLE (MidiManager)
};
} // namespace lumo
