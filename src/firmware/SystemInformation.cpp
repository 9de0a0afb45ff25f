/*
 * Turns the synthesizer's SystemInfo and SerialNumber replies into the text the firmware page
 * shows. Each number is read from a fixed offset as three 7-bit bytes through decodeValue16. Every
 * read checks the payload size first, so a short or null payload shows "?" for the fields it
 * lacks.
 */
#include "firmware/SystemInformation.h"

namespace lumo
{
namespace
{
    constexpr std::size_t controlPanelAt = 11;
    constexpr std::size_t softwareAt = 14;
    constexpr std::size_t releaseTypeAt = 17;
    constexpr std::size_t fpgaAt = 19;
    constexpr std::size_t serialDigits = 11;

    constexpr const char* hexDigits = "0123456789ABCDEF";
    constexpr const char* releaseTypes[] = { "Dev", "Beta", "Live" };

    /** The 16-bit value at payload[at..at+2], or -1 when those bytes are not all there. */
    int valueAt (const Byte* payload, std::size_t size, std::size_t at) noexcept
    {
        // Needs bytes at, at+1 and at+2, so the software version at 14 needs a size of at least
        // 17.
        if (payload == nullptr || size < at + 3)
            return -1;
        return decodeValue16 (payload[at], payload[at + 1], payload[at + 2]);
    }

    juce::String fourHexDigits (int value)
    {
        juce::String text;
        // Shifts of 12, 8, 4 and 0 take the nibbles from high to low, so the text is always four
        // digits with leading zeros: 261 gives "0105".
        for (int shift = 12; shift >= 0; shift -= 4)
            text << juce::String::charToString ((juce::juce_wchar) hexDigits[(value >> shift) & 0xF]);
        return text;
    }

    /** "01.05" from 0x0105; "?" for a missing value. */
    juce::String dottedVersion (int value)
    {
        if (value < 0)
            return unknownField;
        auto digits = fourHexDigits (value);
        return digits.substring (0, 2) + "." + digits.substring (2);
    }

    juce::String releaseType (const Byte* payload, std::size_t size)
    {
        // The release type is checked on its own, so a 17-byte payload shows a software version
        // with a "?" release type.
        if (payload == nullptr || size <= releaseTypeAt)
            return unknownField;
        const auto type = payload[releaseTypeAt];
        // Only the bytes 0, 1 and 2 name a type; any other byte shows as "?".
        return type < std::size (releaseTypes) ? juce::String (releaseTypes[type]) : juce::String (unknownField);
    }
} // namespace

int decodeValue16 (Byte b0, Byte b1, Byte b2) noexcept
{
    // Example: the bytes 0, 2 and 5 give 2*128+5 = 261 = 0x0105, shown as "01.05". A first byte of
    // 4 gives 65536, which the modulo turns into 0.
    return (b0 * 16384 + b1 * 128 + b2) % 65536;
}

SystemInformation decodeSystemInformation (const Byte* payload, std::size_t size)
{
    SystemInformation info;

    const auto software = valueAt (payload, size, softwareAt);
    info.hasSoftwareVersion = software >= 0;
    if (info.hasSoftwareVersion)
    {
        info.versionMajor = static_cast<Byte> (software >> 8);
        info.versionMinor = static_cast<Byte> (software & 0xFF);
        info.softwareVersion = dottedVersion (software) + " " + releaseType (payload, size);
    }
    else
    {
        info.softwareVersion = unknownField;
    }

    info.controlPanelVersion = dottedVersion (valueAt (payload, size, controlPanelAt));

    const auto fpga = valueAt (payload, size, fpgaAt);
    info.fpgaVersion = fpga < 0 ? juce::String (unknownField) : fourHexDigits (fpga);
    return info;
}

juce::String decodeSerialNumber (const Byte* payload, std::size_t size)
{
    juce::String text;
    // Always gives exactly eleven characters, one for each digit position, whatever the payload
    // size.
    for (std::size_t i = 0; i < serialDigits; ++i)
    {
        if (payload != nullptr && i < size && payload[i] <= 9)
            text << (int) payload[i];
        else
            text << unknownField;
    }
    return text;
}
} // namespace lumo
