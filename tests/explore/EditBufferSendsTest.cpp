// What the synthesizer is sent while the morph point moves: parameter changes or the patch
// whole, whichever is shorter on the wire, and never a queue behind the pointer.

#include "ExploreFixtures.h"
#include "explore/EditBufferSends.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::explore;

namespace
{
Patch withChanges (Patch patch, int count)
{
    // Bytes of the filter and envelope area, away from the name and the key-mode bytes.
    for (int i = 0; i < count; ++i)
        patch[(size_t) (60 + i)] = (Byte) ((patch[(size_t) (60 + i)] + 1) & 0x3F);
    return patch;
}
} // namespace

TEST (EditBufferSendPlan, FewChangesGoAsParameterChangesManyAsOneDump)
{
    juce::Random random (7);
    const auto base = test::randomPatch (random);

    struct Case
    {
        int changed;
        bool whole;
    };
    // A dump is 234 bytes: 23 parameter changes (230 bytes) are still shorter, 24 are not.
    for (const auto& c : { Case { 0, false }, Case { 1, false }, Case { 23, false }, Case { 24, true }, Case { 120, true } })
    {
        const auto plan = planEditBufferSend (base, withChanges (base, c.changed));
        EXPECT_EQ (plan.whole, c.whole) << c.changed;
        if (! c.whole)
        {
            EXPECT_EQ ((int) plan.indices.size(), c.changed);
        }
        EXPECT_LE (plan.wireBytes(), editBufferDumpBytes) << c.changed;
    }
}

TEST (EditBufferSendPlan, SwitchingOffTheArpeggiatorOrMonophonicKeyModeGoesFirst)
{
    Patch onSynth {};
    onSynth[11] = 1; // arpeggiator on
    Patch wanted = onSynth;
    wanted[5] = 3;
    wanted[11] = 0;
    wanted[19] = 2; // monophonic on, which needs the arpeggiator off first
    const auto plan = planEditBufferSend (onSynth, wanted);
    ASSERT_FALSE (plan.whole);
    EXPECT_EQ (plan.indices, (std::vector<int> { 11, 5, 19 }));
}

TEST (NewestWinsSends, HoldsOnlyTheNewestWhileTheLinkIsBusyAndSendsItWhenFree)
{
    juce::Random random (3);
    const auto a = test::randomPatch (random), b = test::randomPatch (random), c = test::randomPatch (random);
    NewestWinsSends sends;
    sends.reset (a);

    const auto first = sends.want (b, 0.0);
    ASSERT_TRUE (first.whole);
    const double dumpMs = 1000.0 * editBufferDumpBytes / NewestWinsSends::dinBytesPerSecond; // 75 ms
    EXPECT_NEAR (sends.linkFreeAtMs(), dumpMs, 1e-9);

    EXPECT_TRUE (sends.want (c, 10.0).empty());
    EXPECT_TRUE (sends.want (a, 20.0).empty()); // newer than c: c is never sent
    EXPECT_TRUE (sends.isHolding());
    EXPECT_TRUE (sends.poll (dumpMs - 1.0).empty());

    const auto second = sends.poll (dumpMs);
    EXPECT_TRUE (second.whole);
    EXPECT_FALSE (sends.isHolding());
    EXPECT_EQ (sends.getOnSynth(), a);
    EXPECT_TRUE (sends.poll (1000.0).empty());
}

TEST (NewestWinsSends, ATwoSecondDragOnADinLinkNeverQueuesAndEndsWhereThePointerStopped)
{
    juce::Random random (11);
    const std::array<Patch, numMorphCorners> corners { test::randomPatch (random), test::randomPatch (random), test::randomPatch (random),
                                                       test::randomPatch (random) };
    NewestWinsSends sends;
    sends.reset (corners[0]);

    double lastSendEndMs = -1.0;
    int sent = 0;
    auto account = [&] (const EditBufferSend& send, double nowMs) {
        if (send.empty())
            return;
        EXPECT_GE (nowMs, lastSendEndMs) << "a send went out while the one before was still on the wire";
        lastSendEndMs = nowMs + 1000.0 * send.wireBytes() / NewestWinsSends::dinBytesPerSecond;
        ++sent;
    };

    // A mouse move every 7 ms for two seconds, the sender polled every 5 ms in between.
    Patch last {};
    double now = 0.0;
    for (int move = 0; move < 2000 / 7; ++move, now += 7.0)
    {
        const double t = move / (2000.0 / 7.0);
        last = morph (corners[0], corners, { t, 0.5 + 0.5 * std::sin (t * 6.0) }, {});
        account (sends.want (last, now), now);
        account (sends.poll (now + 5.0), now + 5.0);
    }
    // When the mouse stops, at most the one newest patch waits; it goes when the link frees.
    EXPECT_LE (sends.isHolding() ? 1 : 0, 1);
    for (double t = now; sends.isHolding(); t += 5.0)
        account (sends.poll (t), t);
    EXPECT_EQ (sends.getOnSynth(), last);
    // The wire was used, not flooded: at most one send per 75 ms dump's time, and some.
    EXPECT_GT (sent, 10);
    EXPECT_LE (sent, (int) (now / 3.2) + 2);
}
