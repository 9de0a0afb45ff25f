/*
 * Breeds generations of candidate patches from marked parents and keeps the history of an
 * interactive evolution. breedGeneration cuts the parents to the first three and gathers the units
 * free of locks. It then breeds each candidate with its own random stream, drawn from the seed and
 * the candidate's number, and makes the result valid against the reference. Evolution stores each
 * generation with its own marks, so the newest marks pick the next parents and Back returns to
 * earlier marks untouched.
 */
#include "explore/Evolution.h"

#include "explore/ExploreRandom.h"
#include "explore/UnitChanges.h"
#include "explore/ValidResult.h"
#include "store/ModulationRoutes.h"

#include <algorithm>
#include <cmath>

namespace lumo::explore
{
namespace
{
    /** The parent a parameter comes from: parent r of n (best first) weighs n - r. */
    size_t drawParent (size_t count, ExploreRandom& random) noexcept
    {
        // Parent weights n, n-1, ..., 1 sum to n(n+1)/2. With three parents, a ticket of 0-2 picks
        // the first, 3-4 the second and 5 the third, since the first subtraction that goes below
        // zero ends the walk.
        const auto total = (int) (count * (count + 1) / 2);
        auto ticket = random.below (total);
        for (size_t parent = 0; parent < count; ++parent)
        {
            ticket -= (int) (count - parent);
            if (ticket < 0)
                return parent;
        }
        return 0;
    }

    /** Whether the parent's value of the unit is one no other parent has. */
    bool isOwnedBy (const ExploreUnit& unit, size_t parent, const std::vector<Patch>& parents) noexcept
    {
        for (size_t other = 0; other < parents.size(); ++other)
            if (other != parent && unit.sameIn (parents[parent], parents[other]))
                return false;
        return true;
    }

    /** Whether tidying the result may change the unit's bytes after breeding: the routes are
        cleaned and wave numbers brought within their wavetables. A parameter kept from a
        parent is one of the others where there is one. */
    bool mayBeTidied (const ExploreUnit& unit) noexcept
    {
        const auto i = unit.index();
        return (i >= modulation::firstIndex && i <= modulation::lastIndex) || i == 29 || i == 45;
    }

    void mutate (const ExploreUnit& unit, Patch& patch, ExploreRandom& random) noexcept
    {
        if (unit.kind == ParameterKind::numeric)
            unitchange::stepRandomly (unit, patch, 0.25, random);
        else if (unit.kind == ParameterKind::choice)
            unitchange::drawOtherValue (unit, patch, random);
    }

