/*
 * Checks decodeSystemInformation and decodeSerialNumber against hand-built payloads. The payload
 * helper puts each version field at its fixed offset in an otherwise zero 22-byte buffer. One
 * table checks how full payloads decode. Another cuts that buffer short to show which fields fall
 * back to "?". The serial test covers bad, missing and absent digits.
 */
#include "firmware/SystemInformation.h"

#include <gtest/gtest.h>

using namespace lumo;

namespace
{
/** A 22-byte SystemInfo payload with the software version bytes, release type, control panel
    and FPGA versions at their places. */
Bytes payload (Bytes software, Byte releaseType, Bytes controlPanel = { 0, 4, 3 }, Bytes fpga = { 0, 0x34, 0x2B })
{
    // Offsets: control panel at 11–13, software at 14–16, release type at 17, FPGA at 19–21, so 22
    // bytes is the smallest payload that holds every field.
    Bytes p (22, 0);
    std::copy (controlPanel.begin(), controlPanel.end(), p.begin() + 11);
    std::copy (software.begin(), software.end(), p.begin() + 14);
    p[17] = releaseType;
    std::copy (fpga.begin(), fpga.end(), p.begin() + 19);
    return p;
}
} // namespace

TEST (SystemInformation, DecodesVersionsAndReleaseType)
{
    struct Case
    {
        Bytes payload;
        const char* software;
        Byte major, minor;
        const char* controlPanel;
        const char* fpga;
    };

    // Each three-byte version is read as 7-bit groups, high group first. Software 00 02 05 is
    // 0x105, shown as "01.05". Control panel 00 04 03 is 0x203, shown as "02.03". FPGA 00 34 2B is
    // 0x1A2B. Software 04 00 00 is 0x10000, whose only set bit is dropped, so it shows "00.00".
    // Release types 0, 1 and 2 give Dev, Beta and Live.
    const std::vector<Case> cases {
        { payload ({ 0x00, 0x02, 0x05 }, 2), "01.05 Live", 0x01, 0x05, "02.03", "1A2B" },
        { payload ({ 0x00, 0x02, 0x05 }, 0), "01.05 Dev", 0x01, 0x05, "02.03", "1A2B" },
        { payload ({ 0x00, 0x02, 0x05 }, 1), "01.05 Beta", 0x01, 0x05, "02.03", "1A2B" },
        // Bits above 15 are dropped: 7F 7F 7F is FFFF.
        { payload ({ 0x7F, 0x7F, 0x7F }, 2, { 0x7F, 0x7F, 0x7F }, { 0x7F, 0x7F, 0x7F }), "FF.FF Live", 0xFF, 0xFF, "FF.FF", "FFFF" },
        { payload ({ 0x04, 0x00, 0x00 }, 2), "00.00 Live", 0x00, 0x00, "02.03", "1A2B" },
        // Release types the program does not know.
        { payload ({ 0x00, 0x02, 0x05 }, 3), "01.05 ?", 0x01, 0x05, "02.03", "1A2B" },
        { payload ({ 0x00, 0x02, 0x05 }, 0x7F), "01.05 ?", 0x01, 0x05, "02.03", "1A2B" },
    };

    for (auto& c : cases)
    {
        auto info = decodeSystemInformation (c.payload.data(), c.payload.size());
        SCOPED_TRACE (c.software);
        EXPECT_TRUE (info.hasSoftwareVersion);
        EXPECT_EQ (info.softwareVersion, juce::String (c.software));
        EXPECT_EQ (info.versionMajor, c.major);
        EXPECT_EQ (info.versionMinor, c.minor);
        EXPECT_EQ (info.controlPanelVersion, juce::String (c.controlPanel));
        EXPECT_EQ (info.fpgaVersion, juce::String (c.fpga));
    }
}

TEST (SystemInformation, ShortPayloadsShowUnknownFields)
{
    const auto full = payload ({ 0x00, 0x02, 0x05 }, 2);

    struct Case
    {
        std::size_t size;
        bool hasSoftware;
        const char* software;
        const char* controlPanel;
        const char* fpga;
    };

    // Each size stops just short of one field's last byte. 21 loses the FPGA. 17 loses only the
    // release type, so the version stays with "?". 16 loses the software version, so
    // hasSoftwareVersion is false. 13 loses the control panel.
    const Case cases[] {
        { 21, true, "01.05 Live", "02.03", "?" },
        { 18, true, "01.05 Live", "02.03", "?" },
        { 17, true, "01.05 ?", "02.03", "?" },
        { 16, false, "?", "02.03", "?" },
        { 13, false, "?", "?", "?" },
        { 0, false, "?", "?", "?" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.size);
        // A copy of exactly `size` bytes, so that a read past it is caught by sanitizers.
        Bytes shortPayload (full.begin(), full.begin() + (long) c.size);
        auto info = decodeSystemInformation (shortPayload.data(), shortPayload.size());
        EXPECT_EQ (info.hasSoftwareVersion, c.hasSoftware);
        EXPECT_EQ (info.softwareVersion, juce::String (c.software));
        EXPECT_EQ (info.controlPanelVersion, juce::String (c.controlPanel));
        EXPECT_EQ (info.fpgaVersion, juce::String (c.fpga));
    }

    // A null pointer with zero size decodes like the empty payload above.
    EXPECT_EQ (decodeSystemInformation (nullptr, 0).softwareVersion, "?");
}

TEST (SystemInformation, SerialNumberDigits)
{
    // One byte per digit, eleven digits.
    const Bytes digits { 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1 };
    EXPECT_EQ (decodeSerialNumber (digits.data(), digits.size()), "12345678901");

    Bytes withBadDigits = digits;
    withBadDigits[0] = 10;
    withBadDigits[10] = 0x7F;
    // Any byte outside 0–9, here 10 and 0x7F, shows as "?" in its own place, and the other digits
    // stay where they were.
    EXPECT_EQ (decodeSerialNumber (withBadDigits.data(), withBadDigits.size()), "?234567890?");

    Bytes shortSerial (digits.begin(), digits.begin() + 4);
    // Missing digits are padded with "?" up to eleven characters, and a null pointer with zero
    // size gives eleven of them.
    EXPECT_EQ (decodeSerialNumber (shortSerial.data(), shortSerial.size()), "1234???????");
    EXPECT_EQ (decodeSerialNumber (nullptr, 0), "???????????");
}
