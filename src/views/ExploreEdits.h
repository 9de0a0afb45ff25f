#pragma once

#include "explore/EditBufferSends.h"
#include "explore/ExploreOperations.h"
#include "history/PatchEdits.h"
#include "library/SoundLineage.h"

#include <deque>
#include <functional>
#include <optional>

namespace lumo
{
/** A sound an Explore operation works from, with the name the user knows it by. */
struct ExploreSound
{
    explore::Patch patch {};
    juce::String name;

    static ExploreSound of (const PatchRecord& record);
};

enum class ExploreOperation
{
    randomise,
    nudgeToward,
    nudgeAway,
    merge,
    variations
};

/** An operation with its settings: what "Again" repeats. */
struct ExploreRequest
{
    ExploreOperation operation = ExploreOperation::randomise;
    int amountPercent = 30;
    /** The sounds to nudge toward or away from (up to four), or the one to merge with. */
    std::vector<ExploreSound> others;
    /** Where variations go: editor bank, first slot and how many (cut at the bank's end). */
    int bank = 0, firstSlot = 0, count = 16;
};

/** What the Explore page does to the sound data, without a window: each operation on the
    patch being edited or on an editor bank is one step of the history, named after it, with a
    fresh seed; the morph pad's drag is one step, Lumo following it as fast as the link allows
    and never behind it; a sound an operation made carries its lineage until it enters the
    library. The original (what Compare plays) is left as it was chosen. Message thread. */
class ExploreEdits
{
public:
    using SeedSource = std::function<std::uint64_t()>;
    using Clock = std::function<double()>;

    /** Without a seed source, seeds come from the system's random numbers; without a clock, the
        system's high-resolution millisecond counter paces the morph's sends. */
    explicit ExploreEdits (PatchEdits& edits, SeedSource seeds = {}, Clock clock = {});

    PatchEdits& getEdits() const noexcept { return edits; }
    const explore::LockSet& getLocks() const noexcept { return locks; }
    void setLocks (const explore::LockSet& newLocks) { locks = newLocks; }

    /** The patch being edited, as the operations see it. */
    ExploreSound editBuffer() const;

    // Operations -----------------------------------------------------------------------------
    /** Carries the request out with a fresh seed; false (nothing done) when it lacks what it
        needs (no sound to nudge toward or merge with, no slot for variations). */
    bool perform (const ExploreRequest& request);
    /** The last operation again, with the same settings and a fresh seed. */
    bool again();
    const std::optional<ExploreRequest>& getLastRequest() const noexcept { return lastRequest; }
    std::uint64_t getLastSeed() const noexcept { return lastSeed; }

    /** A fresh seed for an operation made elsewhere (a generation). */
    std::uint64_t freshSeedForOthers() { return freshSeed(); }

    /** The step's name: "Randomise 30 %", "Merge with Warm Pad 40 %". */
    static juce::String describe (const ExploreRequest& request);

    // Morph pad ------------------------------------------------------------------------------
    void setMorphCorners (const std::array<ExploreSound, explore::numMorphCorners>& corners);
    bool hasMorphCorners() const noexcept { return morphCorners.has_value(); }
    const std::array<ExploreSound, explore::numMorphCorners>* getMorphCorners() const noexcept
    {
        return morphCorners.has_value() ? &*morphCorners : nullptr;
    }
    /** A drag begins: one step until endMorph. False without corners. */
    bool beginMorph();
    /** The point moved: the patch being edited becomes the morph there, and Lumo is sent it
        when the link is free (else it is held, only the newest). The views are not refreshed
        here (see refreshViews): a drag asks for many moves. */
    void moveMorph (explore::MorphPoint point);
    void endMorph();
    bool isMorphing() const noexcept { return morphBefore.has_value(); }
    /** Sends a morph patch held back, once the link is free; true while one is still held. */
    bool pollSends();

    // Evolution ------------------------------------------------------------------------------
    /** A candidate becomes the patch being edited (one step), carrying its lineage. */
    void takeIntoEditBuffer (const explore::Patch& patch, const juce::String& stepName, library::SoundLineage lineage);

    // Lineage --------------------------------------------------------------------------------
    /** The lineage of the patch being edited: the last operation that made it, for as long as
        the patch it was made from stays the one chosen (edits after it keep it; choosing,
        initialising, fetching or committing another patch ends it, and so does going back to
        the patch the operation started from). */
    library::SoundLineage editBufferLineage() const;
    /** The lineage of a patch about to enter the library: that of a sound an operation made
        with these very bytes, else the patch being edited's when these are its bytes. */
    library::SoundLineage lineageFor (const Byte* patch224) const;
    /** Remembers the lineage of a sound made elsewhere (an evolution candidate). */
    void rememberMade (const explore::Patch& patch, library::SoundLineage lineage);

    static library::SoundLineage lineageOf (const juce::String& operation, int amountPercent, std::uint64_t seed,
                                            const std::vector<ExploreSound>& parents);

private:
    std::uint64_t freshSeed();
    /** The patch being edited becomes `patch`; Lumo gets the bytes that differ, or the whole
        patch when that is shorter on the wire. Views are refreshed. */
    void bringEditBufferTo (const explore::Patch& patch);
    void changeEditBuffer (const juce::String& stepName, const explore::Patch& result, library::SoundLineage lineage);
    bool performVariations (const ExploreRequest& request, std::uint64_t seed);
    void setEditBufferLineage (library::SoundLineage made, const explore::Patch& parent);

    PatchEdits& edits;
    SoundStore& store;
    SeedSource seeds;
    Clock clock;
    explore::LockSet locks = explore::LockSet::defaults();

    std::optional<ExploreRequest> lastRequest;
    std::uint64_t lastSeed = 0;

    std::optional<std::array<ExploreSound, explore::numMorphCorners>> morphCorners;
    std::optional<EditBufferState> morphBefore;
    explore::Patch morphReference {};
    explore::MorphPoint morphPoint;
    explore::NewestWinsSends sends;

    library::SoundLineage lineage;
    PatchRecord lineageOriginal;
    /** The patch being edited before the operation: back to it (Undo), it has no lineage. */
    explore::Patch lineageParent {};
    static constexpr size_t maximumMadeKept = 512;
    std::deque<std::pair<explore::Patch, library::SoundLineage>> madeSounds;
};
} // namespace lumo
