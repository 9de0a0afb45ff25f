#pragma once

#include "explore/Evolution.h"
#include "views/ExploreEdits.h"

namespace lumo
{
/** Interactive evolution as the Explore page offers it: generations of 16 candidates bred from
    one to three parents, heard one by one on Lumo without touching the patch being edited,
    the best marked in order to breed the next generation, Back to the one before, and any
    candidate taken into the patch being edited (one step) or into the library, with its
    lineage. Message thread. */
class ExploreEvolution
{
public:
    explicit ExploreEvolution (ExploreEdits& explore);

    /** The first generation, from these parents (the first counting most; more than three
        are left out). False with none. */
    bool start (std::vector<ExploreSound> parents);

    int generationNumber() const noexcept { return evolution.generationNumber(); }
    const std::vector<explore::Patch>& candidates() const noexcept { return evolution.candidates(); }
    juce::String candidateName (int candidate) const;
    /** How many bytes of the candidate differ from the patch being edited. */
    int differencesFromEditBuffer (int candidate) const;
    const std::vector<int>& marks() const noexcept { return evolution.marks(); }
    bool toggleMark (int candidate) { return evolution.toggleMark (candidate); }
    bool nextGeneration();
    bool back();

    /** Lumo plays the candidate in place of the patch being edited, which stays as it is. */
    void audition (int candidate);
    bool isAuditioning() const noexcept { return auditioning; }
    /** Lumo goes back to the patch being edited (sent whole), when a candidate was heard. */
    void endAudition();

    /** The candidate becomes the patch being edited: one step of the history. */
    bool take (int candidate);
    /** The candidate goes into the library, with its lineage. */
    bool addToLibrary (int candidate);

    library::SoundLineage lineageOf (int candidate) const;

private:
    struct Generation
    {
        std::uint64_t seed = 0;
        std::vector<ExploreSound> parents;
    };

    bool isCandidate (int candidate) const noexcept { return juce::isPositiveAndBelow (candidate, (int) candidates().size()); }
    void rememberLineages();

    ExploreEdits& explore;
    explore::Evolution evolution;
    std::vector<Generation> generations;
    bool auditioning = false;
};
} // namespace lumo
