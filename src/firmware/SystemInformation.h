#pragma once

#include "common/Bytes.h"

#include <juce_core/juce_core.h>

namespace lumo
{
/** What a SystemInfo reply says, as the page shows it. The reply is outside input: fields whose
    bytes are missing, and release types the program does not know, show as "?". */
struct SystemInformation
{
    /** Four upper-case hex digits, a point after the second, a space and the release type,
        e.g. "01.05 Live". */
    juce::String softwareVersion;
    /** e.g. "02.03". */
    juce::String controlPanelVersion;
    /** Four upper-case hex digits, e.g. "1A2B". */
    juce::String fpgaVersion;

    /** False when the reply was too short to carry the software version. */
    bool hasSoftwareVersion = false;
    /** High and low byte of the software version, kept for comparing with an update file. */
    Byte versionMajor = 0;
    Byte versionMinor = 0;
};

/** Shown for a field the synthesizer did not (or could not sensibly) report. */
constexpr const char* unknownField = "?";

/** Three 7-bit bytes, most significant first, as one 16-bit value; bits above 15 are dropped. */
int decodeValue16 (Byte b0, Byte b1, Byte b2) noexcept;

/** Decodes a SystemInfo payload (frame bytes from 8 on) of `size` bytes; never reads beyond it. */
SystemInformation decodeSystemInformation (const Byte* payload, std::size_t size);

/** The eleven serial-number digits of a SerialNumber payload; a missing digit or a byte above
    9 shows as "?". */
juce::String decodeSerialNumber (const Byte* payload, std::size_t size);
} // namespace lumo