    Patch breedOne (const std::vector<Patch>& parents, const std::vector<const ExploreUnit*>& freeUnits, double mutation,
                    ExploreRandom& random)
    {
        // The child starts as the first parent, so any byte that no free unit covers stays that
        // parent's.
        auto child = parents.front();
        std::vector<bool> kept (freeUnits.size(), false);

        // One parameter of its own from each parent, where a parent has any.
        if (parents.size() > 1)
        {
            for (size_t parent = 0; parent < parents.size(); ++parent)
            {
                std::vector<size_t> owned;
                // The first pass looks only at units that tidying leaves alone. Tidy-prone units
                // are tried only when that pass found none, since a tidied byte might no longer be
                // the parent's own.
                for (const bool tidied : { false, true })
                {
                    if (tidied && ! owned.empty())
                        break;
                    for (size_t u = 0; u < freeUnits.size(); ++u)
                        if (! kept[u] && mayBeTidied (*freeUnits[u]) == tidied && isOwnedBy (*freeUnits[u], parent, parents))
                            owned.push_back (u);
                }
                if (owned.empty())
                    continue;
                const auto u = owned[(size_t) random.below ((int) owned.size())];
                freeUnits[u]->copy (parents[parent], child);
                // A kept unit is skipped by the crossover and mutation below, so the parent's own
                // value survives breeding.
                kept[u] = true;
            }
        }

        for (size_t u = 0; u < freeUnits.size(); ++u)
        {
            if (kept[u])
                continue;
            const auto& unit = *freeUnits[u];
            const auto& from = parents[drawParent (parents.size(), random)];
            unit.copy (from, child);
            // A number sometimes lands between two parents instead of on one of them.
            if (unit.kind == ParameterKind::numeric && parents.size() > 1 && random.chance (0.25))
            {
                const auto& other = parents[(size_t) random.below ((int) parents.size())];
                const auto a = (double) from[(size_t) unit.index()], b = (double) other[(size_t) unit.index()];
                child[(size_t) unit.index()] = (Byte) juce::jlimit (unit.minimum, unit.maximum, (int) std::lround (a + (b - a) * random.unit()));
            }
            if (random.chance (mutation))
                mutate (unit, child, random);
        }
        return child;
    }
} // namespace

std::vector<Patch> breedGeneration (const std::vector<Patch>& allParents, const Patch& reference, const LockSet& locks, std::uint64_t seed,
                                    int mutationPercent)
{
    if (allParents.empty())
        return {};
    // Parents past the third are dropped; the first counts most in drawParent.
    const std::vector<Patch> parents (allParents.begin(), allParents.begin() + juce::jmin ((int) allParents.size(), maximumParents));

    const auto held = heldBytes (locks);
    std::vector<const ExploreUnit*> freeUnits;
    for (const auto& unit : exploreUnits())
        if (isFree (unit, held))
            freeUnits.push_back (&unit);

    // Out-of-range percentages are clamped: 150 breeds with a probability of 1.0, and -5 with
    // none.
    const auto mutation = juce::jlimit (0, 100, mutationPercent) / 100.0;
    std::vector<Patch> generation;
    generation.reserve (candidatesPerGeneration);
    for (int n = 0; n < candidatesPerGeneration; ++n)
    {
        // Giving each candidate its own seed makes candidate n the same whatever the others draw.
        ExploreRandom random (ExploreRandom::derivedSeed (seed, (std::uint64_t) n));
        generation.push_back (validResult (reference, breedOne (parents, freeUnits, mutation, random), held));
    }
    return generation;
}

bool Evolution::start (const std::vector<Patch>& parents, const Patch& referenceSound, const LockSet& lockSet, std::uint64_t seed)
{
    // With no parents, the running evolution, its reference and its locks stay as they were.
    if (parents.empty())
        return false;
    reference = referenceSound;
    locks = lockSet;
    generations.clear();
    generations.push_back ({ breedGeneration (parents, reference, locks, seed), {} });
    return true;
}

const std::vector<Patch>& Evolution::candidates() const noexcept
{
    static const std::vector<Patch> none;
    return generations.empty() ? none : generations.back().candidates;
}

const std::vector<int>& Evolution::marks() const noexcept
{
    static const std::vector<int> none;
    return generations.empty() ? none : generations.back().marks;
}

bool Evolution::toggleMark (int candidate)
{
    if (generations.empty() || ! juce::isPositiveAndBelow (candidate, (int) candidates().size()))
        return false;
    auto& marked = generations.back().marks;
    if (const auto found = std::find (marked.begin(), marked.end(), candidate); found != marked.end())
    {
        marked.erase (found);
        return true;
    }
    // Removing a mark is always allowed, but a new one is refused once maximumParents (three) are
    // marked.
    if ((int) marked.size() >= maximumParents)
        return false;
    marked.push_back (candidate);
    return true;
}

bool Evolution::nextGeneration (std::uint64_t seed)
{
    if (generations.empty() || generations.back().marks.empty())
        return false;
    std::vector<Patch> parents;
    // Marks keep the order in which they were given, so the first marked becomes the first parent,
    // the one drawn most often.
    for (auto candidate : generations.back().marks)
        parents.push_back (generations.back().candidates[(size_t) candidate]);
    generations.push_back ({ breedGeneration (parents, reference, locks, seed), {} });
    return true;
}

bool Evolution::back()
{
    // The first generation is never popped, so candidates() stays non-empty once started.
    if (generations.size() < 2)
        return false;
    generations.pop_back();
    return true;
}
} // namespace lumo::explore
