#pragma once

#include "cli/CommandLineParser.h"
#include "cli/ExitStatus.h"
#include "cli/Link.h"
#include "cli/Output.h"
#include "cli/Progress.h"

#include <functional>

namespace lumo::cli
{
/** What a running command reports to. */
class CommandContext
{
public:
    CommandContext (const Command& command, const Arguments& arguments, Output& output, Progress& progress, std::function<void (ExitStatus)> onFinish);

    const Command& command;
    const Arguments& arguments;
    Output& output;
    Progress& progress;

    /** The first call counts; the program then leaves its message loop. */
    void finish (ExitStatus status);
    bool isFinished() const noexcept { return finished; }

private:
    std::function<void (ExitStatus)> onFinish;
    bool finished = false;
};

/** One command at work. The program makes it from the command's table entry, calls start() on
    the message thread and runs the message loop until the command ends through succeed(),
    fail() or wrongUsage(); a command that waits for the synthesizer ends from one of the
    callbacks start() set up. Ctrl+C and SIGTERM call cancel(). The run is destroyed on the
    message thread before the program ends, so its transfers, stores and link go with it. */
class CommandRun
{
public:
    explicit CommandRun (CommandContext& context);
    virtual ~CommandRun() = default;

    virtual void start() = 0;

    /** Stops what runs, as the window's Cancel does, and ends the command. The default ends it
        at once: for a command that has nothing running that could be stopped half-way. */
    virtual void cancel();

    bool isFinished() const noexcept { return context.isFinished(); }

protected:
    const Arguments& arguments() const noexcept { return context.arguments; }
    Progress& progress() noexcept { return context.progress; }
    /** For a result written as it comes (Output::beginList); succeed() or fail() ends it. */
    Output& output() noexcept { return context.output; }

    /** Ends the command: the text (or with --json the fields) on standard output. */
    void succeed (const juce::String& text, const juce::DynamicObject::Ptr& fields = nullptr);

    /** Ends the command: the message on standard error (and with --json the fields, with the
        message, on standard output). */
    void fail (ExitStatus status, const juce::String& message, const juce::DynamicObject::Ptr& fields = nullptr);

    /** Ends the command with status 2: what is wrong, and where the help is. */
    void wrongUsage (const juce::String& problem);

    /** Opens the command's link to the synthesizer; when that fails, the command has ended
        (wrong options, or no such port) and the result is null. */
    std::unique_ptr<Link> openLink (bool needsInput);

    /** A file named on the command line, relative to the current folder. */
    static juce::File fileNamed (const juce::String& text);

    /** Why a file to be written cannot be (it is a folder, or its folder does not exist), so
        that the command can say so before it asks anything of the synthesizer; empty when
        nothing speaks against it. */
    static juce::String whyNotWritable (const juce::File& file);

private:
    CommandContext& context;
};
} // namespace lumo::cli
