#pragma once

#include "cli/CommandRun.h"
#include "transfer/FetchProgressText.h"
#include "transfer/LibrarianFetch.h"

#include <functional>

namespace lumo::cli
{
/** What a fetch brought, in words for its result. */
struct FetchedItems
{
    /** "the 128 patches of Bank A", "the 128 multis" */
    juce::String all;
    /** "patch", "multi" */
    juce::String one;
    /** "patches", "multis" */
    juce::String many;
};

/** A command whose work is one of the window's fetches (Get Bank, Get Multi Bank), seen
    through to the end by its transfer session, repeats included: the progress goes to the
    terminal, Ctrl+C cancels the session as the window's Cancel does, and the command ends in
    `fetched` with the session's result. The file is written only when everything arrived. */
class FetchRun : public CommandRun
{
public:
    using CommandRun::CommandRun;

    void cancel() override;

protected:
    using Describe = std::function<transferreport::FetchProgressText (const TransferSession::Progress&)>;

    /** Starts the fetch's session; `fetched` follows. The command owns the fetch (after the
        store it fills, so that it goes first). */
    void runFetch (LibrarianFetch& fetch, Describe describe);

    virtual void fetched (const TransferSession::Result& result) = 0;

    /** Ends the command after a fetch that did not bring everything: what arrived, what did
        not and why, and that `file` was not written. */
    void failFetch (const TransferSession::Result& result,
                    const FetchedItems& items,
                    const Link& link,
                    const juce::File& file,
                    const juce::DynamicObject::Ptr& fields);

    /** The fetch's counts, and the items that did not arrive, as JSON fields. */
    static juce::DynamicObject::Ptr fieldsOf (const TransferSession::Result& result);

private:
    TransferSession* session = nullptr;
};
} // namespace lumo::cli
