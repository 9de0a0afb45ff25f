/*
 * Checks the byte layout of the init multi, the checksum test for a received multi, how a multi
 * name is stored and shown, and the multi bank file. serialise writes 128 back-to-back 138-byte
 * dumps, and parse reads them back into records with an endedEarly flag. The reading tests build
 * messages with sysex::multiDump, change single bytes, and compare the records that come back.
 */
#include "MultiTestSupport.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

TEST (InitMulti, EveryPartHasItsChannelFullRangeAndSwitchesOn)
{
    for (int part = 0; part < MultiRecord::numParts; ++part)
    {
        // Each part occupies 16 consecutive bytes, and only byte 1 differs between parts, where it
        // holds the part number. Part 3's block therefore starts at offset 48 and has 0x03 there.
        const Bytes expected { 0x00, (Byte) part, 0x7F, 0x40, 0x00, 0x00, 0x18, 0x40, 0x00, 0x7F, 1, 1, 1, 1, 1, 1 };
        const Bytes actual (InitMulti.bytes.begin() + part * 16, InitMulti.bytes.begin() + part * 16 + 16);
        EXPECT_EQ (actual, expected) << "part " << part;
    }
    // Both name keys of the init multi are zero.
    EXPECT_EQ (InitMulti.nameKey1(), 0);
    EXPECT_EQ (InitMulti.nameKey2(), 0);
}

TEST (MultiRecord, IntactOnlyWithMatchingChecksumAndSevenBitBytes)
{
    auto data = toBytes (distinctMulti (9));
    const auto good = sysex::checksum (data.data(), 128);
    EXPECT_TRUE (isIntactMulti (data.data(), good));
    // Adding one and masking keeps the wrong checksum within seven bits, so 0x7F wraps to 0x00.
    EXPECT_FALSE (isIntactMulti (data.data(), (Byte) ((good + 1) & 0x7F)));

    // A byte with the top bit set whose low seven bits keep the checksum right.
    data[10] = (Byte) (data[10] | 0x80);
    // Setting bit 7 leaves the checksum unchanged, so only the low seven bits count towards it,
    // and the intact test has to reject such a byte on its own.
    EXPECT_EQ (sysex::checksum (data.data(), 128), good);
    EXPECT_FALSE (isIntactMulti (data.data(), good));
}

