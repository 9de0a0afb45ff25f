#pragma once

#include "transfer/BackupRun.h"
#include "transfer/RestoreRun.h"
#include "transfer/TransferSession.h"

#include <juce_core/juce_core.h>

#include <vector>

/** What the user is told at the end of a transfer: counts and the exact programs concerned, so
    that the result can be trusted (and acted on). */
namespace lumo::transferreport
{
/** "5", "5 and 9", "5, 9 and 77", with runs shown as "0 to 63". */
juce::String numberList (const std::vector<int>& numbers);

/** The same for banks, by letter: "A, C and E to G". */
juce::String bankList (const std::vector<int>& banks);

/** The items of a fetch that never arrived intact, one line each for those with no reply and
    those whose reply arrived damaged ("No reply for patches 5 and 9, even after asking
    again."); empty when nothing is missing. The items are named as in "patch", "patches". */
juce::String missingReplies (const TransferSession::Result& result, const juce::String& oneItem, const juce::String& items);

/** Get Bank into an editor bank (0 = A). */
juce::String patchBankGet (const TransferSession::Result& result, int synthBank, int editorBank);

/** Get Multi Bank. */
juce::String multiBankGet (const TransferSession::Result& result);

/** "About 4 min 16 s left"; empty for no estimate (a negative one). */
juce::String timeLeft (double seconds);

juce::String backup (const BackupResult& result);
juce::String restore (const RestoreResult& result);
} // namespace lumo::transferreport
