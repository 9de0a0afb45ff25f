/*
 * Recognises firmware update files and cuts them into SysEx messages. checkFirmwareFile opens the
 * file through openFirmwareFile and checks the FirmwareStart header and the FirmwareEnd trailer at
 * fixed offsets. It then rewinds and runs a FirmwareMessageReader up to the first FirmwareEnd, so
 * a file is accepted only if the same reader the transfer uses can cut it. The reader keeps one 64
 * KiB piece of the stream at a time, hands out one message per call and counts the bytes it has
 * consumed. The remaining functions turn version bytes and result codes into the texts the page
 * shows.
 */
#include "firmware/FirmwareFile.h"

#include "common/RegularFileReader.h"
#include "midi/SendFailures.h"
#include "midi/SysexFrame.h"

#include <cstring>

namespace lumo
{
namespace
{
    // Enough leading bytes for the header checks and for both version bytes at offsets 12 and 13.
    constexpr int headerBytesRead = 16;
    constexpr int trailerSize = 9;
    constexpr int versionMajorOffset = 12;
    constexpr int versionMinorOffset = 13;
    // Byte 4 of a message (after F0, two header bytes and the device byte) is its command, in the
    // header, the trailer and every message the reader returns.
    constexpr int commandOffset = 4;
    // Size of each read in fill; a body can straddle two such pieces, which readNext handles by
    // looping.
    constexpr int streamBufferSize = 1 << 16;

    /** Reads exactly `count` bytes; false when fewer are there. */
    bool readExactly (juce::InputStream& in, Byte* destination, int count)
    {
        // A shorter count, as at the end of a file, gives false.
        return in.read (destination, count) == count;
    }

    bool startsWithLumoHeader (const Byte* bytes) noexcept
    {
        return bytes[0] == sysex::startByte && bytes[1] == sysex::manufacturerId && bytes[2] == sysex::modelId;
    }

