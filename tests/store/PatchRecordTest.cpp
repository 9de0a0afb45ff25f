/*
 * Checks the patch record type: the built-in default patch, its checksum, the fixed-length name
 * field and the spare bytes after the 224 parameters. Each test builds records directly, or from
 * defaultPatchBytes and makeDefaultPatch. It then reads them back through name, checksum,
 * parameters and the raw bytes array.
 */
#include "midi/SysexFrame.h"
#include "store/PatchRecord.h"

#include <gtest/gtest.h>

using namespace lumo;

TEST (PatchRecord, DefaultPatchIsTheInitPatch)
{
    const auto& init = defaultPatchBytes();
    EXPECT_EQ (sysex::checksum (init.data(), init.size()), 0x7A);

    auto record = makeDefaultPatch();
    EXPECT_EQ (record.checksum(), 0x7A);
    EXPECT_EQ (record.name(), "Default Patch Name    ");
    EXPECT_EQ (record.bytes[PatchRecord::categoryIndex], 0);
    // Every byte from index 224 to the end of bytes must be zero in the default patch; the
    // parameter area is the first 224 bytes.
    EXPECT_TRUE (std::all_of (record.bytes.begin() + 224, record.bytes.end(), [] (Byte b) { return b == 0; }));
    EXPECT_TRUE (isSevenBitPatch (record.parameters()));

    // Spot checks against the table, one per region.
    EXPECT_EQ (init[0], 0x2E);
    EXPECT_EQ (init[8], 0x7F);
    EXPECT_EQ (init[72], 0x60);
    EXPECT_EQ (init[151], 0x08);
    EXPECT_EQ (init[166], 0x0A);
    EXPECT_EQ (init[188], 0x7F);
    EXPECT_EQ (init[199], 0x20);
}

TEST (PatchRecord, Checksums)
{
    PatchRecord zeros;
    EXPECT_EQ (zeros.checksum(), 0);

    PatchRecord sevens;
    sevens.bytes.fill (0x7F);
    // With every parameter byte at 0x7F, the expected 32 matches a seven-bit sum: 224 × 127 =
    // 28448, and 28448 mod 128 = 32.
    EXPECT_EQ (sevens.checksum(), 32);

    // Spare bytes play no part.
    auto a = makeDefaultPatch();
    auto b = a;
    // Index 230 lies among the spare bytes, so neither the checksum nor samePatchAs changes. Index
    // 223, changed below, is the last parameter byte and does make a difference.
    b.bytes[230] = 0x55;
    EXPECT_EQ (a.checksum(), b.checksum());
    EXPECT_TRUE (a.samePatchAs (b));
    b.bytes[223] = 'X';
    EXPECT_FALSE (a.samePatchAs (b));
}

TEST (PatchRecord, NameToAndFromText)
{
    struct Case
    {
        const char* entered;
        const char* stored;
    };
    for (auto c : { Case { "Bass", "Bass                  " },
                    Case { "A name of thirty characters!!!", "A name of thirty chara" },
                    Case { "", "                      " },
                    Case { "Exactly twenty-two chr", "Exactly twenty-two chr" } })
    {
        PatchRecord record;
        record.setName (c.entered);
        EXPECT_EQ (record.name(), c.stored) << c.entered;
        // Every case, whether short, empty or too long, comes back padded with spaces or cut to
        // exactly 22 characters.
        EXPECT_EQ (record.name().length(), 22);
    }

    // A zero byte ends the text early.
    auto record = makeDefaultPatch();
    record.bytes[PatchRecord::nameOffset + 7] = 0;
    EXPECT_EQ (record.name(), "Default");

    // Names are stored exactly, case included.
    record.setName ("bAsS");
    EXPECT_EQ (record.bytes[PatchRecord::nameOffset], 'b');
    EXPECT_EQ (record.bytes[PatchRecord::nameOffset + 1], 'A');
}

TEST (PatchRecord, NameNeverPutsAByteAbove7FIntoThePatch)
{
    PatchRecord record;
    record.setName (juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9\tX")));
    // Both characters outside plain seven-bit text, the accented letter and the tab, come back as
    // one '?' each.
    EXPECT_EQ (record.name(), "Caf??X                ");
    EXPECT_TRUE (isSevenBitPatch (record.parameters()));
}

TEST (PatchRecord, FromParametersClearsTheSpareBytes)
{
    Bytes source (224, 0x11);
    auto record = PatchRecord::fromParameters (source.data());
    EXPECT_TRUE (std::all_of (record.bytes.begin(), record.bytes.begin() + 224, [] (Byte b) { return b == 0x11; }));
    EXPECT_TRUE (std::all_of (record.bytes.begin() + 224, record.bytes.end(), [] (Byte b) { return b == 0; }));

    source[50] = 0x80;
    EXPECT_FALSE (isSevenBitPatch (source.data()));
}
