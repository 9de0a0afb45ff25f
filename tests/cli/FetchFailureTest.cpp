// What a fetch that saved nothing ends with: a status a script can act on and a message that
// gives the true reason, also when the device went away half-way.

#include "cli/FetchRun.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::cli;

TEST (FetchFailure, EveryOutcomeEndsWithItsOwnStatusAndReason)
{
    using Outcome = TransferSession::Outcome;
    // The text for the fetched items, the singular noun and the plural noun, which the expected
    // messages contain.
    const FetchedItems bankC { "the 128 patches of Bank C", "patch", "patches" };
    // The path holds UTF-8 bytes, and the message must keep them unaltered.
    const juce::String path = juce::String::fromUTF8 ("/home/ana/B\xc3\xa4nke/Bank C.syx");

    struct Case
    {
        Outcome outcome;
        int received;
        bool anyReply;
        ExitStatus status;
        const char* begins;
    };
    // notReached is for a device that went away, a missing output or no reply at all; failed is
    // for a cancel, an output that stopped or a partial delivery.
    const Case cases[] = {
        { Outcome::deviceGone, 57, true, ExitStatus::notReached,
          "Stopped: the MIDI device \"Lumo MIDI 1\" went away (it was unplugged or switched off) while asking for the 128 patches of Bank C, "
          "when 57 of 128 patches had arrived." },
        { Outcome::deviceGone, 0, false, ExitStatus::notReached, "Stopped: the MIDI device \"Lumo MIDI 1\" went away" },
        { Outcome::cancelled, 13, true, ExitStatus::failed, "Cancelled when 13 of 128 patches had arrived." },
        { Outcome::noOutput, 0, false, ExitStatus::notReached, "No MIDI output is open" },
        { Outcome::outputFailed, 3, true, ExitStatus::failed, "The MIDI output stopped taking data" },
        { Outcome::incomplete, 0, false, ExitStatus::notReached, "Lumo did not answer" },
        { Outcome::incomplete, 126, true, ExitStatus::failed, "Only 126 of the 128 patches of Bank C arrived intact." },
    };
    for (const auto& c : cases)
    {
        TransferSession::Result result;
        result.outcome = c.outcome;
        result.expected = 128;
        result.received = c.received;
        result.anyReply = c.anyReply;
        result.lostPort = "Lumo MIDI 1";
        // Only an incomplete fetch that got replies lists missing slots; two missing out of 128
        // gives the 126 in the expected message.
        if (c.outcome == Outcome::incomplete && c.anyReply)
            result.missing = { 40, 99 };

        // The last argument is advice text; the test checks only the start of the message and the
        // sentence saying nothing was written.
        const auto failure = describeFetchFailure (result, bankC, path, "Check the cable.");
        SCOPED_TRACE (failure.message);
        EXPECT_EQ (failure.status, c.status);
        EXPECT_TRUE (failure.message.startsWith (juce::String::fromUTF8 (c.begins)));
        // noOutput is the only outcome that is not required to say that nothing was written to
        // path.
        if (c.outcome != Outcome::noOutput)
        {
            EXPECT_TRUE (failure.message.contains ("Nothing was written to " + path + "."));
        }
    }
}
