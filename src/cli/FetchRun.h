#pragma once

#include "cli/CommandRun.h"
#include "transfer/FetchProgressText.h"
#include "transfer/LibrarianFetch.h"

namespace lumo::cli
{
/** What a fetch brings, in words for its result. */
struct FetchedItems
{
    /** "the 128 patches of Bank A", "the 128 multis" */
    juce::String all;
    /** "patch", "multi" */
    juce::String one;
    /** "patches", "multis" */
    juce::String many;
};

/** Why a fetch saved nothing, as the command ends with it. */
struct FetchFailure
{
    ExitStatus status;
    juce::String message;
};

/** For a fetch that did not bring everything (any outcome but a complete one): `targetPath`
    is the file left unwritten, `advice` what to check when Lumo did not answer at all. */
FetchFailure describeFetchFailure (const TransferSession::Result& result, const FetchedItems& items, const juce::String& targetPath,
                                   const juce::String& advice);

/** A command that saves in a file (-o) what one of the window's fetches (Get Bank, Get Multi
    Bank) brings into a store, the fetch seen through to the end by its transfer session,
    repeats included. The progress goes to the terminal; Ctrl+C cancels the session as the
    window's Cancel does. The file is written only when everything arrived, through the store's
    own Save. A command of this kind says what it fetches and how it saves. */
class FetchRun : public CommandRun
{
public:
    using CommandRun::CommandRun;

    void start() final;
    void cancel() override;

protected:
    /** Checks the command's own operands; false when it has ended the command. */
    virtual bool checkOperands() { return true; }

    /** The fetch into one of the link's stores. */
    virtual std::unique_ptr<LibrarianFetch> makeFetch (Link& link, const TransferClock& clock) = 0;

    virtual transferreport::FetchProgressText describe (const TransferSession::Progress& progress) const = 0;
    virtual FetchedItems items() const = 0;

    /** Saves the store's content in the file; a problem goes to the link's notifier. */
    virtual void save (Link& link, const juce::File& file) = 0;

    /** What was saved: the command's own fields, and the result's text. */
    virtual juce::String describeSaved (Link& link, const juce::File& file, juce::DynamicObject& fields) = 0;

    /** The command's own fields, whatever the outcome. */
    virtual void addFields (juce::DynamicObject&) const {}

private:
    void fetched (const TransferSession::Result& result);
    void failFetch (const TransferSession::Result& result, const juce::DynamicObject::Ptr& fields);

    SystemTransferClock systemClock;
    juce::File target;
    std::unique_ptr<Link> synthLink;
    std::unique_ptr<LibrarianFetch> fetch;
};
} // namespace lumo::cli
