#pragma once

#include "transfer/TransferSession.h"

#include <juce_core/juce_core.h>

/** What a fetch shows while it runs, in the window's progress box and on the command line
    alike. */
namespace lumo::transferreport
{
struct FetchProgressText
{
    /** 0..1 */
    double fraction = 0.0;
    /** "Bank C: 57 of 128 patches received" */
    juce::String stage;
    /** Said while the missing items are asked for again; empty otherwise. */
    juce::String note;
};

/** Get Bank of synthesizer bank `synthBank` (0 = A). */
FetchProgressText patchBankProgress (const TransferSession::Progress& progress, int synthBank);

/** Get Multi Bank. */
FetchProgressText multiBankProgress (const TransferSession::Progress& progress);
} // namespace lumo::transferreport