    /** Every message up to the first FirmwareEnd can be cut from the file. */
    bool allMessagesReadable (juce::InputStream& file)
    {
        // The header and trailer checks left the stream near its end; a stream that cannot seek
        // back fails the check.
        if (! file.setPosition (0))
            return false;

        FirmwareMessageReader reader (file);
        for (;;)
        {
            // Running off the end of the file before a FirmwareEnd, or an over-long message,
            // rejects the file.
            if (reader.readNext() != FirmwareMessageReader::Outcome::message)
                return false;
            // Stops at the first FirmwareEnd, as the transfer does; bytes after it are not read
            // here.
            if (reader.isFirmwareEnd())
                return true;
        }
    }
} // namespace

FirmwareMessageReader::FirmwareMessageReader (juce::InputStream& s) : source (s)
{
    // Room for F0, the longest allowed body of 8191 bytes and F7, so current never has to grow.
    current.reserve (bodyLimit + 2);
}

bool FirmwareMessageReader::fill()
{
    chunk.resize (streamBufferSize);
    // read may return fewer bytes than asked; a negative return is clamped to zero and treated as
    // the end of the stream.
    const auto got = source.read (chunk.data(), streamBufferSize);
    chunkStart = 0;
    chunkEnd = (std::size_t) juce::jmax (0, got);
    return chunkEnd > 0;
}

FirmwareMessageReader::Outcome FirmwareMessageReader::readNext()
{
    current.clear();

    // The start byte is only looked at here: on noMessageStart at a byte other than F0 nothing is
    // consumed, and position() stays at the end of the last good message.
    if ((chunkStart == chunkEnd && ! fill()) || chunk[chunkStart] != sysex::startByte)
        return Outcome::noMessageStart;

    current.push_back (sysex::startByte);
    ++chunkStart;
    ++consumed;

    // The body up to the F7 is searched for a piece at a time, not read byte by byte: an update
    // of a thousand messages would otherwise cost a million calls.
    for (;;)
    {
        // A file that ends inside a message can never reach its F7.
        if (chunkStart == chunkEnd && ! fill())
        {
            current.clear();
            return Outcome::messageTooLong;
        }

        const auto* begin = chunk.data() + chunkStart;
        const auto available = chunkEnd - chunkStart;
        const auto* end = static_cast<const Byte*> (std::memchr (begin, sysex::endByte, available));
        // Without an F7 in this piece, all of it is body and the loop refills.
        const auto bodyBytes = end != nullptr ? (std::size_t) (end - begin) : available;

        // current.size() - 1 is the body gathered so far, without F0; the body may reach 8191
        // bytes but not 8192. Example: 8000 bytes gathered and 191 before the F7 in this piece
        // gives 8191 and passes; 192 would fail.
        if (current.size() - 1 + bodyBytes >= bodyLimit)
        {
            current.clear();
            return Outcome::messageTooLong;
        }

        current.insert (current.end(), begin, begin + bodyBytes);
        chunkStart += bodyBytes;
        consumed += (std::int64_t) bodyBytes;

        if (end != nullptr)
        {
            current.push_back (sysex::endByte);
            ++chunkStart;
            ++consumed;
            return Outcome::message;
        }
    }
}

int FirmwareMessageReader::command() const noexcept
{
    // F0 plus a body of at least four bytes, then F7.
    return current.size() > (std::size_t) commandOffset + 1 ? current[(std::size_t) commandOffset] : -1;
}

bool FirmwareMessageReader::isFirmwareEnd() const noexcept { return command() == sysex::command::firmwareEnd; }

std::unique_ptr<juce::InputStream> openFirmwareFile (const juce::File& file, juce::String* whatItIs)
{
    auto opening = openRegularFile (file);
    if (whatItIs != nullptr)
        *whatItIs = opening.whatItIs;
    return std::move (opening.stream);
}

FirmwareFileCheck checkFirmwareFile (const juce::File& file)
{
    FirmwareFileCheck result;

    // Opened through the same function the transfer uses, so a name the transfer could not open is
    // not accepted either.
    const auto stream = openFirmwareFile (file, &result.whatItIs);
    if (stream == nullptr)
    {
        result.outcome = FirmwareFileCheck::Outcome::cannotOpen;
        return result;
    }
    auto& in = *stream;

    // From here every early return reports notAnUpdateFile.
    result.outcome = FirmwareFileCheck::Outcome::notAnUpdateFile;

    Byte head[headerBytesRead] {};
    // The device byte head[3] is not compared, so a FirmwareStart for any device number passes.
    if (! readExactly (in, head, headerBytesRead) || ! startsWithLumoHeader (head)
        || head[commandOffset] != sysex::command::firmwareStart)
        return result;

    // getTotalLength gives -1 when the length is unknown, which fails the length test below as
    // well.
    const auto length = in.getTotalLength();
    Byte tail[trailerSize] {};
    if (length < trailerSize || ! in.setPosition (length - trailerSize) || ! readExactly (in, tail, trailerSize))
        return result;
    // Unlike the header, the trailer must carry the default device number.
    if (! startsWithLumoHeader (tail) || tail[3] != sysex::defaultDeviceNumber || tail[commandOffset] != sysex::command::firmwareEnd)
        return result;

    if (! allMessagesReadable (in))
        return result;

    result.outcome = FirmwareFileCheck::Outcome::accepted;
    // Version bytes are copied only when every check passed; a rejected file leaves them at 0.
    result.versionMajor = head[versionMajorOffset];
    result.versionMinor = head[versionMinorOffset];
    return result;
}

juce::String formatFirmwareVersion (Byte major, Byte minor)
{
    // Major is not padded, minor is: (1, 5) gives v1.05 and (0x10, 0x2a) gives v10.2a.
    return "v" + juce::String::toHexString ((int) major) + "." + juce::String::toHexString ((int) minor).paddedLeft ('0', 2);
}

juce::String describeVersionChange (Byte synthMajor, Byte synthMinor, Byte fileMajor, Byte fileMinor)
{
    // Since minor is below 256, major * 256 + minor orders pairs major first: v1.05 is 261 and
    // v1.10 is 272, so a v1.10 file on a synthesizer at v1.05 is an upgrade.
    const int synth = synthMajor * 256 + synthMinor;
    const int file = fileMajor * 256 + fileMinor;
    const auto from = formatFirmwareVersion (synthMajor, synthMinor);
    const auto to = formatFirmwareVersion (fileMajor, fileMinor);

    if (file == synth)
        return "You have chosen the same version (" + to + ") of FW! Proceed?";
    if (file < synth)
        return "Ready to downgrade from " + from + " to " + to;
    return "Ready to upgrade from " + from + " to " + to;
}

// Always at least two digits: 5 gives 05, 0xFA gives fa.
juce::String firmwareResultCode (Byte resultCode) { return juce::String::toHexString ((int) resultCode).paddedLeft ('0', 2); }

FirmwareResultText describeFirmwareResult (Byte code, const juce::String& lostPort)
{
    const auto codeText = "The error code returned was 0x" + firmwareResultCode (code);
    // Completed and cancelled are the only codes reported as information rather than a warning.
    if (code == firmwareResult::completed)
        return { false, "Update was completed.\nIf Lumo powered down, please power it up now." };
    if (code == firmwareResult::cancelled)
        return { false, "Update was cancelled" };
    if (code == firmwareResult::deviceGone)
        return { true, "Sorry, the update could not be completed: " + sendfailure::deviceWentAway (lostPort) + " while the update was being sent.\n"
                           + codeText + "\n\nPlease connect Lumo again and start the update once more." };
    if (code == firmwareResult::outputFailed)
        return { true, "Sorry, there was an error during the upgrade: the MIDI output stopped taking data, "
                       "so the update was not sent completely.\n"
                           + codeText + "\n\nPlease check the MIDI connection and try again." };
    // Every other code, including a rejecting acknowledgement's status 01..7F and the codes for
    // unreadable files and missing acknowledgements, gets this generic warning with the code in
    // hex.
    return { true, "Sorry, there was an error during the upgrade.\n" + codeText + "\n\nPlease check and try again." };
}
} // namespace lumo
