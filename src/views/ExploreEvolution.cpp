/*
 * Wraps an explore::Evolution so the Explore page can breed generations of candidate patches, and
 * keeps for each generation the seed and parent sounds needed to rebuild every candidate's
 * lineage. start and nextGeneration push a Generation record only after the evolution call
 * succeeds, then call rememberLineages. back pops a record only after the evolution steps back,
 * which keeps `generations` in step with the evolution. audition plays a candidate and sets a
 * flag. endAudition resends the whole edit buffer only while that flag is set. take clears the
 * flag because the candidate's bytes end up in the edit buffer.
 */
#include "views/ExploreEvolution.h"

#include "explore/ExploreRandom.h"

namespace lumo
{
ExploreEvolution::ExploreEvolution (ExploreEdits& e) : explore (e) {}

bool ExploreEvolution::start (std::vector<ExploreSound> parents)
{
    if (parents.empty())
        return false;
    // Any parents beyond explore::maximumParents are dropped from the end, so the first parents,
    // which count most, are kept.
    if (parents.size() > (size_t) explore::maximumParents)
        parents.resize ((size_t) explore::maximumParents);
    std::vector<explore::Patch> patches;
    for (const auto& p : parents)
        patches.push_back (p.patch);
    // The same seed goes to the evolution and into the Generation record, so lineageOf can later
    // derive each candidate's own seed from it.
    const auto seed = explore.freshSeedForOthers();
    if (! evolution.start (patches, explore.editBuffer().patch, explore.getLocks(), seed))
        return false;
    // A fresh start replaces all earlier generation records rather than adding to them.
    generations = { { seed, std::move (parents) } };
    rememberLineages();
    return true;
}

juce::String ExploreEvolution::candidateName (int candidate) const
{
    // An out-of-range index gives an empty name; trailing spaces of the patch name are trimmed.
    return isCandidate (candidate) ? explore::nameOf (candidates()[(size_t) candidate]).trimEnd() : juce::String();
}

int ExploreEvolution::differencesFromEditBuffer (int candidate) const
{
    if (! isCandidate (candidate))
        return 0;
    const auto& patch = candidates()[(size_t) candidate];
    const auto buffer = explore.editBuffer().patch;
    int count = 0;
    // Counts the positions where the two patches hold different bytes, e.g. patches differing only
    // at bytes 3 and 7 give 2.
    for (size_t i = 0; i < patch.size(); ++i)
        count += patch[i] != buffer[i] ? 1 : 0;
    return count;
}

bool ExploreEvolution::nextGeneration()
{
    if (marks().empty())
        return false;
    // The parents are read from the current marks and candidates before evolution.nextGeneration
    // replaces them; reversing these steps would record the wrong parents.
    Generation next { explore.freshSeedForOthers(), {} };
    for (const auto m : marks())
        next.parents.push_back ({ candidates()[(size_t) m], candidateName (m) });
    if (! evolution.nextGeneration (next.seed))
        return false;
    // The record is pushed only on success, keeping one record per generation the evolution holds.
    generations.push_back (std::move (next));
    rememberLineages();
    return true;
}

bool ExploreEvolution::back()
{
    if (! evolution.back())
        return false;
    // The record is dropped only once the evolution itself has stepped back.
    generations.pop_back();
    return true;
}

library::SoundLineage ExploreEvolution::lineageOf (int candidate) const
{
    // Empty when the index is out of range or no generation has been started.
    if (! isCandidate (candidate) || generations.empty())
        return {};
    // Candidate n is bred from its own seed, drawn from the generation's and n alone.
    const auto& g = generations.back();
    return ExploreEdits::lineageOf ("evolve", explore::defaultMutationPercent,
                                    explore::ExploreRandom::derivedSeed (g.seed, (std::uint64_t) candidate), g.parents);
}

void ExploreEvolution::rememberLineages()
{
    // Hands every candidate of the newest generation, with its lineage, to
    // ExploreEdits::rememberMade.
    for (int n = 0; n < (int) candidates().size(); ++n)
        explore.rememberMade (candidates()[(size_t) n], lineageOf (n));
}

void ExploreEvolution::audition (int candidate)
{
    if (! isCandidate (candidate))
        return;
    explore.getEdits().getStore().sendPatchToPlay (candidates()[(size_t) candidate].data());
    // Lets endAudition know that Lumo is not playing the edit buffer.
    auditioning = true;
}

void ExploreEvolution::endAudition()
{
    if (! auditioning)
        return;
    // Cleared before sending, so a second call does nothing.
    auditioning = false;
    explore.getEdits().getStore().sendWholeEditBuffer();
}

bool ExploreEvolution::take (int candidate)
{
    if (! isCandidate (candidate))
        return false;
    // Lumo is sent the bytes in which the candidate differs from the patch being edited: it
    // ends on the candidate whichever it played last, since every byte sent is the candidate's.
    auditioning = false;
    // The history step counts candidates from 1, e.g. candidate 0 of generation 2 reads "take
    // candidate 1 of generation 2".
    explore.takeIntoEditBuffer (candidates()[(size_t) candidate],
                                "take candidate " + juce::String (candidate + 1) + " of generation " + juce::String (generationNumber()),
                                lineageOf (candidate));
    return true;
}

bool ExploreEvolution::addToLibrary (int candidate)
{
    auto* sightings = explore.getEdits().getStore().getPatchSightings();
    if (! isCandidate (candidate) || sightings == nullptr)
        return false;
    // Reports the candidate's bytes with an add-to-library source; this returns false when the
    // store has no sightings object.
    sightings->patchSeen (candidates()[(size_t) candidate].data(), { SourceKind::addToLibrary, -1, -1, {} });
    return true;
}
} // namespace lumo
