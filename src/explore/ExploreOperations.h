#pragma once

#include "explore/LockSet.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace lumo::explore
{
/** The operations that make new sounds from the ones there are. Each is a pure function of its
    inputs and a seed: the same seed gives the same bytes, here and in any later version that
    keeps these algorithms. Every result is a valid patch (see validResult): the locked bytes
    are the source's, everything else within the catalogue's range, the routes clean.
    Amounts are percentages, brought into their range (1..100 for randomise, 0..100 for the
    others). */

constexpr int minimumAmount = 1;
constexpr int maximumAmount = 100;

/** Every free numeric parameter moves by a random step whose spread is the amount's share of
    its range (at 100 % it may go anywhere); every free choice changes, to another value of its
    list, with the amount as its probability. The name never changes. */
Patch randomise (const Patch& source, int amountPercent, const LockSet& locks, std::uint64_t seed);

enum class NudgeDirection
{
    toward,
    away
};

constexpr int maximumNudgeTargets = 4;

/** Moves the source toward (or away from) one to four sounds (more are ignored; none leaves
    the source as it is). A numeric parameter goes the amount's share of the way to the
    targets' mean, and never past it; away, it goes as far the other way (or, where it sits on
    the mean, a step of the amount's share of a quarter of its range, either way). A choice
    takes the value most of the targets have (the first target's on a tie) with the amount as
    its probability; away, one that a target has becomes one none of them has. */
Patch nudge (const Patch& source, const std::vector<Patch>& targets, NudgeDirection direction, int amountPercent, const LockSet& locks,
             std::uint64_t seed);

/** The source mixed with another sound: each numeric parameter the amount's share of the way
    to the other's value, each choice (and the name) the other's with the amount as its
    probability. At 0 % the result is the source; at 100 % the other's free bytes. */
Patch merge (const Patch& source, const Patch& other, int amountPercent, const LockSet& locks, std::uint64_t seed);

constexpr int numMorphCorners = 4;

/** A point of the morph pad: x from the left edge, y from the top, each 0..1 (brought into
    that range). The corners are, in order, top left, top right, bottom left, bottom right. */
struct MorphPoint
{
    double x = 0.0, y = 0.0;
};

/** The sound at a point of the pad: every numeric parameter the corners' mean, each corner
    weighted by its closeness to the point (bilinear: the weight of a corner falls to zero at
    the far edges), every choice the nearest corner's (the earlier corner on a tie). At a
    corner, exactly that corner's free bytes. `reference` is the sound that the locked bytes
    come from (the edit buffer as the drag began); no seed, since nothing is drawn. */
Patch morph (const Patch& reference, const std::array<Patch, numMorphCorners>& corners, MorphPoint point, const LockSet& locks);

/** The name of the n-th variation of a sound: "Warm Pad v017", the source's name (trailing
    spaces dropped) cut short where the number would not fit the 22 characters of a name. */
juce::String variationName (const juce::String& sourceName, int number);

/** `count` variations of the source (each randomised at the amount with a seed of its own,
    drawn from `seed` and its number, so variation 5 is the same whether 5 or 128 are made),
    named by variationName from number 1 on. The name is the one thing besides the free
    parameters that changes: naming them is what the user asked for. */
std::vector<Patch> variations (const Patch& source, int count, int amountPercent, const LockSet& locks, std::uint64_t seed);

/** The name bytes of a patch as text, trailing spaces included. */
juce::String nameOf (const Patch& patch);

/** Writes the name into the patch's name bytes as PatchRecord::setName does. */
void setName (Patch& patch, const juce::String& name);
} // namespace lumo::explore
