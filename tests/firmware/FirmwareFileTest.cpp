/*
 * Tests three parts of firmware update files: the reader that cuts a byte stream into F0…F7
 * messages, the check that decides whether a file on disk is an update file and reads its version,
 * and the text that compares the synthesizer's version with the file's. The reader tests run on an
 * in-memory stream. The check tests write each case to a real file in a temporary folder. Named
 * pipes, a symlink to a device and a folder are checked inside a limited child process, so an open
 * that blocks ends the child instead of the test run. Each case is a row in a table, built from
 * the firmwareStartMessage, firmwareEndMessage, firmwareBlock and makeUpdateFile helpers and
 * labelled with SCOPED_TRACE.
 */
#include "firmware/FirmwareFile.h"
#include "firmware/UpdateFiles.h"
#include "support/UnprivilegedChild.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
using Outcome = FirmwareMessageReader::Outcome;
using Check = FirmwareFileCheck::Outcome;

// One result of readNext, paired with the size of the message the reader holds right after that
// call.
struct Cut
{
    Outcome outcome;
    std::size_t size; // message size (F0 and F7 included) when a message was read
};

// Calls readNext until it returns anything but message, and records every outcome, including the
// one that stopped the walk. So the expected lists end with that stopping outcome. Two messages
// followed by the end of input give three cuts: 17, 9, then noMessageStart.
std::vector<Cut> cutAll (const Bytes& bytes)
{
    // The stream does not copy the bytes, which is fine because bytes outlives both the stream and
    // the reader within this call.
    juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
    FirmwareMessageReader reader (in);
    std::vector<Cut> cuts;
    for (;;)
    {
        auto outcome = reader.readNext();
        // The size is taken even after a failed read, and the tables expect 0 there, so the reader
        // must hold an empty message after any outcome other than message.
        cuts.push_back ({ outcome, reader.message().size() });
        if (outcome != Outcome::message)
            return cuts;
    }
}

// Joins the parts in order into one buffer, for building files out of whole messages and stray
// bytes.
Bytes concat (std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (auto& p : parts)
        append (all, p);
    return all;
}
} // namespace

// Shows where the reader starts and ends a message. The body limit is 8191 bytes. A stray byte
// where F0 should be ends the walk. Input that runs out before F7 is reported as too long.
TEST (FirmwareMessageReader, CutsMessagesByTheFileRule)
{
    // A lone 0x0A between messages is not skipped: the reader reports noMessageStart at it and
    // stops, so the end message after it is never read.
    const Byte lineBreak = 0x0A;
    // Body sizes on either side of the limit. 8191 body bytes plus F0 and F7 make an 8193-byte
    // message, which is accepted. An 8192-byte body is refused even though F7 comes right after
    // it.
    Bytes bodyOf8191 (8191, 0x11);
    Bytes bodyOf8192 (8192, 0x11);

    struct Case
    {
        const char* what;
        Bytes file;
        std::vector<Cut> expected;
    };

    // The first case sets the sizes used below: a FirmwareStart message is 17 bytes and a
    // FirmwareEnd message is 9. "File ends inside a message" expects messageTooLong, so missing F7
    // at end of input is reported the same way as an over-long body.
    const std::vector<Case> cases {
        { "two messages, then the end counts as no message start",
          concat ({ firmwareStartMessage (1, 5), firmwareEndMessage() }),
          { { Outcome::message, 17 }, { Outcome::message, 9 }, { Outcome::noMessageStart, 0 } } },
        { "empty file", {}, { { Outcome::noMessageStart, 0 } } },
        { "stray line break between messages",
          concat ({ firmwareStartMessage (1, 5), { lineBreak }, firmwareEndMessage() }),
          { { Outcome::message, 17 }, { Outcome::noMessageStart, 0 } } },
        { "body of 8191 bytes is a message",
          concat ({ { 0xF0 }, bodyOf8191, { 0xF7 } }),
          { { Outcome::message, 8193 }, { Outcome::noMessageStart, 0 } } },
        { "body of 8192 bytes is too long even with F7 next",
          concat ({ { 0xF0 }, bodyOf8192, { 0xF7 } }),
          { { Outcome::messageTooLong, 0 } } },
        { "file ends inside a message",
          concat ({ firmwareStartMessage (1, 5), { 0xF0, 0x7D, 0x22, 0x11 } }),
          { { Outcome::message, 17 }, { Outcome::messageTooLong, 0 } } },
        { "empty body", { 0xF0, 0xF7 }, { { Outcome::message, 2 }, { Outcome::noMessageStart, 0 } } },
    };

    // The ASSERT on the count stops a case before the element loop could index past the shorter
    // list.
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto cuts = cutAll (c.file);
        ASSERT_EQ (cuts.size(), c.expected.size());
        for (std::size_t i = 0; i < cuts.size(); ++i)
        {
            EXPECT_EQ (cuts[i].outcome, c.expected[i].outcome) << "at cut " << i;
            EXPECT_EQ (cuts[i].size, c.expected[i].size) << "at cut " << i;
        }
    }
}

