#pragma once

#include "explore/LockSet.h"

#include <cstdint>
#include <vector>

namespace lumo::explore
{
constexpr int candidatesPerGeneration = 16;
constexpr int maximumParents = 3;
/** How much a candidate differs from what it was bred from: each free parameter mutates with
    this percentage as its probability. */
constexpr int defaultMutationPercent = 10;

/** A generation of candidates bred from one to three parents (more are ignored), the first
    counting most: each candidate takes each free parameter from one parent (the first three
    times as often as the third, with three parents), sometimes a number between two parents,
    then mutates. With several parents, every candidate keeps at least one parameter in which
    each parent differs from all the others, untouched by the mutation, so that something of
    every parent the user marked lives on. Candidate n is drawn from the seed and n alone.
    `reference` is the sound the locked bytes come from (the edit buffer). With no parents the
    generation is empty. */
std::vector<Patch> breedGeneration (const std::vector<Patch>& parents, const Patch& reference, const LockSet& locks, std::uint64_t seed,
                                    int mutationPercent = defaultMutationPercent);

/** Interactive evolution: the generations so far, the user's marks on the newest, and Back. */
class Evolution
{
public:
    /** The first generation, bred from one to three sounds (false, and nothing changed, for
        none). */
    bool start (const std::vector<Patch>& parents, const Patch& reference, const LockSet& locks, std::uint64_t seed);

    /** The newest generation's candidates; empty before start(). */
    const std::vector<Patch>& candidates() const noexcept;

    /** 1 for the first generation; 0 before start(). */
    int generationNumber() const noexcept { return (int) generations.size(); }

    /** Marks a candidate as one of the best, after those marked before, or takes its mark
        away when it has one. A fourth mark is refused (false). */
    bool toggleMark (int candidate);

    /** The marked candidates, best first. */
    const std::vector<int>& marks() const noexcept;

    /** Breeds the next generation from the marked candidates, best first; false when none is
        marked. */
    bool nextGeneration (std::uint64_t seed);

    /** Back to the previous generation, with its marks as they were; false at the first. */
    bool back();

private:
    struct Generation
    {
        std::vector<Patch> candidates;
        std::vector<int> marks;
    };

    std::vector<Generation> generations;
    Patch reference {};
    LockSet locks;
};
} // namespace lumo::explore
