/*
 * Checks the byte layout of the SysEx frames that the sysex helpers build: the checksum, patch and
 * multi dumps, parameter changes, requests, and the smallest size accepted for each incoming
 * command. Every expected frame starts F0 7D 22, then the device number, with the command byte at
 * index 4, and every frame ends in F7.
 */
#include "midi/SysexFrame.h"

#include <gtest/gtest.h>

using namespace lumo;

namespace
{
Bytes filled (size_t n, Byte value) { return Bytes (n, value); }
} // namespace

TEST (SysexChecksum, SumsModulo128)
{
    EXPECT_EQ (sysex::checksum (filled (224, 0).data(), 224), 0x00);
    // 224 × 0x7F = 28448, and 28448 mod 128 = 32, hence 0x20. On the next line, 128 × 0x7F is an
    // exact multiple of 128, hence 0.
    EXPECT_EQ (sysex::checksum (filled (224, 0x7F).data(), 224), 0x20);
    EXPECT_EQ (sysex::checksum (filled (128, 0x7F).data(), 128), 0x00);
    // A null pointer with length zero sums nothing and gives 0.
    EXPECT_EQ (sysex::checksum (nullptr, 0), 0x00);
}

TEST (SysexFrames, PatchDumpLayout)
{
    auto patch = filled (224, 0x7F);
    auto frame = sysex::patchDump (17, 0x7F, 3, patch.data());
    // 234 = 8 header bytes + 224 patch bytes + checksum + F7. The checksum at index 232 is the
    // 0x20 worked out above.
    ASSERT_EQ (frame.size(), 234u);
    EXPECT_EQ (Bytes (frame.begin(), frame.begin() + 8), (Bytes { 0xF0, 0x7D, 0x22, 0x11, 0x00, 0x00, 0x7F, 0x03 }));
    EXPECT_EQ (frame[232], 0x20);
    EXPECT_EQ (frame[233], 0xF7);
    EXPECT_TRUE (sysex::isWellFormedSysex (frame.data(), frame.size()));
}

TEST (SysexFrames, MultiDumpLayout)
{
    auto multi = filled (128, 0x7F);
    auto frame = sysex::multiDump (0, 0x7F, 0, multi.data());
    ASSERT_EQ (frame.size(), 138u);
    EXPECT_EQ (Bytes (frame.begin(), frame.begin() + 8), (Bytes { 0xF0, 0x7D, 0x22, 0x00, 0x01, 0x00, 0x7F, 0x00 }));
    // The checksum of 128 bytes of 0x7F is 0, and 138 = 8 + 128 + 1 + 1.
    EXPECT_EQ (frame[136], 0x00);
    EXPECT_EQ (frame[137], 0xF7);
}

TEST (SysexFrames, ParameterChangeAddresses)
{
    struct Case
    {
        Byte part;
        int index;
        Byte expected6, expected7;
    };
    // The cases show the split: byte 6 is part << 4 plus bit 7 of the index, and byte 7 is the
    // index's low seven bits. So part 7, index 255 gives 0x70 | 1 = 0x71 and 0x7F.
    for (auto c : { Case { 0, 200, 0x01, 0x48 }, Case { 3, 5, 0x30, 0x05 }, Case { 7, 255, 0x71, 0x7F }, Case { 0, 0, 0x00, 0x00 } })
    {
        auto frame = sysex::parameterChange (17, c.part, c.index, 0x40);
        EXPECT_EQ (frame, (Bytes { 0xF0, 0x7D, 0x22, 0x11, 0x10, 0x00, c.expected6, c.expected7, 0x40, 0xF7 })) << c.index;
        EXPECT_EQ (sysex::parameterIndex (frame[6], frame[7]), c.index);
        EXPECT_EQ (sysex::parameterPart (frame[6]), c.part);
    }
}

TEST (SysexFrames, RequestsAndSmallMessages)
{
    EXPECT_EQ (sysex::patchRequest (17, 0x7F, 0x7F), (Bytes { 0xF0, 0x7D, 0x22, 0x11, 0x20, 0x00, 0x7F, 0x7F, 0xF7 }));
    EXPECT_EQ (sysex::multiRequest (31, 9), (Bytes { 0xF0, 0x7D, 0x22, 0x1F, 0x21, 0x00, 0x00, 0x09, 0xF7 }));
    EXPECT_EQ (sysex::multiNameRequest (0, 2, 3), (Bytes { 0xF0, 0x7D, 0x22, 0x00, 0x22, 0x00, 0x02, 0x03, 0xF7 }));
    EXPECT_EQ (sysex::systemInfoRequest (17), (Bytes { 0xF0, 0x7D, 0x22, 0x11, 0x34, 0x00, 0x00, 0x00, 0xF7 }));
    EXPECT_EQ (sysex::serialNumberRequest (17), (Bytes { 0xF0, 0x7D, 0x22, 0x11, 0x38, 0x00, 0x00, 0x00, 0xF7 }));
    EXPECT_EQ (sysex::globalParameterChange (17, true), (Bytes { 0xF0, 0x7D, 0x22, 0x11, 0x12, 0x00, 0x00, 0x16, 0x01, 0xF7 }));
    EXPECT_EQ (sysex::globalParameterChange (17, false)[8], 0x00);
    EXPECT_EQ (sysex::multiParameterChange (17, 7, 15, 0x7F), (Bytes { 0xF0, 0x7D, 0x22, 0x11, 0x11, 0x00, 0x07, 0x0F, 0x7F, 0xF7 }));
}

TEST (SysexFrames, MinimumIncomingSizes)
{
    EXPECT_EQ (sysex::minimumIncomingSize (0x10), 10u);
    // Dump commands need their whole frame: 234 for a patch dump and 138 for a multi dump, the
    // same lengths as the frames built above. 0x20, the patch request's command byte, gives 0.
    EXPECT_EQ (sysex::minimumIncomingSize (0x40), 234u);
    EXPECT_EQ (sysex::minimumIncomingSize (0x41), 138u);
    EXPECT_EQ (sysex::minimumIncomingSize (0x42), 32u);
    EXPECT_EQ (sysex::minimumIncomingSize (0x54), 31u);
    EXPECT_EQ (sysex::minimumIncomingSize (0x55), 10u);
    EXPECT_EQ (sysex::minimumIncomingSize (0x58), 20u);
    EXPECT_EQ (sysex::minimumIncomingSize (0x20), 0u);
}
