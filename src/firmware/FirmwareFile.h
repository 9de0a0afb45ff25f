#pragma once

#include "common/Bytes.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace lumo
{
/** Result codes of a firmware transfer, as the user sees them (two hex digits). 01..7F are
    the status bytes of a rejecting FirmwareAck. */
namespace firmwareResult
{
    constexpr Byte completed = 0x00;
    /** The synthesizer's MIDI device went away (unplugged or switched off) during the update. */
    constexpr Byte deviceGone = 0xF8;
    /** The MIDI output could not take a message whole (its device failed or stalled). */
    constexpr Byte outputFailed = 0xF9;
    constexpr Byte cancelled = 0xFA;
    constexpr Byte cannotOpen = 0xFB;
    constexpr Byte noMessageStart = 0xFC;
    constexpr Byte messageTooLong = 0xFD;
    constexpr Byte noAcknowledgement = 0xFE;
} // namespace firmwareResult

/** Cuts an update file into the SysEx messages that are sent one by one. A message starts
    with F0 right where the previous one ended and runs to the first F7; its body (the bytes
    between) must stay below 8192 bytes. Recognition and the transfer both read files through
    this one class, so a file the page accepts is cut the same way when it is sent. */
class FirmwareMessageReader
{
public:
    /** A body that fills this many bytes without an F7 is too long. */
    static constexpr std::size_t bodyLimit = 8192;

    enum class Outcome
    {
        message,        // message() holds F0, body, F7
        noMessageStart, // a byte other than F0, or the end of the file, where a message must begin
        messageTooLong  // no F7 within the body limit, or the file ended inside the message
    };

    /** Reads `source` from where it stands, ahead of the messages handed out, in large pieces. */
    explicit FirmwareMessageReader (juce::InputStream& source);

    /** Reads the next message, right after the previous one. */
    Outcome readNext();

    /** How many bytes of the stream the messages read so far took, from where it stood. */
    std::int64_t position() const noexcept { return consumed; }

    /** The last message read (F0 ... F7); empty after a failed read. */
    const Bytes& message() const noexcept { return current; }

    /** Command byte (message byte 4) of the last message, or -1 when its body is too short to
        carry one. */
    int command() const noexcept;

    /** True when the last message was FirmwareEnd (command 16): the transfer ends with it. */
    bool isFirmwareEnd() const noexcept;

private:
    /** Takes the next piece of the stream into `chunk`; false at its end. */
    bool fill();

    juce::InputStream& source;
    Bytes current;
    Bytes chunk;
    std::size_t chunkStart = 0, chunkEnd = 0;
    std::int64_t consumed = 0;
};

/** What checking a chosen update file found. */
struct FirmwareFileCheck
{
    enum class Outcome
    {
        accepted,
        cannotOpen,
        notAnUpdateFile
    };

    Outcome outcome = Outcome::notAnUpdateFile;
    /** For cannotOpen when something else than a file stands under the name: what it is,
        e.g. "a named pipe". */
    juce::String whatItIs;
    /** File bytes 12 and 13 (inside FirmwareStart); set only when accepted. */
    Byte versionMajor = 0;
    Byte versionMinor = 0;
};

/** Opens an update file to be read piece by piece; only a regular file is opened, and a named
    pipe or a device under the name never makes the open wait. Null when it cannot be opened
    (`whatItIs` then says what stands there instead, when it is no file). */
std::unique_ptr<juce::InputStream> openFirmwareFile (const juce::File& file, juce::String* whatItIs = nullptr);

/** Recognises an update file: FirmwareStart (F0 7D 22 any-device 15) at the start, FirmwareEnd
    (F0 7D 22 11 16 x x x F7) as the last 9 bytes, and every message up to the first with
    command 16 readable by FirmwareMessageReader, so that a transfer of the file cannot end
    half way with a damaged message. */
FirmwareFileCheck checkFirmwareFile (const juce::File& file);

/** "v" + major in lower-case hex + "." + minor as two lower-case hex digits, e.g. v1.05. */
juce::String formatFirmwareVersion (Byte major, Byte minor);

/** The status text for an accepted file, comparing (major, minor) pairs, major first. */
juce::String describeVersionChange (Byte synthMajor, Byte synthMinor, Byte fileMajor, Byte fileMinor);

/** What the user is told when a transfer has ended with this result code. */
struct FirmwareResultText
{
    /** Completed or cancelled: said as information; anything else is a warning. */
    bool isWarning = true;
    juce::String text;
};

/** `lostPort` names the device that went away, for firmwareResult::deviceGone. */
FirmwareResultText describeFirmwareResult (Byte resultCode, const juce::String& lostPort = {});

/** "fa": the result code as the result texts show it. */
juce::String firmwareResultCode (Byte resultCode);
} // namespace lumo
