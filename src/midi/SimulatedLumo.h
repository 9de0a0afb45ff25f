#pragma once

#include "common/Bytes.h"
#include "midi/VirtualMidiPorts.h"

#include <array>
#include <functional>
#include <deque>
#include <map>
#include <optional>

namespace lumo
{
/** Plays the synthesizer on the far side of the virtual port pair, so that the program, its
    tests and a user without hardware exercise every exchange for real. It behaves as the
    synthesizer does and no more cleverly: it answers requests, takes dumps and parameter
    changes, acknowledges firmware messages, and checks every frame it receives as a strict
    peer would, keeping a log of the malformed ones. Replies leave from its own thread, like a
    driver's; faults can be injected. All public functions are thread-safe.

    It ships in the program, so what it keeps of what it saw is bounded: exact counts, and the
    most recent frames and problems up to a capacity that tests may raise. */
class SimulatedLumo final : public VirtualMidiPeer
{
public:
    static constexpr int numBanks = 26;
    static constexpr int numRamBanks = 7; // banks A..G can be written
    static constexpr int numPrograms = 128;
    static constexpr int numMultis = 128;
    static constexpr double dinBytesPerSecond = 31250.0 / 10.0;

    struct Options
    {
        int deviceNumber = 17;
        /** Model DIN MIDI: every message takes 10 bits per byte at 31,250 baud on the wire,
            both when the program sends (the send blocks that long) and for replies. */
        bool dinWireModel = false;
        /** Extra delay before every reply, in milliseconds. */
        double replyDelayMs = 0.0;
        /** An update whose stream pauses this long has been abandoned (the program gave up
            waiting, or the user cancelled): the synthesizer leaves its firmware state and
            answers requests again. */
        double firmwarePauseMs = 2000.0;
        /** How many of the most recent frames received, and of the most recent problems, are
            kept for inspection. */
        std::size_t keptFrames = 64;
        std::size_t keptProblems = 32;
        /** Makes the stored patches what a synthesizer would hold: the program passes one that
            brings every byte into its parameter's range. Without it, patches are the raw
            `initialPatch` bytes, which tests can predict. */
        std::function<void (Bytes& patch224)> shapePatch;
    };

    /** Faults to inject. Firmware message numbers count from 1 (the FirmwareStart message). */
    struct Faults
    {
        bool noReplies = false;
        int nakAtMessage = 0; // 0 = never
        Byte nakStatus = 0x03;
        int loseAckAtMessage = 0;
        int doubleAckAtMessage = 0;
        int lateAckAtMessage = 0;
        double lateAckMs = 0.0;
        /** The next n checksummed replies (patch, multi, multi name) carry a wrong checksum. */
        int corruptChecksumReplies = 0;
        /** Replies to these stored-patch requests (bank * 128 + program) are lost on the
            wire, once each: a second request is answered. */
        std::vector<int> loseReplyOnce;
        /** Every reply for this patch bank is lost on the wire (-1: none). */
        int silentBank = -1;
        /** The PatchDump for this stored patch (bank * 128 + program) is damaged on the wire
            in a way its checksum cannot see (one byte up, another down), and stored so
            (-1: none). */
        int corruptDumpAt = -1;
    };

    SimulatedLumo();
    explicit SimulatedLumo (Options options);
    ~SimulatedLumo() override;

    void receive (const juce::MidiMessage& message) override;

    // Configuration ---------------------------------------------------------------------
    void setDeviceNumber (int deviceNumber);
    int getDeviceNumber() const;
    void setFaults (const Faults& faults);
    void setDinWireModel (bool enabled);
    void setReplyDelayMs (double ms);

    void setSoftwareVersion (int major, int minor);
    int getSoftwareVersion() const; // major * 256 + minor
    void setReleaseType (Byte type);
    void setControlPanelVersion (int value16);
    void setFpgaVersion (int value16);
    void setSerialDigits (const Bytes& elevenDigits);

    // Storage ---------------------------------------------------------------------------
    Bytes getPatch (int bank, int program) const;
    void setPatch (int bank, int program, const Bytes& patch224);
    Bytes getEditBuffer() const;
    Bytes getMulti (int number) const;
    void setMulti (int number, const Bytes& multi128);
    Bytes getEditMulti() const;
    Byte getGlobalParameter (int index) const;

    /** The name the simulator gives the patch at first: recognisably its own. */
    static juce::String initialPatchName (int bank, int program);
    static Bytes initialPatch (int bank, int program);
    static Bytes initialMulti (int number);

    // What it saw -----------------------------------------------------------------------
    /** Every malformed frame counts; the log holds the most recent `keptProblems` of them. */
    int getMalformedCount() const;
    juce::StringArray getMalformedLog() const;
    /** The most recent SysEx frames received (up to the capacity), oldest first. */
    std::vector<Bytes> getReceivedFrames() const;
    /** How many frames with this command byte arrived since the last clearReceived. */
    int countReceived (Byte command) const;
    void clearReceived();
    /** Raises or lowers how many received frames are kept (a test that checks a whole update
        raises it); the oldest go first. */
    void setReceivedCapacity (std::size_t frames);
    bool isInFirmwareUpdate() const;
    int getFirmwareMessageCount() const;
    bool hasCompletedFirmwareUpdate() const;

    /** Emits any bytes from the simulator's thread, as if the synthesizer had sent them. */
    void emitFrame (const Bytes& frame, double delayMs = 0.0);

    /** Waits until every queued reply has been emitted. */
    bool waitUntilIdle (int timeoutMs = 5000);

private:
    void handleFrame (const Bytes& frame, double arrivalMs);
    void handleFirmware (const Bytes& frame);
    void keepReceived (const Bytes& frame);
    static bool checkFraming (const Bytes& frame, juce::String& problem);
    void reply (Bytes frame, double extraDelayMs = 0.0);
    void replyChecksummed (Bytes frame);
    bool patchReplyIsLost (int bank, int program);
    void logMalformed (const juce::String& problem, const Bytes& frame);
    double wireMs (std::size_t bytes) const;
    Bytes systemInfoPayload() const;

    mutable juce::CriticalSection lock;
    Options options;
    Faults faults;

    std::vector<Bytes> patches; // numBanks * numPrograms
    Bytes editBuffer;
    std::vector<Bytes> multis;
    Bytes editMulti;
    std::map<int, Byte> globals;

    int softwareVersion = 0x0105;
    Byte releaseType = 2;
    int controlPanelVersion = 0x0203;
    int fpgaVersion = 0x1A2B;
    Bytes serialDigits { 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1 };

    bool firmwareInProgress = false;
    int firmwareMessages = 0;
    bool firmwareCompleted = false;
    int pendingFirmwareVersion = 0;
    double lastFirmwareMessageMs = 0.0;

    std::deque<Bytes> received;
    std::array<int, 256> receivedByCommand {};
    int malformedCount = 0;
    std::deque<juce::String> malformed;

    std::unique_ptr<PeerThread> thread;
};
} // namespace lumo
