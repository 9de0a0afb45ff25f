#include "cli/Interruption.h"

#include "common/WindowsApi.h"

#include <atomic>
#include <csignal>

// Windows has no SIGINT for console programs to catch reliably: Ctrl+C, Ctrl+Break and the
// console window being closed reach a console control handler, on a thread of its own. They are
// noted as SIGINT (Ctrl+C, Ctrl+Break) and SIGTERM (close, log off, shut down), so that the
// command line cancels exactly as it does on Linux.
namespace lumo::cli
{
namespace
{
    std::atomic<int> caught { 0 };

    // How long a closing console waits for the cancelled command before the system ends the
    // process (it allows about five seconds).
    constexpr DWORD closeGraceMs = 3000;

    BOOL WINAPI noteControlEvent (DWORD event)
    {
        const int signalNumber = (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) ? SIGINT : SIGTERM;
        int none = 0;
        if (! caught.compare_exchange_strong (none, signalNumber))
            return FALSE; // asked twice: the system's own handler ends the program now

        if (signalNumber == SIGTERM)
            Sleep (closeGraceMs); // returning would end the process at once
        return TRUE;
    }
} // namespace

Interruption::Interruption()
{
    caught = 0;
    SetConsoleCtrlHandler (noteControlEvent, TRUE);
}

Interruption::~Interruption() { SetConsoleCtrlHandler (noteControlEvent, FALSE); }

int Interruption::caughtSignal() noexcept { return caught.load(); }

void Interruption::endBySignal()
{
    if (caught.load() == 0)
        return;
    // What a console program that Ctrl+C ended reports to cmd.exe and PowerShell.
    ExitProcess ((UINT) 0xC000013AL); // STATUS_CONTROL_C_EXIT
}
} // namespace lumo::cli
