#pragma once

#include "common/Bytes.h"

#include <array>
#include <optional>

/** The synthesizer's SysEx frame: small pure functions between frames and data.
    Every part of the program that lays out or reads a frame (message builders, dispatcher,
    stores, files, the simulated synthesizer, tests) goes through these definitions.

    Frame: F0 7D 22 device command 00 address1 address2 payload... [checksum] F7 */
namespace lumo::sysex
{
constexpr Byte startByte = 0xF0;
constexpr Byte endByte = 0xF7;
constexpr Byte manufacturerId = 0x7D;
constexpr Byte modelId = 0x22;
constexpr Byte editBufferBank = 0x7F;
constexpr Byte editMultiBank = 0x7F;
constexpr Byte bankFileBank = 0x7E;
constexpr int defaultDeviceNumber = 17;
constexpr int payloadOffset = 8;

constexpr int patchSize = 224;
constexpr int multiSize = 128;
constexpr int multiNameSize = 22;

constexpr int patchDumpSize = 234;
constexpr int multiDumpSize = 138;
constexpr int multiNameReplySize = 32;
constexpr int parameterChangeSize = 10;
constexpr int requestSize = 9;

namespace command
{
    constexpr Byte patchDump = 0x00;
    constexpr Byte multiDump = 0x01;
    constexpr Byte parameterChange = 0x10;
    constexpr Byte multiParameterChange = 0x11;
    constexpr Byte globalParameterChange = 0x12;
    constexpr Byte firmwareStart = 0x15;
    constexpr Byte firmwareEnd = 0x16;
    constexpr Byte patchRequest = 0x20;
    constexpr Byte multiRequest = 0x21;
    constexpr Byte multiNameRequest = 0x22;
    constexpr Byte systemInfoRequest = 0x34;
    constexpr Byte serialNumberRequest = 0x38;
    constexpr Byte patchReply = 0x40;
    constexpr Byte multiReply = 0x41;
    constexpr Byte multiNameReply = 0x42;
    constexpr Byte systemInfo = 0x54;
    constexpr Byte firmwareAck = 0x55;
    constexpr Byte serialNumber = 0x58;
} // namespace command

/** Global parameter that the parameter-sync switch sets. */
constexpr Byte parameterSyncGlobal = 0x16;

/** Sum of the bytes modulo 128. */
Byte checksum (const Byte* data, std::size_t count) noexcept;

/** The 8 header bytes F0 7D 22 device command 00 a1 a2. */
Bytes header (Byte device, Byte commandByte, Byte address1, Byte address2);

/** Header, data, checksum of the data, F7. */
Bytes checksummedFrame (Byte device, Byte commandByte, Byte address1, Byte address2, const Byte* data, std::size_t count);

// Outgoing frames ------------------------------------------------------------------------

/** PatchDump: bank (7F = edit buffer), program (with bank 7F: the part), 224 parameter bytes. */
Bytes patchDump (Byte device, Byte bank, Byte program, const Byte* patch224);

/** MultiDump: bank byte 00 for a stored multi, 7F for the edit multi (number then 00). */
Bytes multiDump (Byte device, Byte bank, Byte number, const Byte* multi128);

/** ParameterChange for parameter index 0..255 of the given part 0..7. */
Bytes parameterChange (Byte device, Byte part, int index, Byte value);

Bytes multiParameterChange (Byte device, Byte part, Byte index, Byte value);
Bytes globalParameterChange (Byte device, bool on);

/** A 9-byte request: F0 7D 22 device command 00 a1 a2 F7. */
Bytes request (Byte device, Byte commandByte, Byte address1, Byte address2);
Bytes patchRequest (Byte device, Byte bank, Byte program);
Bytes multiRequest (Byte device, Byte number);
Bytes multiNameRequest (Byte device, Byte key1, Byte key2);
Bytes systemInfoRequest (Byte device);
Bytes serialNumberRequest (Byte device);

// Frames the synthesizer sends (used by the simulated synthesizer and tests) ---------------

Bytes patchReply (Byte device, Byte bank, Byte program, const Byte* patch224);
Bytes multiReply (Byte device, Byte number, const Byte* multi128);
Bytes multiNameReply (Byte device, Byte key1, Byte key2, const Byte* name22);
Bytes firmwareAck (Byte device, Byte status);

// Reading ---------------------------------------------------------------------------------

/** True when the frame starts F0 7D 22 and is long enough to hold a command byte. */
bool hasLumoHeader (const Byte* frame, std::size_t size) noexcept;

/** Smallest size (F7 included) of an incoming frame with this command, or 0 for commands the
    program does not take in. */
std::size_t minimumIncomingSize (Byte commandByte) noexcept;

/** Parameter index carried by a ParameterChange's address bytes. */
constexpr int parameterIndex (Byte address1, Byte address2) noexcept { return (address1 % 2) * 128 + address2; }

/** Part carried by a ParameterChange's first address byte. */
constexpr int parameterPart (Byte address1) noexcept { return address1 / 16; }

/** True when every byte between the leading F0 and the trailing F7 is 7-bit. */
bool isWellFormedSysex (const Byte* frame, std::size_t size) noexcept;
} // namespace lumo::sysex
