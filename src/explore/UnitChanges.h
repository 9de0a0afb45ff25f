#pragma once

// Steps on one unit that several operations share.

#include "explore/ExploreParameters.h"
#include "explore/ExploreRandom.h"

namespace lumo::explore::unitchange
{
/** A value moved past an end of the range comes back from that end, as far as it went past
    (a step never piles values up at the ends); what is still outside is clamped. */
int reflectInto (int value, int minimum, int maximum) noexcept;

/** x rounded down or up, up with the probability of its fraction: small steps still move a
    value on average, and never past the next whole number. */
int roundRandomly (double x, ExploreRandom& random) noexcept;

/** Which of a several-byte choice's options the patch holds; -1 for none of them. */
int optionHeld (const ExploreUnit& unit, const Patch& patch) noexcept;

/** Sets the choice to a value drawn from those it does not hold (any, when it holds none). */
void drawOtherValue (const ExploreUnit& unit, Patch& patch, ExploreRandom& random) noexcept;

/** Numeric step of random size: spread is the largest step as a share of the range. */
void stepRandomly (const ExploreUnit& unit, Patch& patch, double spread, ExploreRandom& random) noexcept;
} // namespace lumo::explore::unitchange