// The first message is a FirmwareEnd, so the reader has just seen the end command. The second
// body, 7D 22 11, has only three bytes, so command() must report -1 and isFirmwareEnd must turn
// false rather than keep the earlier value.
TEST (FirmwareMessageReader, CommandOfShortBodiesIsNone)
{
    // Message byte 4 is the command; a body of three bytes has none (and must not be taken
    // from whatever the previous message left behind).
    const auto bytes = concat ({ firmwareEndMessage(), { 0xF0, 0x7D, 0x22, 0x11, 0xF7 } });
    juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
    FirmwareMessageReader reader (in);

    ASSERT_EQ (reader.readNext(), Outcome::message);
    EXPECT_TRUE (reader.isFirmwareEnd());
    ASSERT_EQ (reader.readNext(), Outcome::message);
    EXPECT_EQ (reader.command(), -1);
    EXPECT_FALSE (reader.isFirmwareEnd());
}

// Runs every row through checkFirmwareFile on a real file. Accepted files start with
// FirmwareStart, end with a FirmwareEnd that carries a nonzero device byte, and have only
// well-formed messages between them.
TEST (FirmwareFileCheck, RecognisesUpdateFiles)
{
    TemporaryFolder temp;

    // The device byte only matters on the end message. An end carrying 0x11 is accepted and one
    // carrying 0x00 is refused, while a start carrying 0x00 (a row below) is still accepted.
    auto withEndDevice = [] (Byte device) { return concat ({ firmwareStartMessage (1, 5), firmwareEndMessage (device) }); };
    // A block with a body of 8192 bytes, one over the limit, with its F7 in place.
    auto overLong = [] {
        Bytes block { 0xF0 };
        block.resize (1 + 8192, 0x11);
        block.push_back (0xF7);
        return block;
    };
    // A block with a body of exactly 8191 bytes, the largest the reader accepts.
    auto exactLimit = [] {
        Bytes block { 0xF0 };
        block.resize (1 + 8191, 0x11);
        block.push_back (0xF7);
        return block;
    };
    // The FirmwareEnd message with one byte removed. It is 9 bytes long, so index 8 is its closing
    // F7.
    auto endWithout = [] (std::size_t index) {
        auto end = firmwareEndMessage();
        end.erase (end.begin() + (long) index);
        return end;
    };

    struct Case
    {
        const char* what;
        Bytes file;
        Check expected;
    };

    // The check walks up to the first FirmwareEnd and ignores what follows. A line break after
    // that end is accepted, but the same bytes between two blocks are refused. Files shorter than
    // 16 bytes are refused, and so is a file whose first byte after F0 is 0x7E instead of 0x7D.
    const std::vector<Case> cases {
        { "start and end only", withEndDevice (0x11), Check::accepted },
        { "blocks between", makeUpdateFile (2, 1, 5), Check::accepted },
        { "start with another device byte", concat ({ firmwareStartMessage (1, 5, 0x00), firmwareEndMessage() }), Check::accepted },
        { "block body of 8191 bytes", concat ({ firmwareStartMessage (1, 5), exactLimit(), firmwareEndMessage() }), Check::accepted },
        { "command 16 in the middle ends the walk",
          concat ({ firmwareStartMessage (1, 5), firmwareEndMessage(), { 0x0A }, firmwareEndMessage() }),
          Check::accepted },
        { "fewer than 16 bytes", { 0xF0, 0x7D, 0x22, 0x11, 0x15, 0x00, 0xF7 }, Check::notAnUpdateFile },
        { "empty", {}, Check::notAnUpdateFile },
        { "end carries device 00", withEndDevice (0x00), Check::notAnUpdateFile },
        { "first message not FirmwareStart", concat ({ firmwareBlock (0, 16), firmwareEndMessage() }), Check::notAnUpdateFile },
        { "foreign manufacturer", [] { auto f = makeUpdateFile (1, 5, 1); f[1] = 0x7E; return f; }(), Check::notAnUpdateFile },
        { "last bytes not FirmwareEnd", concat ({ firmwareStartMessage (1, 5), firmwareBlock (0, 16) }), Check::notAnUpdateFile },
        { "end without its F7", concat ({ firmwareStartMessage (1, 5), endWithout (8) }), Check::notAnUpdateFile },
        { "stray line break between blocks",
          concat ({ firmwareStartMessage (1, 5), firmwareBlock (0, 32), { 0x0D, 0x0A }, firmwareBlock (1, 32), firmwareEndMessage() }),
          Check::notAnUpdateFile },
        { "block body of 8192 bytes", concat ({ firmwareStartMessage (1, 5), overLong(), firmwareEndMessage() }), Check::notAnUpdateFile },
        { "truncated block swallows the end",
          [] {
              // Dropping the block's F7 makes the reader run on into the following FirmwareEnd, so
              // the file never shows a well-formed end.
              auto block = firmwareBlock (0, 40);
              block.pop_back(); // its F7
              return concat ({ firmwareStartMessage (1, 5), block, firmwareEndMessage() });
          }(),
          Check::notAnUpdateFile },
    };

    int n = 0;
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each row gets its own file name (case0.syx, case1.syx, …), so no row reads a file
        // written by an earlier one.
        auto file = temp.write ("case" + juce::String (n++) + ".syx", c.file);
        EXPECT_EQ (checkFirmwareFile (file).outcome, c.expected);
    }

    // A path with no file behind it is reported as cannotOpen, which is different from
    // notAnUpdateFile.
    EXPECT_EQ (checkFirmwareFile (temp.folder.getChildFile ("missing.syx")).outcome, Check::cannotOpen);
}

