/*
 * Takes a patch apart and puts it back together. The body is every byte before the name, the name
 * bytes are copied on their own, and the fingerprint hashes the body alone. traitsOf reads the
 * category, the voice mode and two wavetable choices from the body. searchWords turns names and
 * traits into the line-per-entry text that a search scans.
 */
#include "library/SoundIdentity.h"

#include "catalogue/NameTables.h"
#include "catalogue/VoiceMode.h"

#include <algorithm>

namespace lumo::library
{
namespace
{
    constexpr int wavetable1Index = 28;
    constexpr int wavetable2Index = 44;
} // namespace

std::uint64_t fingerprintOf (const Byte* patch) noexcept
{
    // FNV-1a: byte by byte, so the value never depends on alignment or byte order.
    std::uint64_t hash = 14695981039346656037ull;
    // Only the body is hashed, so two patches that differ only in their names get the same
    // fingerprint.
    for (int i = 0; i < soundBodySize; ++i)
    {
        hash ^= patch[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

SoundBody bodyOf (const Byte* patch) noexcept
{
    SoundBody body;
    std::copy (patch, patch + soundBodySize, body.begin());
    return body;
}

NameBytes nameBytesOf (const Byte* patch) noexcept
{
    NameBytes name;
    std::copy (patch + PatchRecord::nameOffset, patch + PatchRecord::nameOffset + PatchRecord::nameLength, name.begin());
    return name;
}

PatchRecord patchFrom (const Byte* body, const NameBytes& name) noexcept
{
    PatchRecord record;
    std::copy (body, body + soundBodySize, record.bytes.begin());
    std::copy (name.begin(), name.end(), record.bytes.begin() + PatchRecord::nameOffset);
    return record;
}

juce::String nameText (const Byte* name) { return nameFromBytes (name, PatchRecord::nameLength).trimEnd(); }

SoundTraits traitsOf (const Byte* body) noexcept
{
    SoundTraits traits;
    traits.category = body[PatchRecord::categoryIndex];
    // The voice mode comes from voiceModeIndexOf rather than from a single byte.
    traits.voiceMode = voiceModeIndexOf (body);
    traits.wavetable1 = body[wavetable1Index];
    traits.wavetable2 = body[wavetable2Index];
    return traits;
}

juce::String withoutLineBreaks (const juce::String& text)
{
    // Into a stream: a juce::String grown a character at a time copies itself each time, and
    // a search text typed or given on the command line may be long.
    juce::MemoryOutputStream out ((size_t) text.getNumBytesAsUTF8() + 1);
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // Only codes below 32 are replaced, so "a\tb" becomes "a b" while characters from 127
        // upward pass unchanged.
        out.appendUTF8Char (c < 32 ? (juce::juce_wchar) ' ' : c);
    }
    return out.toUTF8();
}

juce::String searchWords (const SoundTraits& traits, const juce::StringArray& names)
{
    juce::StringArray words;
    for (const auto& name : names)
        words.add (withoutLineBreaks (name));
    // The four value lines follow the names, matching valueWordLines.
    words.add (CategoryNames()[traits.category]);
    words.add (voiceModes()[(size_t) traits.voiceMode].text);
    words.add (WavetableNames()[traits.wavetable1]);
    words.add (WavetableNames()[traits.wavetable2]);
    // Names have no line breaks left, so each name fills exactly one line.
    return words.joinIntoString ("\n");
}
} // namespace lumo::library
