/*
 * Simulates the synthesizer behind a virtual port. receive optionally holds the sender for the
 * time the bytes would take on a DIN wire, then hands each SysEx frame under the lock to
 * handleFrame, which checks it and updates the stored patches, multis, edit buffers and globals or
 * answers requests. Replies are posted to a PeerThread that delivers them after a delay, and
 * Faults can lose, delay, double or corrupt replies, refuse firmware messages or alter a stored
 * dump. All state is guarded by lock, so the setters and getters may be called from other threads.
 */
#include "midi/SimulatedLumo.h"

#include "common/BankLetter.h"
#include "midi/SysexFrame.h"

#include <algorithm>

namespace lumo
{
namespace
{
    Bytes bytesOf (const juce::MidiMessage& m)
    {
        auto* data = m.getRawData();
        return Bytes (data, data + m.getRawDataSize());
    }

    // Splits the low 16 bits into three 7-bit bytes, most significant first, so each stays a valid
    // data byte: 0x1234 gives 00 24 34.
    Bytes encode16 (int value)
    {
        value &= 0xFFFF;
        return { static_cast<Byte> ((value >> 14) & 0x7F), static_cast<Byte> ((value >> 7) & 0x7F), static_cast<Byte> (value & 0x7F) };
    }

    // At most limit bytes, each as two hex digits and a space, then "... (n bytes)" when cut; the
    // trailing space is trimmed.
    juce::String hexOf (const Bytes& frame, std::size_t limit = 12)
    {
        juce::String s;
        for (std::size_t i = 0; i < frame.size() && i < limit; ++i)
            s << juce::String::toHexString (frame[i]).paddedLeft ('0', 2) << ' ';
        if (frame.size() > limit)
            s << "... (" << (int) frame.size() << " bytes)";
        return s.trimEnd();
    }
} // namespace

SimulatedLumo::SimulatedLumo() : SimulatedLumo (Options {}) {}

// Every bank, ROM ones included, gets initial patches, and shapePatch may alter each after it is
// built; the edit buffer starts as bank 0 program 0 and the edit multi as multi 0.
SimulatedLumo::SimulatedLumo (Options o) : options (o)
{
    patches.resize (numBanks * numPrograms);
    for (int b = 0; b < numBanks; ++b)
        for (int p = 0; p < numPrograms; ++p)
        {
            auto& patch = patches[(size_t) (b * numPrograms + p)];
            patch = initialPatch (b, p);
            if (options.shapePatch)
                options.shapePatch (patch);
        }
    editBuffer = patches.front();
    multis.resize (numMultis);
    for (int m = 0; m < numMultis; ++m)
        multis[(size_t) m] = initialMulti (m);
    editMulti = initialMulti (0);

    // PeerThread delivers posted messages through emit; it is made after all state is filled in.
    thread = std::make_unique<PeerThread> ("Virtual Lumo", [this] (const juce::MidiMessage& m) { emit (m); });
}

SimulatedLumo::~SimulatedLumo()
{
    // The thread ends first, so nothing it delivers runs while the other members are being
    // destroyed.
    thread.reset();
}

juce::String SimulatedLumo::initialPatchName (int bank, int program)
{
    return "Sim " + bankLetter (bank) + juce::String (program).paddedLeft ('0', 3);
}

Bytes SimulatedLumo::initialPatch (int bank, int program)
{
    Bytes patch ((size_t) sysex::patchSize, 0);
    // Bytes vary with bank and program so patches differ: bank 1 program 2 starts at (31 + 14) %
    // 128 = 45.
    for (int i = 0; i < 200; ++i)
        patch[(size_t) i] = static_cast<Byte> ((bank * 31 + program * 7 + i * 3) % 128);
    patch[200] = static_cast<Byte> (program % 20);
    patch[201] = 0;
    // The name of initialPatchName, "Sim A000", padded with spaces; built byte by byte, as
    // this runs for every one of the 3,328 patches whenever a simulator is made.
    const char name[] = { 'S', 'i', 'm', ' ', (char) ('A' + bank), (char) ('0' + program / 100), (char) ('0' + program / 10 % 10), (char) ('0' + program % 10) };
    // Spaces fill the whole name field first, so the 8 name characters are followed by padding up
    // to multiNameSize.
    std::fill (patch.begin() + 202, patch.begin() + 202 + sysex::multiNameSize, (Byte) ' ');
    std::copy (name, name + sizeof (name), patch.begin() + 202);
    return patch;
}

Bytes SimulatedLumo::initialMulti (int number)
{
    Bytes multi ((size_t) sysex::multiSize, 0);
    for (int part = 0; part < 8; ++part)
    {
        Byte* p = multi.data() + part * 16;
        // Each of the 8 parts gets the same 16-byte record, differing only in its second byte,
        // which holds the part's index.
        const Byte init[16] = { 0x00, (Byte) part, 0x7F, 0x40, 0x00, 0x00, 0x18, 0x40, 0x00, 0x7F, 1, 1, 1, 1, 1, 1 };
        std::copy (init, init + 16, p);
    }
    // Part 1 selects a different patch in every multi, so each multi's name differs.
    multi[4] = static_cast<Byte> (number % numBanks);
    multi[5] = static_cast<Byte> (number);
    return multi;
}

double SimulatedLumo::wireMs (std::size_t bytes) const
{
    // Without the wire model no time passes; otherwise n bytes at dinBytesPerSecond take 1000·n /
    // dinBytesPerSecond ms.
    return options.dinWireModel ? 1000.0 * (double) bytes / dinBytesPerSecond : 0.0;
}

void SimulatedLumo::receive (const juce::MidiMessage& message)
{
    // Taken before the wire wait, so the firmware pause check measures from when the frame began
    // arriving.
    const auto arrivalMs = juce::Time::getMillisecondCounterHiRes();
    auto frame = bytesOf (message);

    double wire;
    {
        const juce::ScopedLock sl (lock);
        // Only the option read holds the lock; the wait below runs without it, so other threads
        // are not held up for the wire time.
        wire = wireMs (frame.size());
    }

    // A DIN driver returns only once the last byte is on the wire.
    if (wire > 0.0)
    {
        auto until = juce::Time::getMillisecondCounterHiRes() + wire;
        // Sleeps in 1 ms steps while more than 2 ms remain, then spins, so the wait ends close to
        // the wire time without overshooting by a sleep.
        while (juce::Time::getMillisecondCounterHiRes() < until)
            if (until - juce::Time::getMillisecondCounterHiRes() > 2.0)
                juce::Thread::sleep (1);
    }

    if (frame.empty() || frame[0] != sysex::startByte)
        return; // notes, clock and the like: nothing to do for a SysEx-only editor peer

    // Frames are recorded before handling, so malformed ones are counted and kept too.
    const juce::ScopedLock sl (lock);
    keepReceived (frame);
    handleFrame (frame, arrivalMs);
}

void SimulatedLumo::keepReceived (const Bytes& frame)
{
    // Byte 4 is the command; the count grows even when no frames are kept.
    if (frame.size() > 4)
        ++receivedByCommand[frame[4]];
    // keptFrames 0 keeps none; otherwise the oldest are dropped so at most keptFrames stay.
    if (options.keptFrames == 0)
        return;
    while (received.size() >= options.keptFrames)
        received.pop_front();
    received.push_back (frame);
}

void SimulatedLumo::logMalformed (const juce::String& problem, const Bytes& frame)
{
    ++malformedCount;
    if (options.keptProblems == 0)
        return;
    while (malformed.size() >= options.keptProblems)
        malformed.pop_front();
    malformed.push_back (problem + ": " + hexOf (frame));
}

bool SimulatedLumo::checkFraming (const Bytes& frame, juce::String& problem)
{
    using namespace sysex;
    // Checks length and end byte, then 7-bit data between the ends, then the header (receive
    // already checked the start byte); the comma operator sets problem and returns false.
    if (frame.size() < 6 || frame.back() != endByte)
        return problem = "not framed by F0..F7", false;
    for (size_t i = 1; i + 1 < frame.size(); ++i)
        if (frame[i] > 0x7F)
            return problem = "data byte above 7F at " + juce::String ((int) i), false;
    if (frame[1] != manufacturerId || frame[2] != modelId)
        return problem = "foreign header", false;
    return true;
}

namespace
{
    /** The exact size the synthesizer takes for each command it understands outside an
        update; 0 for the others. */
    std::size_t expectedSize (Byte cmd)
    {
        using namespace sysex;
        switch (cmd)
        {
            case command::patchDump: return patchDumpSize;
            case command::multiDump: return multiDumpSize;
            case command::parameterChange:
            case command::multiParameterChange:
            case command::globalParameterChange: return parameterChangeSize;
            case command::patchRequest:
            case command::multiRequest:
            case command::multiNameRequest:
            case command::systemInfoRequest:
            case command::serialNumberRequest: return requestSize;
            default: return 0;
        }
    }
} // namespace

void SimulatedLumo::handleFrame (const Bytes& frame, double arrivalMs)
{
    using namespace sysex;

    juce::String problem;
    if (! checkFraming (frame, problem))
        return logMalformed (problem, frame);

    // The program stopped sending in the middle of an update (it gave up or was cancelled):
    // the update is abandoned, and this frame is taken for what it is.
    if (firmwareInProgress && arrivalMs - lastFirmwareMessageMs > options.firmwarePauseMs)
        firmwareInProgress = false;

    const Byte cmd = frame[4];

    // Firmware messages go out exactly as the update file holds them: whatever device byte
    // they carry, and the blocks with any bytes after their command.
    if (firmwareInProgress || cmd == command::firmwareStart)
        return handleFirmware (frame);

    // Checked before the device number, so a bad frame addressed to another synthesizer is still
    // logged.
    if (frame[5] != 0x00)
        return logMalformed ("byte 5 not 00", frame);

    if (frame[3] != options.deviceNumber)
        return; // addressed to another synthesizer

    const auto size = expectedSize (cmd);
    // An unknown command and a firmware end outside an update both have size 0 and are logged.
    if (size == 0)
        return logMalformed (cmd == command::firmwareEnd ? juce::String ("firmware end without start")
                                                         : "unknown command " + juce::String::toHexString (cmd),
                             frame);
    if (frame.size() != size)
        return logMalformed ("size " + juce::String ((int) frame.size()) + " for command " + juce::String::toHexString (cmd), frame);

    // From here on every frame has exactly the size of its command, so no read below goes
    // past its end.
    auto checksumOk = [&] (size_t count) {
        // The checksum covers count bytes from payloadOffset and is compared with the byte just
        // after them; a mismatch logs and drops the frame.
        if (checksum (frame.data() + payloadOffset, count) == frame[payloadOffset + count])
            return true;
        logMalformed ("bad checksum", frame);
        return false;
    };

    const Byte a1 = frame[6], a2 = frame[7];
    const Byte device = static_cast<Byte> (options.deviceNumber);

    switch (cmd)
    {
        case command::patchDump:
        {
            if (! checksumOk (patchSize))
                return;
            Bytes patch (frame.begin() + payloadOffset, frame.begin() + payloadOffset + patchSize);
            // A fault picks one stored dump by bank times numPrograms plus program and moves bytes
            // 10 and 20 by +1 and -1 modulo 128, so the stored patch differs from what was sent.
            if (a1 != editBufferBank && faults.corruptDumpAt == a1 * numPrograms + a2)
            {
                patch[10] = static_cast<Byte> ((patch[10] + 1) & 0x7F);
                patch[20] = static_cast<Byte> ((patch[20] + 127) & 0x7F);
            }
            if (a1 == editBufferBank)
            {
                if (a2 > 7)
                    return logMalformed ("edit-buffer dump for part " + juce::String (a2), frame);
                editBuffer = patch;
            }
            else if (a1 < numRamBanks)
                patches[(size_t) (a1 * numPrograms + a2)] = patch;
            // dumps to ROM banks (and banks that do not exist) are ignored
            return;
        }

        case command::multiDump:
        {
            if (! checksumOk (multiSize))
                return;
            Bytes multi (frame.begin() + payloadOffset, frame.begin() + payloadOffset + multiSize);
            // Only the edit multi at program 0 and bank 0 are stored; other banks are logged.
            if (a1 == editMultiBank && a2 == 0)
                editMulti = multi;
            else if (a1 == 0)
                multis[(size_t) a2] = multi;
            else
                logMalformed ("multi dump to bank " + juce::String::toHexString (a1), frame);
            return;
        }

        case command::parameterChange:
        {
            // a1 must have bits 1 to 3 clear; parameterIndex maps the accepted pair to a patch
            // offset, and offsets at or past patchSize change nothing.
            if ((a1 & 0x0E) != 0 || (a1 >> 4) > 7)
                return logMalformed ("parameter change address", frame);
            auto index = parameterIndex (a1, a2);
            if (index < patchSize)
                editBuffer[(size_t) index] = frame[8];
            return;
        }

        case command::multiParameterChange:
            if (a1 > 7 || a2 > 15)
                return logMalformed ("multi parameter address", frame);
            // Eight parts of 16 bytes: part 2, offset 3 writes byte 35.
            editMulti[(size_t) (a1 * 16 + a2)] = frame[8];
            return;

        case command::globalParameterChange:
            // Any address is taken; globals holds only what was set, and getGlobalParameter reads
            // the rest as 0.
            globals[a1 * 128 + a2] = frame[8];
            return;

        case command::patchRequest:
            if (a1 == editBufferBank)
            {
                // The edit buffer is requested with program 7F only, and the reply carries that
                // address back.
                if (a2 != 0x7F)
                    return logMalformed ("edit-buffer request with program " + juce::String (a2), frame);
                return replyChecksummed (patchReply (device, editBufferBank, 0x7F, editBuffer.data()));
            }
            // Banks past numBanks get no reply, nor do requests patchReplyIsLost drops.
            if (a1 < numBanks && ! patchReplyIsLost (a1, a2))
                replyChecksummed (patchReply (device, a1, a2, patches[(size_t) (a1 * numPrograms + a2)].data()));
            return;

        case command::multiRequest:
            replyChecksummed (multiReply (device, a2, multis[(size_t) a2].data()));
            return;

        case command::multiNameRequest:
        {
            if (a1 >= numBanks)
                return; // no such patch, no name
            const auto& patch = patches[(size_t) (a1 * numPrograms + a2)];
            // The name comes from the stored patch's name field, starting at byte 202.
            replyChecksummed (multiNameReply (device, a1, a2, patch.data() + 202));
            return;
        }

        case command::systemInfoRequest:
        {
            // System info and serial replies go through reply rather than replyChecksummed, so the
            // checksum fault leaves them alone.
            auto frameOut = header (device, command::systemInfo, 0, 0);
            auto payload = systemInfoPayload();
            frameOut.insert (frameOut.end(), payload.begin(), payload.end());
            frameOut.push_back (endByte);
            reply (frameOut);
            return;
        }

        case command::serialNumberRequest:
        {
            auto frameOut = header (device, command::serialNumber, 0, 0);
            frameOut.insert (frameOut.end(), serialDigits.begin(), serialDigits.end());
            frameOut.push_back (endByte);
            reply (frameOut);
            return;
        }

        default:
            return;
    }
}

Bytes SimulatedLumo::systemInfoPayload() const
{
    Bytes payload (22, 0);
    auto put = [&] (size_t at, const Bytes& three) { std::copy (three.begin(), three.end(), payload.begin() + (long) at); };
    put (11, encode16 (controlPanelVersion));
    put (14, encode16 (softwareVersion));
    payload[17] = releaseType;
    put (19, encode16 (fpgaVersion));
    return payload;
}

void SimulatedLumo::handleFirmware (const Bytes& frame)
{
    using namespace sysex;
    const Byte cmd = frame[4];

    if (cmd == command::firmwareStart)
    {
        if (firmwareInProgress)
            logMalformed ("firmware start during an update", frame);
        // A start resets the count and the completed flag; a second start mid-update is logged but
        // still restarts.
        firmwareInProgress = true;
        firmwareCompleted = false;
        firmwareMessages = 0;
        // Bytes 12 and 13 are the high and low byte: 01 02 gives 0x0102; a start too short for
        // them gives 0.
        pendingFirmwareVersion = frame.size() > 13 ? (frame[12] << 8) | frame[13] : 0;
    }

    // The start frame counts as message 1, so fault message numbers count from it.
    ++firmwareMessages;
    lastFirmwareMessageMs = juce::Time::getMillisecondCounterHiRes();

    if (cmd == command::firmwareEnd)
    {
        if (frame.size() != requestSize)
            logMalformed ("firmware end of size " + juce::String ((int) frame.size()), frame);
        firmwareInProgress = false;
        firmwareCompleted = true;
        // Only a completed update changes the reported software version.
        softwareVersion = pendingFirmwareVersion;
        return; // no acknowledgement after the last message
    }

    const int n = firmwareMessages;
    // A lost acknowledgement leaves the update running with no reply.
    if (faults.loseAckAtMessage == n)
        return;

    Byte status = 0;
    if (faults.nakAtMessage == n)
    {
        status = faults.nakStatus;
        firmwareInProgress = false; // the synthesizer gives up on this update
    }

    auto ack = firmwareAck (static_cast<Byte> (options.deviceNumber), status);
    // A late acknowledgement adds lateAckMs to the usual delay; a doubled one posts a second copy
    // without it.
    reply (ack, faults.lateAckAtMessage == n ? faults.lateAckMs : 0.0);
    if (faults.doubleAckAtMessage == n)
        reply (ack);
}

void SimulatedLumo::reply (Bytes frame, double extraDelayMs)
{
    // noReplies silences every reply, firmware acknowledgements included, but not emitFrame.
    if (faults.noReplies)
        return;
    juce::MidiMessage message (frame.data(), (int) frame.size());
    // Each reply waits the configured delay plus any extra plus its own wire time.
    thread->post (message, options.replyDelayMs + extraDelayMs + wireMs (frame.size()));
}

void SimulatedLumo::replyChecksummed (Bytes frame)
{
    if (faults.corruptChecksumReplies > 0)
    {
        --faults.corruptChecksumReplies;
        // The checksum is the byte before the end byte; while corruptChecksumReplies counts down,
        // each reply gets it raised by one modulo 128.
        auto& cs = frame[frame.size() - 2];
        cs = static_cast<Byte> ((cs + 1) & 0x7F);
    }
    reply (std::move (frame));
}

bool SimulatedLumo::patchReplyIsLost (int bank, int program)
{
    // A silent bank loses every reply; loseReplyOnce entries are removed as used, so each listed
    // patch loses one reply per entry.
    if (faults.silentBank == bank)
        return true;
    auto& once = faults.loseReplyOnce;
    auto found = std::find (once.begin(), once.end(), bank * numPrograms + program);
    if (found == once.end())
        return false;
    once.erase (found);
    return true;
}

void SimulatedLumo::emitFrame (const Bytes& frame, double delayMs)
{
    // Posted as given, with no reply delay or wire time beyond delayMs.
    thread->post (juce::MidiMessage (frame.data(), (int) frame.size()), delayMs);
}

bool SimulatedLumo::waitUntilIdle (int timeoutMs) { return thread->waitUntilIdle (timeoutMs); }

// Configuration and inspection --------------------------------------------------------------
void SimulatedLumo::setDeviceNumber (int d) { const juce::ScopedLock sl (lock); options.deviceNumber = d; }
int SimulatedLumo::getDeviceNumber() const { const juce::ScopedLock sl (lock); return options.deviceNumber; }
void SimulatedLumo::setFaults (const Faults& f) { const juce::ScopedLock sl (lock); faults = f; }
void SimulatedLumo::setDinWireModel (bool e) { const juce::ScopedLock sl (lock); options.dinWireModel = e; }
void SimulatedLumo::setReplyDelayMs (double ms) { const juce::ScopedLock sl (lock); options.replyDelayMs = ms; }
// Major goes in the high byte and minor in the low: 2.5 gives 0x0205.
void SimulatedLumo::setSoftwareVersion (int major, int minor) { const juce::ScopedLock sl (lock); softwareVersion = ((major & 0xFF) << 8) | (minor & 0xFF); }
int SimulatedLumo::getSoftwareVersion() const { const juce::ScopedLock sl (lock); return softwareVersion; }
void SimulatedLumo::setReleaseType (Byte t) { const juce::ScopedLock sl (lock); releaseType = t; }
void SimulatedLumo::setControlPanelVersion (int v) { const juce::ScopedLock sl (lock); controlPanelVersion = v; }
void SimulatedLumo::setFpgaVersion (int v) { const juce::ScopedLock sl (lock); fpgaVersion = v; }
void SimulatedLumo::setSerialDigits (const Bytes& d) { const juce::ScopedLock sl (lock); serialDigits = d; }

Bytes SimulatedLumo::getPatch (int bank, int program) const
{
    const juce::ScopedLock sl (lock);
    // at() throws for a position outside the stored patches.
    return patches.at ((size_t) (bank * numPrograms + program));
}

void SimulatedLumo::setPatch (int bank, int program, const Bytes& patch)
{
    const juce::ScopedLock sl (lock);
    patches.at ((size_t) (bank * numPrograms + program)) = patch;
}

Bytes SimulatedLumo::getEditBuffer() const { const juce::ScopedLock sl (lock); return editBuffer; }
Bytes SimulatedLumo::getMulti (int n) const { const juce::ScopedLock sl (lock); return multis.at ((size_t) n); }
void SimulatedLumo::setMulti (int n, const Bytes& m) { const juce::ScopedLock sl (lock); multis.at ((size_t) n) = m; }
Bytes SimulatedLumo::getEditMulti() const { const juce::ScopedLock sl (lock); return editMulti; }

Byte SimulatedLumo::getGlobalParameter (int index) const
{
    const juce::ScopedLock sl (lock);
    auto found = globals.find (index);
    return found == globals.end() ? 0 : found->second;
}

int SimulatedLumo::getMalformedCount() const { const juce::ScopedLock sl (lock); return malformedCount; }

juce::StringArray SimulatedLumo::getMalformedLog() const
{
    const juce::ScopedLock sl (lock);
    juce::StringArray log;
    for (auto& line : malformed)
        log.add (line);
    return log;
}

std::vector<Bytes> SimulatedLumo::getReceivedFrames() const
{
    const juce::ScopedLock sl (lock);
    return { received.begin(), received.end() };
}

int SimulatedLumo::countReceived (Byte cmd) const { const juce::ScopedLock sl (lock); return receivedByCommand[cmd]; }

void SimulatedLumo::clearReceived()
{
    const juce::ScopedLock sl (lock);
    received.clear();
    // The per-command counts are zeroed too; they otherwise keep counting even when no frames are
    // kept.
    receivedByCommand.fill (0);
}

void SimulatedLumo::setReceivedCapacity (std::size_t frames)
{
    const juce::ScopedLock sl (lock);
    options.keptFrames = frames;
    // Shrinking drops the oldest frames at once; 0 empties the record and stops keeping.
    while (received.size() > frames)
        received.pop_front();
}

bool SimulatedLumo::isInFirmwareUpdate() const { const juce::ScopedLock sl (lock); return firmwareInProgress; }
int SimulatedLumo::getFirmwareMessageCount() const { const juce::ScopedLock sl (lock); return firmwareMessages; }
bool SimulatedLumo::hasCompletedFirmwareUpdate() const { const juce::ScopedLock sl (lock); return firmwareCompleted; }
} // namespace lumo