// The version comes from the FirmwareStart message, but it is reported only when the whole file is
// accepted.
TEST (FirmwareFileCheck, ReadsTheVersionOnlyFromAcceptedFiles)
{
    TemporaryFolder temp;

    // Start version 0x1A.0x0F and two blocks; both version bytes should come back unchanged.
    auto accepted = checkFirmwareFile (temp.write ("good.syx", makeUpdateFile (0x1A, 0x0F, 2)));
    EXPECT_EQ (accepted.outcome, Check::accepted);
    EXPECT_EQ (accepted.versionMajor, 0x1A);
    EXPECT_EQ (accepted.versionMinor, 0x0F);

    // The start message carries 3.4, but the end carries device 00, so the file is refused and
    // both version fields stay 0 even though the start was read.
    auto rejected = checkFirmwareFile (temp.write ("bad.syx", concat ({ firmwareStartMessage (3, 4), firmwareEndMessage (0x00) })));
    EXPECT_EQ (rejected.outcome, Check::notAnUpdateFile);
    EXPECT_EQ (rejected.versionMajor, 0);
    EXPECT_EQ (rejected.versionMinor, 0);
}

TEST (FirmwareFileCheck, APipeOrADeviceIsRefusedWithoutWaitingForIt)
{
    // A pipe nobody writes to would hold the check in open() for good: each case runs in a
    // child that is stopped if it blocks.
    TemporaryFolder temp;
    const auto at = [&] (const char* name) { return temp.folder.getChildFile (name).getFullPathName(); };
    // A FIFO with the name an update file would have, made in the temporary folder with mode 0644.
    ASSERT_EQ (::mkfifo (at ("Lumo Update 2.01.syx").toRawUTF8(), 0644), 0);
    // A relative symlink, which resolves inside the temporary folder to the pipe above. It checks
    // that the check follows links before judging what a file is.
    ASSERT_EQ (::symlink ("Lumo Update 2.01.syx", at ("to the pipe.syx").toRawUTF8()), 0);
    // A link to a character device, which would give endless zeros if it were read like a file.
    ASSERT_EQ (::symlink ("/dev/zero", at ("zero.syx").toRawUTF8()), 0);
    ASSERT_TRUE (temp.folder.getChildFile ("a folder.syx").createDirectory());

    const struct
    {
        const char* name;
        const char* whatItIs;
    } cases[] = {
        { "Lumo Update 2.01.syx", "a named pipe" },
        { "to the pipe.syx", "a named pipe" },
        { "zero.syx", "a device" },
        { "a folder.syx", "a folder" },
    };
    for (const auto& c : cases)
    {
        // The lambda runs in the child, and the text it returns becomes outcome.problem. An empty
        // text means every expectation held in the child.
        const auto outcome = runWithLimits ([&] {
            const auto check = checkFirmwareFile (temp.folder.getChildFile (c.name));
            std::string said;
            // Each of these must be refused as cannotOpen, with whatItIs naming the kind of file
            // that was found.
            if (check.outcome != Check::cannotOpen)
                said += "not refused as a file that cannot be opened\n";
            if (check.whatItIs != c.whatItIs)
                said += "said it is \"" + check.whatItIs.toStdString() + "\"\n";
            return said;
        });
        // ran is false when the child did not finish normally, for example when it was stopped
        // because open blocked.
        EXPECT_TRUE (outcome.ran) << outcome.problem;
        EXPECT_EQ (outcome.problem, "") << c.name;
    }

    // A missing file is cannotOpen with an empty whatItIs, which tells absence apart from a file
    // of the wrong kind.
    const auto missing = checkFirmwareFile (temp.folder.getChildFile ("missing.syx"));
    EXPECT_EQ (missing.outcome, Check::cannotOpen);
    EXPECT_EQ (missing.whatItIs, "");
}

