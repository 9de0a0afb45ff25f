#include "cli/CommandLine.h"

#include "cli/CommandRun.h"
#include "cli/Completion.h"
#include "cli/Help.h"
#include "cli/Interruption.h"
#include "common/Utf8Text.h"

#include <juce_events/juce_events.h>

#include <cstring>

#if LUMO_ALSA_OUTPUT
 #include <alsa/asoundlib.h>
#endif

namespace lumo::cli
{
namespace
{
    /** How often the message loop looks whether a signal came. */
    constexpr int signalCheckIntervalMs = 50;

    /** Hands a signal the handler noted to the command, once, on the message thread. */
    class SignalWatch final : private juce::Timer
    {
    public:
        explicit SignalWatch (CommandRun& r) : run (r) { startTimer (signalCheckIntervalMs); }
        ~SignalWatch() override { stopTimer(); }

    private:
        void timerCallback() override
        {
            if (Interruption::caughtSignal() == 0)
                return;
            stopTimer();
            if (! run.isFinished())
                run.cancel();
        }

        CommandRun& run;
    };

#if LUMO_ALSA_OUTPUT
    void ignoreAlsaComplaint (const char*, int, const char*, int, const char*, ...) {}
#endif

    ExitStatus runCommand (const Command& command, const Arguments& arguments)
    {
#if LUMO_ALSA_OUTPUT
        // On a machine without a sequencer ALSA complains on standard error at every look at
        // the ports, burying the command's own words; the command says itself when a port is
        // missing.
        snd_lib_error_set_handler (ignoreAlsaComplaint);
#endif
        Output output (arguments.has (option::json));
        Progress progress (Progress::styleForStandardError());
        ExitStatus status = ExitStatus::failed;

        // JUCE's message manager alone: no desktop, no display. (This initialiser makes the
        // message manager and nothing else; its end deletes it.)
        const juce::ScopedJuceInitialiser_GUI juce;
        auto* messageManager = juce::MessageManager::getInstance();

        CommandContext context (command, arguments, output, progress, [&status, messageManager] (ExitStatus s) {
            status = s;
            messageManager->stopDispatchLoop();
        });
        auto run = command.makeRun (context);
        {
            const SignalWatch watch (*run);
            if (Interruption::caughtSignal() != 0)
                run->cancel(); // asked to stop before it began
            else
                run->start();
            if (! context.isFinished())
                messageManager->runDispatchLoop();
        }
        // Transfers, stores and ports go while the message manager still exists.
        run.reset();
        return status;
    }
} // namespace

bool wantsCommandLine (int argc, char*[])
{
    return argc > 1;
}

int runCommandLine (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
    {
        // Bytes that are not UTF-8 would become other text (or none: a search for everything).
        const auto size = std::strlen (argv[i]);
        if (! juce::CharPointer_UTF8::isValidString (argv[i], (int) size))
        {
            Output (false).problem ("\"" + textFromUntrustedUtf8 (argv[i], size) + "\" is not UTF-8 text; every argument (text, names, "
                                    "file names) is read as UTF-8\n" + helpHint (nullptr));
            return (int) ExitStatus::wrongUsage;
        }
        args.add (juce::String::fromUTF8 (argv[i], (int) size));
    }

    const auto parsed = parseCommandLine (args);
    Output output (false);
    switch (parsed.action)
    {
        case ParsedCommandLine::Action::openWindow: // main opens the window itself
        case ParsedCommandLine::Action::wrongUsage:
            output.problem (parsed.problem + "\n" + helpHint (parsed.command));
            return (int) ExitStatus::wrongUsage;
        case ParsedCommandLine::Action::showHelp:
            output.plain (parsed.command != nullptr ? commandHelp (*parsed.command)
                          : parsed.group.isNotEmpty() ? groupHelp (parsed.group)
                                                      : overallHelp());
            return (int) ExitStatus::done;
        case ParsedCommandLine::Action::showVersion:
            output.plain (versionText() + "\n");
            return (int) ExitStatus::done;
        case ParsedCommandLine::Action::complete:
        {
            const auto words = completeWords (parsed.completionWords);
            output.plain (words.isEmpty() ? juce::String() : words.joinIntoString ("\n") + "\n");
            return (int) ExitStatus::done;
        }
        case ParsedCommandLine::Action::runCommand:
            break;
    }

    ExitStatus status;
    {
        const Interruption interruption;
        status = runCommand (*parsed.command, parsed.arguments);
    }
    // A command that a signal cut short ends by that signal, as it would have without our
    // handler; one that finished anyway (a send that cannot stop half-way) says how it went.
    if (status != ExitStatus::done)
        Interruption::endBySignal();
    return (int) status;
}
} // namespace lumo::cli
