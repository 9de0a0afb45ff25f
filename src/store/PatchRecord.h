#pragma once

#include "common/Bytes.h"

#include <juce_core/juce_core.h>

#include <array>

namespace lumo
{
/** One patch slot: 224 parameter bytes (byte i is parameter i) and 32 spare bytes that are
    never sent, saved or compared. The name stands in bytes 202..223, the category in 200. */
struct PatchRecord
{
    static constexpr int numParameters = 224;
    static constexpr int slotSize = 256;
    static constexpr int nameOffset = 202;
    static constexpr int nameLength = 22;
    static constexpr int categoryIndex = 200;

    std::array<Byte, slotSize> bytes {};

    Byte* parameters() noexcept { return bytes.data(); }
    const Byte* parameters() const noexcept { return bytes.data(); }

    /** Writes bytes 0..223 from a 224-byte source; the spare bytes stay as they were. */
    void setParameters (const Byte* source224) noexcept;

    /** A record holding the 224 bytes, spare bytes zero. */
    static PatchRecord fromParameters (const Byte* source224) noexcept;

    /** Sum of the 224 parameter bytes modulo 128. */
    Byte checksum() const noexcept;

    /** The 22 name bytes as text, trailing spaces included; a zero byte ends it early. */
    juce::String name() const;

    /** Stores the first 22 characters of the text, padded with spaces. A character outside
        printable ASCII (32..126) is stored as '?': every byte of a patch travels inside SysEx
        frames, where a byte above 127 would break the frame. */
    void setName (const juce::String& text);

    /** Same patch: bytes 0..223 equal. */
    bool samePatchAs (const PatchRecord& other) const noexcept;
};

/** True when the 224 bytes are a patch that can travel in a SysEx frame: every byte 0..127. */
bool isSevenBitPatch (const Byte* patch224) noexcept;

/** The checksum a received or loaded patch must carry: sum of the 224 bytes modulo 128. */
Byte patchChecksum (const Byte* patch224) noexcept;

/** The init patch; the same 224 bytes are the parameter catalogue's defaults (one table, read
    by both). */
const std::array<Byte, PatchRecord::numParameters>& defaultPatchBytes() noexcept;

/** A record holding the init patch, spare bytes zero. */
PatchRecord makeDefaultPatch() noexcept;

/** Name bytes as text: stops at a zero byte, exactly `length` characters otherwise. */
juce::String nameFromBytes (const Byte* bytes, int length);
} // namespace lumo
