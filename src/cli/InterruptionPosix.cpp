#include "cli/Interruption.h"

#include <atomic>
#include <csignal>
#include <iterator>

namespace lumo::cli
{
namespace
{
    std::atomic<int> caught { 0 };
    static_assert (std::atomic<int>::is_always_lock_free, "read in a signal handler");

    constexpr int handledSignals[] = { SIGINT, SIGTERM };
    struct sigaction previous[std::size (handledSignals)];

    void noteSignal (int signalNumber)
    {
        int none = 0;
        if (caught.compare_exchange_strong (none, signalNumber))
            return;

        // Asked twice: the first request has not ended the command (a send that cannot be
        // stopped half-way, say), so this one ends the program now.
        ::signal (signalNumber, SIG_DFL);
        ::raise (signalNumber);
    }
} // namespace

Interruption::Interruption()
{
    caught = 0;
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size (handledSignals); ++i)
    {
        ::sigaction (handledSignals[i], &action, &previous[i]);
        // A signal ignored from the start stays ignored: a shell starts background jobs so,
        // that Ctrl+C meant for the foreground does not reach them.
        if (previous[i].sa_handler == SIG_IGN)
            ::sigaction (handledSignals[i], &previous[i], nullptr);
    }
}

Interruption::~Interruption()
{
    for (size_t i = 0; i < std::size (handledSignals); ++i)
        ::sigaction (handledSignals[i], &previous[i], nullptr);
}

int Interruption::caughtSignal() noexcept { return caught.load(); }

void Interruption::endBySignal()
{
    const int signalNumber = caught.load();
    if (signalNumber == 0)
        return;
    ::signal (signalNumber, SIG_DFL);
    ::raise (signalNumber);
}
} // namespace lumo::cli
