#pragma once

#include "explore/LockSet.h"

namespace lumo::explore
{
/** The bytes an operation keeps from its source: the locked ones, every byte of a unit with a
    locked byte (a voice mode is changed whole or not at all), and the fixed bytes. */
ByteSet heldBytes (const LockSet& locks);

/** Whether an operation may change the unit. */
bool isFree (const ExploreUnit& unit, const ByteSet& held) noexcept;

/** Makes what an operation put together a patch Lumo can play and the user can trust:
    - the held bytes are the source's, byte for byte (even where the source's own byte is out
      of range: a lock promises the byte, not a repair);
    - every other byte lies within the catalogue's minimum and maximum;
    - a wave number that is not held lies within its wavetable (the oscillator page shows
      nothing past the last wave);
    - the modulation routes are cleaned as "Clean All Routes" cleans them. Cleaning moves
      routes between slots, so when it would change a held matrix byte, the whole matrix is
      the source's instead: the lock wins over the tidying. */
Patch validResult (const Patch& source, const Patch& candidate, const ByteSet& held) noexcept;

/** Whether the patch's modulation matrix is as "Clean All Routes" leaves it. */
bool hasCleanRoutes (const Patch& patch) noexcept;
} // namespace lumo::explore
