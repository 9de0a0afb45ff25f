// Randomise and Variations: new sounds drawn around one sound.

#include "explore/ExploreOperations.h"
#include "explore/UnitChanges.h"
#include "explore/ValidResult.h"
#include "store/PatchRecord.h"

#include <algorithm>

namespace lumo::explore
{
namespace
{
    // A percentage below lowest is raised to it and one above maximumAmount lowered, then turned
    // into a share: 40 gives 0.4.
    double share (int amountPercent, int lowest) noexcept { return juce::jlimit (lowest, maximumAmount, amountPercent) / 100.0; }
} // namespace

Patch randomise (const Patch& source, int amountPercent, const LockSet& locks, std::uint64_t seed)
{
    const auto amount = share (amountPercent, minimumAmount);
    const auto held = heldBytes (locks);
    ExploreRandom random (seed);
    auto result = source;
    // Every unit draws from the one seeded sequence in this fixed order, so a seed and a set of
    // locks give the same patch each time; a name unit is free but neither branch touches it, so
    // the source's name stays.
    for (const auto& unit : exploreUnits())
    {
        if (! isFree (unit, held))
            continue;
        if (unit.kind == ParameterKind::numeric)
            unitchange::stepRandomly (unit, result, amount, random);
        else if (unit.kind == ParameterKind::choice && random.chance (amount))
            unitchange::drawOtherValue (unit, result, random);
    }
    return validResult (source, result, held);
}

juce::String nameOf (const Patch& patch)
{
    return nameFromBytes (patch.data() + PatchRecord::nameOffset, PatchRecord::nameLength);
}

void setName (Patch& patch, const juce::String& name)
{
    // The name goes through a PatchRecord so its bytes are encoded as setName encodes them; only
    // the name's range is copied back, and every other byte of the patch stays as it was.
    auto record = PatchRecord::fromParameters (patch.data());
    record.setName (name);
    std::copy_n (record.bytes.begin() + PatchRecord::nameOffset, PatchRecord::nameLength, patch.begin() + PatchRecord::nameOffset);
}

juce::String variationName (const juce::String& sourceName, int number)
{
    // Number 7 gives " v007" and 1234 gives " v1234"; with 22 name characters, " v007" leaves 17
    // for the source's name, which is cut and then trimmed again so no space is left before the
    // suffix.
    const auto suffix = " v" + juce::String (juce::jmax (0, number)).paddedLeft ('0', 3);
    const auto room = juce::jmax (0, PatchRecord::nameLength - suffix.length());
    return sourceName.trimEnd().substring (0, room).trimEnd() + suffix;
}

std::vector<Patch> variations (const Patch& source, int count, int amountPercent, const LockSet& locks, std::uint64_t seed)
{
    std::vector<Patch> made;
    made.reserve ((size_t) juce::jmax (0, count));
    const auto sourceName = nameOf (source);
    for (int number = 1; number <= count; ++number)
    {
        // Variation n's seed depends only on the seed and n, so the third variation is the same
        // whether 3 or 10 are asked for; a count of 0 or less makes none.
        auto variation = randomise (source, amountPercent, locks, ExploreRandom::derivedSeed (seed, (std::uint64_t) number));
        setName (variation, variationName (sourceName, number));
        made.push_back (variation);
    }
    return made;
}
} // namespace lumo::explore
