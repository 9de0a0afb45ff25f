#include "common/WakeSignal.h"

#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
 #include <immintrin.h>
#endif

namespace lumo
{
namespace
{
    void pause() noexcept
    {
#if defined(__x86_64__) || defined(__i386__)
        _mm_pause();
#elif defined(__aarch64__)
        asm volatile ("yield");
#endif
    }
} // namespace

void WakeSignal::signal()
{
    signalled.store (true);
    // A waiter counts itself as sleeping under the lock before it looks at the signal a last
    // time; taking the lock here means it either saw the signal or is asleep and is woken.
    if (sleeping.load() > 0)
    {
        {
            std::lock_guard<std::mutex> hold (lock);
        }
        woken.notify_one();
    }
}

bool WakeSignal::watch()
{
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::microseconds (watchMicroseconds);
    do
    {
        for (int i = 0; i < 64; ++i)
        {
            if (signalled.load (std::memory_order_relaxed) && signalled.exchange (false))
                return true;
            pause();
        }
    } while (Clock::now() < until);
    return false;
}

bool WakeSignal::wait (int timeoutMs)
{
    if (watch())
        return true;

    std::unique_lock<std::mutex> hold (lock);
    sleeping.fetch_add (1);
    const auto isSignalled = [this] { return signalled.load(); };
    if (timeoutMs < 0)
        woken.wait (hold, isSignalled);
    else
        woken.wait_for (hold, std::chrono::milliseconds (timeoutMs), isSignalled);
    sleeping.fetch_sub (1);
    return signalled.exchange (false);
}
} // namespace lumo
