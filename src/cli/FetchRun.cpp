/*
 * Runs a fetch from the synthesizer and saves the result to the -o file, leaving each fetch's kind
 * to a subclass. start checks the operands and the target file, opens the link, builds the fetch
 * and wires its session. Progress goes to the terminal and the end is delivered to fetched.
 * fetched writes the file only for a complete result, and the same JSON fields accompany success
 * or failure. describeFetchFailure maps each incomplete outcome to an exit status and a message.
 */
#include "cli/FetchRun.h"

#include "midi/SendFailures.h"
#include "transfer/TransferReports.h"

namespace lumo::cli
{
namespace
{
    // Lists of program numbers, such as missing or damaged items, become JSON arrays.
    juce::var numbers (const std::vector<int>& items)
    {
        juce::Array<juce::var> list;
        for (auto item : items)
            list.add (item);
        return list;
    }

    juce::DynamicObject::Ptr fieldsOf (const TransferSession::Result& result)
    {
        juce::DynamicObject::Ptr fields (new juce::DynamicObject());
        fields->setProperty ("expected", result.expected);
        fields->setProperty ("received", result.received);
        fields->setProperty ("missing", numbers (result.missing));
        fields->setProperty ("damaged", numbers (result.damaged));
        fields->setProperty ("repeats", result.repeats);
        return fields;
    }
} // namespace

void FetchRun::start()
{
    if (! checkOperands())
        return;

    target = fileNamed (arguments().value (option::output));
    // The target is checked before the link is opened, so an unwritable file stops the run before
    // anything is asked of the synthesizer.
    if (const auto problem = whyNotWritable (target); problem.isNotEmpty())
        return fail (ExitStatus::failed, problem);

    synthLink = openLink (true);
    if (synthLink == nullptr)
        return;

    fetch = makeFetch (*synthLink, systemClock);
    auto& session = fetch->getSession();
    session.onProgress = [this] (const TransferSession::Progress& p) {
        const auto text = describe (p);
        progress().show (text.fraction, text.stage, text.note);
    };
    // The session reports its end from the message loop, never from inside a call of ours.
    session.onFinished = [this] (const TransferSession::Result& result) { fetched (result); };
    // The current progress is shown once before the session starts, so the terminal has a display
    // from the first moment.
    session.onProgress (session.getProgress());
    session.start();
}

void FetchRun::cancel()
{
    // While the session runs, cancelling goes to the session. Its onFinished then reports the
    // cancelled outcome through fetched, and the command ends there rather than here.
    if (fetch != nullptr && fetch->getSession().isRunning())
        fetch->getSession().cancel();
    else
        CommandRun::cancel();
}

void FetchRun::fetched (const TransferSession::Result& result)
{
    // The fields are built before the outcome is checked, so the JSON carries the counts and file
    // even when nothing is saved.
    auto fields = fieldsOf (result);
    fields->setProperty ("file", target.getFullPathName());
    addFields (*fields);
    if (! result.isComplete())
        return failFetch (result, fields);

    save (*synthLink, target);
    // Saving reports problems only through the link's notifier, so any warning taken here means
    // the file was not written.
    if (const auto problem = synthLink->getNotifier().takeWarnings(); problem.isNotEmpty())
        return fail (ExitStatus::failed, target.getFullPathName() + " could not be written.\n" + problem, fields);
    succeed (describeSaved (*synthLink, target, *fields), fields);
}

void FetchRun::failFetch (const TransferSession::Result& r, const juce::DynamicObject::Ptr& fields)
{
    const auto failure = describeFetchFailure (r, items(), target.getFullPathName(), noAnswerAdvice (*synthLink));
    fail (failure.status, failure.message, fields);
}

FetchFailure describeFetchFailure (const TransferSession::Result& r, const FetchedItems& what, const juce::String& targetPath,
                                   const juce::String& advice)
{
    using Outcome = TransferSession::Outcome;
    const auto notWritten = "Nothing was written to " + targetPath + ".";
    // For example, this reads "40 of 128 patches had arrived. ".
    const auto arrived = juce::String (r.received) + " of " + juce::String (r.expected) + " " + what.many + " had arrived. ";

    switch (r.outcome)
    {
        case Outcome::cancelled:
            return { ExitStatus::failed, "Cancelled when " + arrived + notWritten };
        case Outcome::noOutput:
            return { ExitStatus::notReached, "No MIDI output is open, so nothing was asked of Lumo." };
        case Outcome::outputFailed:
            return { ExitStatus::failed, "The MIDI output stopped taking data while asking for " + what.all + ". " + notWritten };
        case Outcome::deviceGone:
            return { ExitStatus::notReached,
                     "Stopped: " + sendfailure::deviceWentAway (r.lostPort) + " while asking for " + what.all + ", when " + arrived + notWritten };
        // Complete and incomplete results share the reply-based reporting below. The caller sends
        // only non-complete results here.
        case Outcome::complete:
        case Outcome::incomplete:
            break;
    }

    // If nothing answered at all, the synthesizer counts as not reached, and the link's advice is
    // added. A partial answer is an ordinary failure that lists what is missing.
    if (! r.anyReply)
        return { ExitStatus::notReached, "Lumo did not answer: none of " + what.all + " arrived. " + notWritten + "\n" + advice };

    return { ExitStatus::failed, "Only " + juce::String (r.received) + " of " + what.all + " arrived intact.\n"
                                     + transferreport::missingReplies (r, what.one, what.many) + "\n" + notWritten };
}
} // namespace lumo::cli