TEST (MultiName, CopiesAtMostTwentyTwoBytesAndShowsPlainText)
{
    struct Case
    {
        const char* label;
        Bytes raw;
        const char* shown;
        int storedLength;
    };
    auto text = [] (const std::string& s) { return Bytes (s.begin(), s.end()); };

    const Case cases[] = {
        { "padded with spaces", text ("Sim D003              "), "Sim D003", 22 },
        { "tabs and line breaks trimmed", text ("\t Lead \r\n"), "Lead", 9 },
        { "full length, no terminator", text ("ABCDEFGHIJKLMNOPQRSTUV"), "ABCDEFGHIJKLMNOPQRSTUV", 22 },
        { "longer source cut at 22", text ("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), "ABCDEFGHIJKLMNOPQRSTUV", 22 },
        { "zero byte ends the name", Bytes { 'P', 'a', 'd', 0, 'X', 'Y' }, "Pad", 3 },
        { "control, DEL and high bytes", Bytes { 'A', 0x01, 'B', 0x7F, 'C', 0xC3, 0xA9, 'D' }, "A?B?C??D", 8 },
        { "inner tab is not text", Bytes { 'A', '\t', 'B' }, "A?B", 3 },
        { "only blanks", text ("   \t  "), "", 6 },
        { "empty", Bytes {}, "", 0 },
    };

    for (const auto& c : cases)
    {
        MultiName name;
        name.setBytes (c.raw.data(), c.raw.size());
        EXPECT_EQ (name.text(), juce::String (c.shown)) << c.label;
        EXPECT_EQ (name.length(), c.storedLength) << c.label;
        // In each case the byte at index maxLength stays zero, the 22-byte names included.
        EXPECT_EQ (name.rawBytes()[MultiName::maxLength], 0) << c.label;
    }
}

// Multi bank file -------------------------------------------------------------------------------

TEST (MultiBankFile, WritesOneMultiDumpPerSlotWithTheDeviceNumber)
{
    const auto bank = distinctBank();
    // Device number 5 goes into byte 3 of every header, and 17664 bytes is 128 messages of 138
    // bytes.
    const auto file = multibankfile::serialise (bank, 5);
    ASSERT_EQ (file.size(), 17664u);

    for (int n = 0; n < 128; ++n)
    {
        // Each message has 8 header bytes, the 128 multi bytes, a checksum over those 128 bytes,
        // and a closing F7. The last header byte is the slot number n.
        const Byte* m = file.data() + n * 138;
        EXPECT_EQ (Bytes (m, m + 8), (Bytes { 0xF0, 0x7D, 0x22, 0x05, 0x01, 0x00, 0x00, (Byte) n })) << n;
        EXPECT_EQ (Bytes (m + 8, m + 136), toBytes (bank[(size_t) n])) << n;
        EXPECT_EQ (m[136], sysex::checksum (m + 8, 128)) << n;
        EXPECT_EQ (m[137], 0xF7) << n;
    }
}

TEST (MultiBankFile, ReadsBackWhatItWrote)
{
    const auto bank = distinctBank (3);
    const auto file = multibankfile::serialise (bank, 17);
    const auto parsed = multibankfile::parse (file.data(), file.size());
    // endedEarly stays false only when a full 128 records were read.
    EXPECT_FALSE (parsed.endedEarly);
    ASSERT_EQ (parsed.records.size(), 128u);
    for (int n = 0; n < 128; ++n)
        EXPECT_EQ (parsed.records[(size_t) n], bank[(size_t) n]) << n;
}

TEST (MultiBankFile, ReadingRules)
{
    const auto a = distinctMulti (1), b = distinctMulti (2);
    const auto dumpA = sysex::multiDump (17, 0, 40, a.data());
    const auto dumpB = sysex::multiDump (3, 0, 7, b.data());
    auto badChecksum = dumpB;
    badChecksum[136] = (Byte) ((badChecksum[136] + 1) & 0x7F);
    auto highByte = dumpB;
    highByte[20] = (Byte) (highByte[20] | 0x80); // same low seven bits: the checksum still matches
    auto wrongCommand = dumpB;
    wrongCommand[4] = 0x41;
    auto wrongModel = dumpB;
    wrongModel[2] = 0x23;
    auto byte5Set = dumpB;
    byte5Set[5] = 0x01;
    auto otherAddress = dumpB; // bytes 6 and 7 are not examined
    otherAddress[6] = 0x7F;
    otherAddress[7] = 0x7F;
    auto lastNotF7 = dumpB; // the final byte is not examined either
    lastNotF7[137] = 0x00;

    struct Case
    {
        const char* label;
        Bytes data;
        std::vector<MultiRecord> records;
        bool endedEarly;
    };
    // Records are appended in message order, whatever slot number the header carries. A bad
    // checksum or a byte above 7F yields InitMulti in that position and reading goes on. A wrong
    // command, model byte or byte 5 stops reading but keeps the earlier records. Junk without an
    // F0 is skipped. Every case here reads fewer than 128 records, so each reports endedEarly.
    const Case cases[] = {
        { "empty", {}, {}, true },
        { "two messages, multi numbers ignored", concat ({ dumpA, dumpB }), { a, b }, true },
        { "junk before and between messages is skipped", concat ({ Bytes { 1, 2, 0x7D, 0xF7 }, dumpA, Bytes { 0x55 }, dumpB }), { a, b }, true },
        { "bad checksum gives the init multi", concat ({ dumpA, badChecksum, dumpA }), { a, InitMulti, a }, true },
        { "byte above 7F gives the init multi", concat ({ highByte, dumpA }), { InitMulti, a }, true },
        { "wrong command ends the reading", concat ({ dumpA, wrongCommand, dumpB }), { a }, true },
        { "foreign header ends the reading", concat ({ wrongModel, dumpA }), {}, true },
        { "byte 5 not 00 ends the reading", concat ({ dumpA, byte5Set }), { a }, true },
        { "address bytes and final byte not examined", concat ({ otherAddress, lastNotF7 }), { b, b }, true },
        { "a lone F0 at the end", concat ({ dumpA, Bytes { 0xF0 } }), { a }, true },
        { "header cut short", concat ({ dumpA, Bytes { 0xF0, 0x7D, 0x22, 0x11 } }), { a }, true },
        { "record cut short", concat ({ dumpA, Bytes (dumpB.begin(), dumpB.end() - 1) }), { a }, true },
    };

    for (const auto& c : cases)
    {
        const auto parsed = multibankfile::parse (c.data.data(), c.data.size());
        EXPECT_EQ (parsed.records, c.records) << c.label;
        EXPECT_EQ (parsed.endedEarly, c.endedEarly) << c.label;
    }
}

TEST (MultiBankFile, EveryCutOfAFileReadsOnlyItsCompleteMessages)
{
    // Each prefix is copied into a buffer of exactly its size, so a read past the end would
    // show up under a memory checker.
    const auto file = multibankfile::serialise (distinctBank(), 17);
    // Lengths run through three full messages and one byte into a fourth. length / 138 counts the
    // complete messages, so 275 reads one record and 276 reads two.
    for (std::size_t length = 0; length <= 3 * 138 + 1; ++length)
    {
        const Bytes prefix (file.begin(), file.begin() + (long) length);
        const auto parsed = multibankfile::parse (prefix.data(), prefix.size());
        EXPECT_EQ (parsed.records.size(), length / 138) << length;
        EXPECT_TRUE (parsed.endedEarly) << length;
    }
}

TEST (MultiBankFile, MoreThan128MessagesReadsOnlyTheFirst128)
{
    const auto file = multibankfile::serialise (distinctBank(), 17);
    // A 129th message is appended. Record 127 still equals distinctMulti (127), so the extra init
    // dump was not read over it.
    const auto extra = sysex::multiDump (17, 0, 0, InitMulti.data());
    const auto longer = concat ({ file, extra });
    const auto parsed = multibankfile::parse (longer.data(), longer.size());
    EXPECT_FALSE (parsed.endedEarly);
    ASSERT_EQ (parsed.records.size(), 128u);
    EXPECT_EQ (parsed.records[127], distinctMulti (127));
}
