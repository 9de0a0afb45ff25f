#include "cli/FetchRun.h"

#include "transfer/TransferReports.h"

namespace lumo::cli
{
namespace
{
    juce::var numbers (const std::vector<int>& items)
    {
        juce::Array<juce::var> list;
        for (auto item : items)
            list.add (item);
        return list;
    }
} // namespace

void FetchRun::runFetch (LibrarianFetch& fetch, Describe describe)
{
    session = &fetch.getSession();
    session->onProgress = [this, describe] (const TransferSession::Progress& p) {
        const auto text = describe (p);
        progress().show (text.fraction, text.stage, text.note);
    };
    // The session reports its end from the message loop, never from inside a call of ours.
    session->onFinished = [this] (const TransferSession::Result& result) {
        session = nullptr;
        fetched (result);
    };
    session->onProgress (session->getProgress());
    session->start();
}

void FetchRun::cancel()
{
    if (session != nullptr && session->isRunning())
        session->cancel();
    else
        CommandRun::cancel();
}

juce::DynamicObject::Ptr FetchRun::fieldsOf (const TransferSession::Result& result)
{
    juce::DynamicObject::Ptr fields (new juce::DynamicObject());
    fields->setProperty ("expected", result.expected);
    fields->setProperty ("received", result.received);
    fields->setProperty ("missing", numbers (result.missing));
    fields->setProperty ("damaged", numbers (result.damaged));
    fields->setProperty ("repeats", result.repeats);
    return fields;
}

void FetchRun::failFetch (const TransferSession::Result& r,
                          const FetchedItems& items,
                          const Link& link,
                          const juce::File& file,
                          const juce::DynamicObject::Ptr& fields)
{
    using Outcome = TransferSession::Outcome;
    const auto notWritten = "Nothing was written to " + file.getFullPathName() + ".";
    const auto counted = juce::String (r.received) + " of " + juce::String (r.expected) + " " + items.many + " had arrived";

    switch (r.outcome)
    {
        case Outcome::cancelled:
            return fail (ExitStatus::failed, "Cancelled when " + counted + ". " + notWritten, fields);
        case Outcome::noOutput:
            return fail (ExitStatus::notReached, "No MIDI output is open, so nothing was asked of Lumo.", fields);
        case Outcome::outputFailed:
            return fail (ExitStatus::failed, "The MIDI output stopped taking data while asking for " + items.all + ". " + notWritten, fields);
        case Outcome::complete:
        case Outcome::incomplete:
            break;
    }

    if (! r.anyReply)
        return fail (ExitStatus::notReached,
                     "Lumo did not answer: none of " + items.all + " arrived. " + notWritten + "\n"
                         + "Check that MIDI from Lumo is connected (\"" + programName + " ports\" lists the ports) and that Lumo's Device ID is "
                         + juce::String (link.getDeviceNumber()) + " (--device).",
                     fields);

    fail (ExitStatus::failed,
          "Only " + juce::String (r.received) + " of " + items.all + " arrived intact.\n" + transferreport::missingReplies (r, items.one, items.many) + "\n"
              + notWritten,
          fields);
}
} // namespace lumo::cli
