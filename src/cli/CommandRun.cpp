/*
 * Carries one command from its start to its single ending. CommandContext::finish runs onFinish
 * only on its first call, and succeed, fail and wrongUsage each return early once the context is
 * finished, so a second ending, such as a late callback after cancel, writes nothing. Each ending
 * stops the progress display before the result is written. openLink and the two file helpers let
 * commands end with a usage error or a failure before asking anything of the synthesizer.
 */
#include "cli/CommandRun.h"

#include "cli/Help.h"

namespace lumo::cli
{
CommandContext::CommandContext (const Command& c, const Arguments& a, Output& o, Progress& p, std::function<void (ExitStatus)> f)
    : command (c), arguments (a), output (o), progress (p), onFinish (std::move (f))
{
}

void CommandContext::finish (ExitStatus status)
{
    if (finished)
        return;
    finished = true;
    progress.end();
    if (onFinish)
        onFinish (status);
}

CommandRun::CommandRun (CommandContext& c) : context (c) {}

void CommandRun::cancel()
{
    // A run already finished ignores this, since fail returns early.
    fail (ExitStatus::failed, "Cancelled.");
}

void CommandRun::succeed (const juce::String& text, const juce::DynamicObject::Ptr& fields)
{
    if (isFinished())
        return;
    context.progress.end();
    context.output.result (ExitStatus::done, text, fields);
    context.finish (ExitStatus::done);
}

void CommandRun::fail (ExitStatus status, const juce::String& message, const juce::DynamicObject::Ptr& fields)
{
    if (isFinished())
        return;
    context.progress.end();
    context.output.result (status, message, fields);
    context.finish (status);
}

void CommandRun::wrongUsage (const juce::String& problem)
{
    if (isFinished())
        return;
    context.progress.end();
    context.output.problem (problem + "\n" + helpHint (&context.command));
    context.finish (ExitStatus::wrongUsage);
}

std::unique_ptr<Link> CommandRun::openLink (bool needsInput)
{
    auto opening = Link::open (arguments(), needsInput);
    // Bad options end the command with the help hint; any other failed opening ends it with that
    // opening's status, such as notReached. The caller gets null in both cases and must stop.
    if (opening.status == ExitStatus::wrongUsage)
        wrongUsage (opening.problem);
    else if (opening.link == nullptr)
        fail (opening.status, opening.problem);
    return std::move (opening.link);
}

juce::File CommandRun::fileNamed (const juce::String& text)
{
    // A relative name is resolved against the current folder; an absolute one stays as it is.
    return juce::File::getCurrentWorkingDirectory().getChildFile (text);
}
juce::String CommandRun::whyNotWritable (const juce::File& file)
{
    if (file.isDirectory())
        return file.getFullPathName() + " is a folder; name a file to write";
    // Only the existence of the folder is checked, not whether it may be written to.
    if (! file.getParentDirectory().isDirectory())
        return "there is no folder " + file.getParentDirectory().getFullPathName() + " to write " + file.getFileName() + " in";
    return {};
}
} // namespace lumo::cli
