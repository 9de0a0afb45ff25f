/*
 * Builds and reads the synthesizer's SysEx frames. Every builder starts from the 8-byte `header`
 * and then appends one of three tails: data, checksum and F7 (`checksummedFrame`, used by dumps
 * and replies); a single value and F7 (parameter changes and the firmware acknowledgement); or F7
 * alone (requests). The reading helpers only check the outline of a frame, meaning its leading
 * bytes, its end bytes, 7-bit content and a minimum size per command, and leave the payload to
 * their callers.
 */
#include "midi/SysexFrame.h"

namespace lumo::sysex
{
Byte checksum (const Byte* data, std::size_t count) noexcept
{
    // Adds all bytes, then keeps the low 7 bits. For example, 0x7F + 0x02 = 0x81 gives 0x01. An
    // empty range gives 0.
    unsigned sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += data[i];
    return static_cast<Byte> (sum & 0x7F);
}

Bytes header (Byte device, Byte commandByte, Byte address1, Byte address2)
{
    return { startByte, manufacturerId, modelId, device, commandByte, 0x00, address1, address2 };
}

Bytes checksummedFrame (Byte device, Byte commandByte, Byte address1, Byte address2, const Byte* data, std::size_t count)
{
    auto frame = header (device, commandByte, address1, address2);
    // Room for the checksum and the F7. The frame holds 8 + count + 2 bytes: 234 for a patch, 138
    // for a multi and 32 for a multi name, which match the `...Size` constants.
    frame.reserve (frame.size() + count + 2);
    frame.insert (frame.end(), data, data + count);
    frame.push_back (checksum (data, count));
    frame.push_back (endByte);
    return frame;
}

Bytes patchDump (Byte device, Byte bank, Byte program, const Byte* patch224)
{
    return checksummedFrame (device, command::patchDump, bank, program, patch224, patchSize);
}

Bytes multiDump (Byte device, Byte bank, Byte number, const Byte* multi128)
{
    return checksummedFrame (device, command::multiDump, bank, number, multi128, multiSize);
}

Bytes parameterChange (Byte device, Byte part, int index, Byte value)
{
    // Packs part and index into the two address bytes: address1 = part * 16 + bit 7 of the index,
    // and address2 = the low 7 bits. For part 3 and index 200, that gives address1 = 49 and
    // address2 = 72, and `parameterIndex`/`parameterPart` read them back as 200 and 3. Parts above
    // 7 and index bits above 8 are masked away.
    auto frame = header (device,
                         command::parameterChange,
                         static_cast<Byte> ((part & 0x07) * 16 + ((index >> 7) & 0x01)),
                         static_cast<Byte> (index & 0x7F));
    // The value goes in unchecked, with no checksum, so the frame is 10 bytes, matching
    // `parameterChangeSize`.
    frame.push_back (value);
    frame.push_back (endByte);
    return frame;
}

Bytes multiParameterChange (Byte device, Byte part, Byte index, Byte value)
{
    auto frame = header (device, command::multiParameterChange, part, index);
    frame.push_back (value);
    frame.push_back (endByte);
    return frame;
}

Bytes globalParameterChange (Byte device, bool on)
{
    auto frame = header (device, command::globalParameterChange, 0x00, parameterSyncGlobal);
    frame.push_back (on ? 0x01 : 0x00);
    frame.push_back (endByte);
    return frame;
}

Bytes request (Byte device, Byte commandByte, Byte address1, Byte address2)
{
    auto frame = header (device, commandByte, address1, address2);
    // 8 header bytes and F7 make the 9 bytes of `requestSize`.
    frame.push_back (endByte);
    return frame;
}

Bytes patchRequest (Byte device, Byte bank, Byte program) { return request (device, command::patchRequest, bank, program); }
Bytes multiRequest (Byte device, Byte number) { return request (device, command::multiRequest, 0x00, number); }
Bytes multiNameRequest (Byte device, Byte key1, Byte key2) { return request (device, command::multiNameRequest, key1, key2); }
Bytes systemInfoRequest (Byte device) { return request (device, command::systemInfoRequest, 0x00, 0x00); }
Bytes serialNumberRequest (Byte device) { return request (device, command::serialNumberRequest, 0x00, 0x00); }

Bytes patchReply (Byte device, Byte bank, Byte program, const Byte* patch224)
{
    return checksummedFrame (device, command::patchReply, bank, program, patch224, patchSize);
}

Bytes multiReply (Byte device, Byte number, const Byte* multi128)
{
    // A reply always carries bank byte 00, whatever bank the request named.
    return checksummedFrame (device, command::multiReply, 0x00, number, multi128, multiSize);
}

Bytes multiNameReply (Byte device, Byte key1, Byte key2, const Byte* name22)
{
    return checksummedFrame (device, command::multiNameReply, key1, key2, name22, multiNameSize);
}

Bytes firmwareAck (Byte device, Byte status)
{
    auto frame = header (device, command::firmwareAck, 0x00, 0x00);
    // 8 + 1 + 1 gives the 10 bytes that `minimumIncomingSize` expects for this command.
    frame.push_back (status);
    frame.push_back (endByte);
    return frame;
}

bool hasLumoHeader (const Byte* frame, std::size_t size) noexcept
{
    // Only the first three bytes are compared. A size of at least 5 guarantees that the command
    // byte at index 4 can be read.
    return size >= 5 && frame[0] == startByte && frame[1] == manufacturerId && frame[2] == modelId;
}

std::size_t minimumIncomingSize (Byte commandByte) noexcept
{
    switch (commandByte)
    {
        case command::parameterChange: return parameterChangeSize;
        case command::patchReply: return patchDumpSize;
        case command::multiReply: return multiDumpSize;
        case command::multiNameReply: return multiNameReplySize;
        case command::systemInfo: return 31;
        case command::firmwareAck: return 10;
        case command::serialNumber: return 20;
        default: return 0;
    }
}

bool isWellFormedSysex (const Byte* frame, std::size_t size) noexcept
{
    // A bare F0 F7 passes. The header itself is not checked here.
    if (size < 2 || frame[0] != startByte || frame[size - 1] != endByte)
        return false;
    // Only interior bytes are checked, because the first and last bytes are the 8-bit status
    // bytes.
    for (std::size_t i = 1; i + 1 < size; ++i)
        if (frame[i] > 0x7F)
            return false;
    return true;
}
} // namespace lumo::sysex