// The major version is compared first, so 2.00 to 1.7f is a downgrade even though 0x7F is larger
// than 0. The major is printed in lowercase hex without padding and the minor as two lowercase hex
// digits: 0x1A, 0x0F gives v1a.0f, and 1, 5 gives v1.05.
TEST (FirmwareVersionText, ComparesMajorFirstThenMinor)
{
    struct Case
    {
        Byte synthMajor, synthMinor, fileMajor, fileMinor;
        const char* expected;
    };

    const Case cases[] {
        { 1, 5, 1, 5, "You have chosen the same version (v1.05) of FW! Proceed?" },
        { 1, 5, 1, 3, "Ready to downgrade from v1.05 to v1.03" },
        { 1, 5, 2, 1, "Ready to upgrade from v1.05 to v2.01" },
        { 2, 0, 1, 0x7F, "Ready to downgrade from v2.00 to v1.7f" },
        { 0, 0, 0x1A, 0x0F, "Ready to upgrade from v0.00 to v1a.0f" },
        { 0xFF, 0xFF, 0xFF, 0xFF, "You have chosen the same version (vff.ff) of FW! Proceed?" },
    };

    for (auto& c : cases)
        EXPECT_EQ (describeVersionChange (c.synthMajor, c.synthMinor, c.fileMajor, c.fileMinor), juce::String (c.expected));
}
