#pragma once

#include "common/Bytes.h"

#include <array>

namespace lumo
{
/** Offsets of the 16 bytes of one part inside a multi. */
namespace multipart
{
    constexpr int output = 0; // line output choice 0..3
    constexpr int midiChannel = 1; // 0..15 = channel 1..16, 16 and above = off
    constexpr int level = 2;
    constexpr int pan = 3; // centred on 64
    constexpr int patchBank = 4;
    constexpr int patchNumber = 5;
    constexpr int transpose = 6; // centred on 24
    constexpr int centredValue = 7; // centred on 64
    constexpr int lowKey = 8;
    constexpr int highKey = 9;
    constexpr int firstSwitch = 10; // bytes 10..15 are on/off switches
    constexpr int numSwitches = 6;

    /** What the user calls byte 0..15 of a part: the caption of its control ("Transpose");
        empty outside 0..15. */
    const char* nameOf (int byte) noexcept;
} // namespace multipart

/** One multi: eight parts of 16 bytes, part 1 (index 0) first. Every byte is a 7-bit SysEx
    data value and goes out exactly as stored. Bytes 4 and 5 of part 1 (the patch its first part
    plays) are the key under which the synthesizer names the multi. */
struct MultiRecord
{
    static constexpr int numParts = 8;
    static constexpr int partSize = 16;
    static constexpr int size = numParts * partSize;

    std::array<Byte, size> bytes {};

    Byte* data() noexcept { return bytes.data(); }
    const Byte* data() const noexcept { return bytes.data(); }

    static constexpr bool isValidAddress (int part, int byte) noexcept
    {
        return part >= 0 && part < numParts && byte >= 0 && byte < partSize;
    }

    /** part 0..7, byte 0..15 (see isValidAddress). */
    constexpr Byte get (int part, int byte) const noexcept { return bytes[(std::size_t) (part * partSize + byte)]; }
    constexpr void set (int part, int byte, Byte value) noexcept { bytes[(std::size_t) (part * partSize + byte)] = value; }

    /** The two bytes a name request for this multi carries. */
    constexpr Byte nameKey1() const noexcept { return bytes[multipart::patchBank]; }
    constexpr Byte nameKey2() const noexcept { return bytes[multipart::patchNumber]; }
    constexpr bool hasNameKey (Byte key1, Byte key2) const noexcept { return nameKey1() == key1 && nameKey2() == key2; }

    /** Copies 128 bytes. */
    void assign (const Byte* source128) noexcept;

    bool operator== (const MultiRecord& other) const noexcept { return bytes == other.bytes; }
    bool operator!= (const MultiRecord& other) const noexcept { return bytes != other.bytes; }
};

constexpr MultiRecord makeInitMulti() noexcept
{
    MultiRecord m {};
    for (int part = 0; part < MultiRecord::numParts; ++part)
    {
        m.set (part, multipart::output, 0x00);
        m.set (part, multipart::midiChannel, static_cast<Byte> (part));
        m.set (part, multipart::level, 0x7F);
        m.set (part, multipart::pan, 0x40);
        m.set (part, multipart::patchBank, 0x00);
        m.set (part, multipart::patchNumber, 0x00);
        m.set (part, multipart::transpose, 0x18);
        m.set (part, multipart::centredValue, 0x40);
        m.set (part, multipart::lowKey, 0x00);
        m.set (part, multipart::highKey, 0x7F);
        for (int s = 0; s < multipart::numSwitches; ++s)
            m.set (part, multipart::firstSwitch + s, 0x01);
    }
    return m;
}

/** The multi used at start, for cleared slots and in place of data that arrived damaged. */
inline constexpr MultiRecord InitMulti = makeInitMulti();

/** Whether a received or loaded multi can be taken as it is: its checksum matches and every
    byte is a 7-bit data value (a byte with the top bit set would end a SysEx frame early when
    the multi is sent back to the synthesizer). */
bool isIntactMulti (const Byte* data128, Byte checksum) noexcept;
} // namespace lumo
