// The hand-off between a transfer and the thread that brings its acknowledgements: no signal
// is lost, whether it comes before the wait, while the waiter watches, or once it sleeps.

#include "common/WakeSignal.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <thread>

using namespace lumo;

TEST (WakeSignal, ASignalIsKeptForTheNextWaitWhichUsesItUp)
{
    WakeSignal signal;
    EXPECT_FALSE (signal.wait (0));
    signal.signal();
    signal.signal(); // two before a wait release one wait, as an event does
    EXPECT_TRUE (signal.wait (0));
    EXPECT_FALSE (signal.wait (1));

    signal.signal();
    signal.reset();
    EXPECT_FALSE (signal.wait (1));
}

TEST (WakeSignal, AWaiterThatSleepsIsWokenBySignalsFromAnotherThread)
{
    WakeSignal signal;
    std::thread late ([&] {
        juce::Thread::sleep (30); // long after the waiter stopped watching and went to sleep
        signal.signal();
    });
    EXPECT_TRUE (signal.wait (10000));
    late.join();
}

TEST (WakeSignal, ThousandsOfRoundTripsLoseNoSignal)
{
    // A message and its acknowledgement, over and over: each side waits for the other. Some
    // answers come while the other side watches, some after it went to sleep.
    WakeSignal toPeer, toSender;
    constexpr int rounds = 20000;
    int answered = 0;
    std::thread peer ([&] {
        for (int i = 0; i < rounds; ++i)
        {
            if (! toPeer.wait (10000))
                return;
            if (i % 1000 == 999)
                juce::Thread::sleep (1);
            ++answered;
            toSender.signal();
        }
    });
    int acknowledged = 0;
    for (int i = 0; i < rounds; ++i)
    {
        toPeer.signal();
        if (! toSender.wait (10000))
            break;
        ++acknowledged;
    }
    peer.join();
    EXPECT_EQ (acknowledged, rounds);
    EXPECT_EQ (answered, rounds);
}
