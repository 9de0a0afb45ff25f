/*
 * Turns a session's progress into what a fetch shows: a fraction, a stage line with the received
 * count, and a note that appears only once the session is in a later round.
 */
#include "transfer/FetchProgressText.h"

#include "common/BankLetter.h"
#include "transfer/TransferReports.h"

namespace lumo::transferreport
{
namespace
{
    // Dividing by at least 1 keeps an expected count of zero from dividing by zero: 0 of 0 gives
    // 0.0, and 57 of 128 gives about 0.445.
    double fractionOf (const TransferSession::Progress& p) { return (double) p.received / juce::jmax (1, p.expected); }
    juce::String countOf (const TransferSession::Progress& p) { return juce::String (p.received) + " of " + juce::String (p.expected); }
} // namespace

FetchProgressText patchBankProgress (const TransferSession::Progress& p, int synthBank)
{
    return { fractionOf (p),
             "Bank " + bankLetter (synthBank) + ": " + countOf (p) + " patches received",
             p.round > 0 ? "Asking again for the patches still missing" : "" };
}

FetchProgressText multiBankProgress (const TransferSession::Progress& p)
{
    return { fractionOf (p), "Multis: " + countOf (p) + " received", p.round > 0 ? "Asking again for the multis still missing" : "" };
}
} // namespace lumo::transferreport
