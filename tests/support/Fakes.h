#pragma once

#include "common/DeviceContext.h"
#include "common/UserNotifier.h"
#include "midi/MessageReceivers.h"
#include "midi/MidiPorts.h"
#include "midi/VirtualMidiPorts.h"

#include <atomic>
#include <vector>

namespace lumo::test
{
/** The system's ports as a test wants them: names chosen by the test, attachments recorded,
    and every output send captured. `inject` plays a driver thread delivering a message. A test
    changes `inputs` and `outputs` as devices come and go, then calls `announceChange`. */
class FakeMidiPorts final : public MidiPortSystem
{
public:
    FakeMidiPorts (juce::StringArray inputs, juce::StringArray outputs);

    juce::StringArray getInputNames() override
    {
        ++inputListFetches;
        return inputs;
    }
    juce::StringArray getOutputNames() override { return outputs; }
    bool attachInput (const juce::String& name, MidiInputHandler& handler) override;
    void detachInput (const juce::String& name, MidiInputHandler& handler) override;
    void detachAll (MidiInputHandler& handler) override;
    OutputOpening openOutput (const juce::String& name) override;
    void followChanges (std::function<void()> callback) override { onChange = std::move (callback); }

    /** Delivers a message as input `position` would, on the calling thread. */
    void inject (int position, const juce::MidiMessage& message);

    /** Tells the follower, as the system would after a device came or went. The inputs no
        longer listed have gone, and with them every subscription to them: an input that comes
        back delivers only once attached again. */
    void announceChange();

    struct Shared
    {
        juce::CriticalSection lock;
        std::vector<juce::MidiMessage> sent;
        juce::StringArray opened; // input names ever enabled (they stay open)
        int openOutputs = 0;
        /** Once this many messages were sent, every further send fails (-1: none fails). */
        int failSendsFrom = -1;
        /** Outputs whose device has gone: their open ports fail and say so. */
        juce::StringArray goneOutputs;
        /** Every output ever opened, by name, in order. */
        juce::StringArray openedOutputs;
    };

    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    juce::StringArray inputs, outputs;
    /** Outputs another program holds: they exist, but do not open. */
    juce::StringArray busyOutputs;
    /** How often the input list was asked for (a system port system enumerates devices). */
    std::atomic<int> inputListFetches { 0 };

private:
    juce::CriticalSection handlerLock;
    std::vector<std::pair<juce::String, MidiInputHandler*>> attached;
    std::function<void()> onChange;
};

/** No inputs and one output, whose port `open` makes each time it is opened. */
class OneOutputPorts final : public MidiPortSystem
{
public:
    using Opener = std::function<std::unique_ptr<MidiOutputPort>()>;

    OneOutputPorts (juce::String outputName, Opener opener) : name (std::move (outputName)), open (std::move (opener)) {}

    juce::StringArray getInputNames() override { return {}; }
    juce::StringArray getOutputNames() override { return { name }; }
    bool attachInput (const juce::String&, MidiInputHandler&) override { return false; }
    void detachInput (const juce::String&, MidiInputHandler&) override {}
    void detachAll (MidiInputHandler&) override {}
    OutputOpening openOutput (const juce::String& wanted) override
    {
        if (wanted != name)
            return {};
        return { open(), {} };
    }

private:
    const juce::String name;
    const Opener open;
};

/** A device number, part and sync switch set directly by the test. */
class FakeDeviceContext final : public DeviceContext
{
public:
    std::uint8_t getDeviceNumber() const override { return deviceNumber; }
    std::uint8_t getPartNumber() const override { return partNumber; }
    bool isParameterSyncOn() const override { return parameterSync; }

    std::uint8_t deviceNumber = 17;
    std::uint8_t partNumber = 0;
    bool parameterSync = false;
};

/** Records what the model wanted the user to see. */
class RecordingNotifier final : public UserNotifier
{
public:
    struct Report
    {
        Kind kind;
        juce::String title, message;
    };

    void notify (Kind kind, const juce::String& title, const juce::String& message) override
    {
        reports.push_back ({ kind, title, message });
    }

    std::vector<Report> reports;
};

/** The dispatcher hands frames on only while a patch receiver is registered (the main
    component always has its sound store); this one stands in for it and ignores what it gets. */
class IgnoringPatchReceiver final : public PatchReceiver
{
public:
    explicit IgnoringPatchReceiver (const DeviceContext& c) : context (c) {}
    const DeviceContext& deviceContext() const override { return context; }
    void setParameter (int, Byte, bool) override {}
    void refreshViews() override {}
    void receivePatchReply (const Byte*, Byte, Byte, Byte) override {}

private:
    const DeviceContext& context;
};

/** A peer that records what it receives and emits what the test scripts, from its own thread. */
class ScriptedPeer final : public VirtualMidiPeer
{
public:
    ScriptedPeer();
    void receive (const juce::MidiMessage& message) override;
    void post (const juce::MidiMessage& message, double delayMs = 0.0) { thread.post (message, delayMs); }
    bool waitUntilIdle (int timeoutMs = 5000) { return thread.waitUntilIdle (timeoutMs); }

    std::vector<juce::MidiMessage> received() const;

private:
    mutable juce::CriticalSection lock;
    std::vector<juce::MidiMessage> receivedMessages;
    PeerThread thread;
};
} // namespace lumo::test
