#pragma once

#include "support/StandaloneJuce.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <thread>

namespace lumo::bench
{
/** Runs `f` on the message thread (which the main thread is running) and waits for it. */
template <typename F>
void onMessageThread (F&& f)
{
    juce::WaitableEvent done;
    juce::MessageManager::callAsync ([&] {
        f();
        done.signal();
    });
    done.wait (60000);
}
} // namespace lumo::bench

/** Benchmarks that measure the way from a port's thread to the message thread need the real
    message loop: the main thread runs it, as in the program, while the benchmarks run on a
    thread of their own and stop the loop when done. */
#define LUMO_BENCHMARK_MAIN_WITH_MESSAGE_LOOP()                                                 \
    int main (int argc, char** argv)                                                            \
    {                                                                                           \
        lumo::test::StandaloneJuce juce;                                                        \
        ::benchmark::Initialize (&argc, argv);                                                  \
        std::thread runner ([] {                                                                \
            ::benchmark::RunSpecifiedBenchmarks();                                              \
            juce::MessageManager::callAsync ([] { juce::MessageManager::getInstance()->stopDispatchLoop(); }); \
        });                                                                                     \
        juce::MessageManager::getInstance()->runDispatchLoop();                                 \
        runner.join();                                                                          \
        ::benchmark::Shutdown();                                                                \
        return 0;                                                                               \
    }
