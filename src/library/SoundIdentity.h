#pragma once

#include "library/LibraryTypes.h"

#include <array>
#include <cstdint>

/** What makes a sound itself: every patch byte but the name. Two patches that differ only in
    their names are one sound with two names; the category (byte 200) is part of the sound. */
namespace lumo::library
{
constexpr int soundBodySize = PatchRecord::nameOffset;
using SoundBody = std::array<Byte, soundBodySize>;

/** A 64-bit hash of bytes 0..201. It finds candidates quickly; the bytes themselves decide,
    so two different sounds with the same fingerprint stay two sounds. */
std::uint64_t fingerprintOf (const Byte* patch224) noexcept;

SoundBody bodyOf (const Byte* patch224) noexcept;
NameBytes nameBytesOf (const Byte* patch224) noexcept;

/** The patch made of a sound's body and one of its names. */
PatchRecord patchFrom (const Byte* body202, const NameBytes& name) noexcept;

/** Name bytes as text: each byte the character of that code (so bytes outside ASCII survive
    as Latin-1 characters), ending at a zero byte, trailing spaces dropped. */
juce::String nameText (const Byte* name22);

/** The values the table shows and filters by, read from a sound's body. */
struct SoundTraits
{
    int category = 0;
    int voiceMode = 0;
    int wavetable1 = 0;
    int wavetable2 = 0;
};

SoundTraits traitsOf (const Byte* body202) noexcept;

/** The text with every control character (a line break, a tab) turned into a space. */
juce::String withoutLineBreaks (const juce::String& text);

/** The text a search looks through: every name, then the category, the voice mode and both
    wavetables in words, one per line. Names and search texts lose their control characters
    (withoutLineBreaks), so a search text never spans two of them. */
juce::String searchWords (const SoundTraits& traits, const juce::StringArray& names);

/** The lines at the end of searchWords that name the sound's values rather than the sound. */
constexpr int valueWordLines = 4;
} // namespace lumo::library
