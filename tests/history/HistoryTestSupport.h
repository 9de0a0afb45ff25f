#pragma once

#include "history/MultiEdits.h"
#include "history/PatchEdits.h"
#include "multi/MultiTestSupport.h"
#include "store/StoreTestSupport.h"
#include "support/ParameterChanges.h"

#include <climits>

namespace lumo::test
{
/** A history that keeps everything: for runs longer than the program's limit. */
inline EditHistory::Limits unlimited() { return { INT_MAX / 2, INT_MAX / 2 }; }

/** The sound store on fake ports with its history, compare and edits. */
struct PatchHistoryRig : FakeStoreRig
{
    EditHistory history;
    PatchCompare compare { store, history };
    PatchEdits edits { store, history, compare };

    /** The parameter changes sent since the last call (other frames read as index -1). */
    std::vector<ParameterChange> takeSentChanges()
    {
        auto changes = parameterChangesIn (sentFrames());
        clearSent();
        return changes;
    }
};

/** The multi store on fake ports with its history and edits. */
struct MultiHistoryRig : CapturingMultiStore
{
    EditHistory history;
    MultiEdits edits { store, history };

    /** The MultiParameterChange frames sent since the last call, as (part, byte, value). */
    std::vector<std::array<int, 3>> takeSentPartChanges()
    {
        std::vector<std::array<int, 3>> changes;
        for (const auto& frame : sentFrames())
            if (frame.size() > 8 && frame[4] == sysex::command::multiParameterChange)
                changes.push_back ({ frame[6], frame[7], frame[8] });
        clearSent();
        return changes;
    }
};

/** Every slot of both editor banks as bytes, for comparing whole states. */
inline std::vector<Bytes> banksOf (const SoundStore& store)
{
    std::vector<Bytes> all;
    for (int bank = 0; bank < SoundStore::numBanks; ++bank)
        for (int slot = 0; slot < SoundStore::numSlots; ++slot)
            all.push_back (parametersOf (store.getSlot (bank, slot)));
    return all;
}
} // namespace lumo::test
