// Finding patch frames in whatever a file holds: whole frames count, anything cut short or
// broken counts as damaged, and the search goes on after it.

#include "library/LibraryFixtures.h"
#include "library/PatchFrames.h"
#include "midi/SysexFrame.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::library;
using namespace lumo::test;

TEST (PatchFrames, WholeFramesAreFoundAndBrokenOnesCounted)
{
    // A fixed seed gives the same two random patches on every run, so a failing case can be
    // reproduced.
    juce::Random random (91);
    const auto a = randomPatch (random);
    const auto b = randomPatch (random);
    const auto frameA = sysex::patchDump (17, 0x7E, 4, a.data());
    // The 5 and 6 given here come back as bank and program in the checks at the end of the test.
    const auto frameB = sysex::patchReply (17, 5, 6, b.data());
    const auto join = [] (std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const auto& p : parts)
            all.insert (all.end(), p.begin(), p.end());
        return all;
    };
    const auto cut = [] (Bytes bytes, size_t size) { return Bytes (bytes.begin(), bytes.begin() + (std::ptrdiff_t) size); };
    auto withoutEnd = frameA;
    // The last byte becomes 0x00, so the frame lacks its closing F7; the case using it still
    // expects the frame after it to be found.
    withoutEnd.back() = 0x00;
    auto badChecksum = frameA;
    // One bit of one byte changes, which the case below expects to make the whole frame count as
    // damaged rather than found.
    badChecksum[232] ^= 1;

    struct Case
    {
        const char* what;
        Bytes data;
        size_t found;
        int damaged;
    };
    // Found is the number of whole patches, damaged the number of broken frames. By these rows a
    // stub of three or more bytes counts as damaged, while these do not: a lone F0 with one byte
    // after it, another maker's complete message, or another command's cut message.
    const Case cases[] = {
        { "one frame", frameA, 1, 0 },
        { "a reply", frameB, 1, 0 },
        { "one byte short at the end", cut (frameA, frameA.size() - 1), 0, 1 },
        { "cut in the header", cut (frameA, 7), 0, 1 },
        { "cut, then the next frame", join ({ cut (frameA, 100), frameB }), 1, 1 },
        { "no F7, then the next frame", join ({ withoutEnd, frameB }), 1, 1 },
        { "bad checksum, then the next frame", join ({ badChecksum, frameB }), 1, 1 },
        { "stray bytes around", join ({ Bytes { 0xF7, 0x00, 0xF0 }, frameA, Bytes { 0x10 } }), 1, 0 },
        { "nothing of ours", Bytes { 0xF0, 0x43, 0x00, 0xF7 }, 0, 0 },
        // Cut within the first bytes: the maker and the model say whose frame it was.
        { "a 3-byte stub at the end", join ({ frameB, cut (frameA, 3) }), 1, 1 },
        { "a 5-byte stub at the end", join ({ frameB, cut (frameA, 5) }), 1, 1 },
        { "a 3-byte stub, then the next frame", join ({ cut (frameA, 3), frameB }), 1, 1 },
        { "a 5-byte stub, then the next frame", join ({ cut (frameA, 5), frameB }), 1, 1 },
        { "a lone F0 and the maker at the end", join ({ frameB, cut (frameA, 2) }), 1, 0 },
        { "another command of ours, cut", join ({ frameB, Bytes { 0xF0, frameA[1], frameA[2], 0x11, 0x05 } }), 1, 0 },
    };
    for (const auto& c : cases)
    {
        const auto scan = findPatchFrames (c.data.data(), c.data.size());
        EXPECT_EQ (scan.patches.size(), c.found) << c.what;
        EXPECT_EQ (scan.damaged, c.damaged) << c.what;
    }

    // Counts alone do not show what was decoded, so the reply is scanned again and its patch, bank
    // and program compared with what built it.
    const auto scan = findPatchFrames (frameB.data(), frameB.size());
    ASSERT_EQ (scan.patches.size(), 1u);
    EXPECT_EQ (scan.patches[0].patch, b);
    EXPECT_EQ (scan.patches[0].bank, 5);
    EXPECT_EQ (scan.patches[0].program, 6);
}
