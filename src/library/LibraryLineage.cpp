// Lineage: what a sound made by an Explore operation came from, and its family in the library.

#include "library/LineageStatements.h"

#include "library/SoundIdentity.h"

#include <set>

namespace lumo::library
{
namespace
{
    constexpr int operationLength = 40;
    constexpr int parentNameLength = 64;
} // namespace

void Library::linkWaitingChildren (SoundId sound, std::int64_t fingerprint)
{
    if (lineageStatements != nullptr)
        lineageStatements->linkWaiting.bind (1, sound).bind (2, fingerprint).run();
}

void Library::keepLineage (SoundId sound, const SoundLineage& lineage)
{
    if (lineageStatements == nullptr || lineage.empty())
        return;
    auto& s = *lineageStatements;

    // The first lineage a sound gets is the one kept. The same bytes can be reached again
    // later (an operation repeated with its seed, a merge at 100 % that gives back the other
    // sound, the sound recorded from Lumo's edit buffer and then committed): a later lineage
    // would rewrite how the sound came to be under the descendants that already follow it,
    // and could make a sound an ancestor of its own parent.
    s.insertLineage.bind (1, sound)
        .bind (2, withoutLineBreaks (lineage.operation).substring (0, operationLength))
        .bind (3, juce::jlimit (0, 100, lineage.amountPercent))
        .bind (4, (std::int64_t) lineage.seed);
    const bool kept = s.insertLineage.step();
    s.insertLineage.reset();
    if (! kept)
        return;

    const auto parents = juce::jmin ((int) lineage.parentFingerprints.size(), maximumParentsKept);
    for (int position = 0; position < parents; ++position)
    {
        const auto fingerprint = (std::int64_t) lineage.parentFingerprints[(size_t) position];
        s.soundWithFingerprint.bind (1, fingerprint).bind (2, sound);
        std::optional<SoundId> parent;
        if (s.soundWithFingerprint.step() && ! s.soundWithFingerprint.isNull (0))
            parent = s.soundWithFingerprint.integer (0);
        s.soundWithFingerprint.reset();

        // The name is kept even for a parent in the library: it is what remains if that sound
        // is deleted.
        s.insertParent.bind (1, sound)
            .bind (2, position)
            .bind (3, fingerprint)
            .bind (4, withoutLineBreaks (lineage.parentNames[position]).trimEnd().substring (0, parentNameLength));
        if (parent.has_value())
            s.insertParent.bind (5, *parent);
        else
            s.insertParent.bindNull (5);
        s.insertParent.run();
    }
}

void Library::readLineage (SoundDetails& details)
{
    if (lineageStatements == nullptr)
        return;
    auto& s = *lineageStatements;
    const auto sound = details.row.id;

    s.lineageOf.bind (1, sound);
    if (s.lineageOf.step())
    {
        LineageDetails lineage;
        lineage.operation = withoutLineBreaks (s.lineageOf.text (0));
        lineage.amountPercent = (int) juce::jlimit<std::int64_t> (0, 100, s.lineageOf.integer (1));
        lineage.seed = (std::uint64_t) s.lineageOf.integer (2);
        details.lineage = std::move (lineage);
    }
    s.lineageOf.reset();

    if (details.lineage.has_value())
    {
        auto& lineage = *details.lineage;
        s.parentsOf.bind (1, sound).bind (2, maximumParentsRead);
        while (s.parentsOf.step())
        {
            LineageParent parent;
            parent.fingerprint = (std::uint64_t) s.parentsOf.integer (0);
            parent.sound = s.parentsOf.isNull (2) ? 0 : s.parentsOf.integer (2);
            parent.name = withoutLineBreaks (parent.sound != 0 ? s.parentsOf.text (3) : s.parentsOf.text (1));
            lineage.parents.push_back (std::move (parent));
        }
        s.parentsOf.reset();

        s.countParents.bind (1, sound);
        if (s.countParents.step())
            lineage.parentsLeftOut = juce::jmax<std::int64_t> (0, s.countParents.integer (0) - (std::int64_t) lineage.parents.size());
        s.countParents.reset();
    }

    s.countChildren.bind (1, sound);
    if (s.countChildren.step())
        details.children = s.countChildren.integer (0);
    s.countChildren.reset();
}

std::optional<SoundFamily> Library::family (SoundId sound, FamilyLimits limits)
{
    return read (std::optional<SoundFamily>(), [&]() -> std::optional<SoundFamily> {
        // One snapshot: a writer on another connection never shows half a change.
        db.execute ("BEGIN");
        struct EndRead
        {
            sqlite::Database& db;
            ~EndRead()
            {
                try
                {
                    db.execute ("COMMIT");
                }
                catch (const sqlite::Error&)
                {
                }
            }
        } endRead { db };

        const auto self = row (sound);
        if (! self)
            return std::nullopt;
        SoundFamily family;
        family.sound = *self;
        if (lineageStatements == nullptr)
            return family;

        // Every sound is visited once, whatever loops the links make, and the limits bound both
        // the reading and what is kept.
        std::set<SoundId> seen { sound };
        const auto walk = [&] (sqlite::Statement& next, std::vector<FamilyMember>& found) {
            std::vector<SoundId> generation { sound };
            for (int distance = 1; ! generation.empty(); ++distance)
            {
                if (distance > limits.generations)
                {
                    family.cutShort = true;
                    return;
                }
                std::vector<SoundId> following;
                for (auto id : generation)
                {
                    const auto room = limits.members - (int) found.size();
                    // One more than there is room for tells that the limit cut the family short.
                    next.bind (1, id).bind (2, juce::jmax (0, room) + 1);
                    std::vector<SoundId> ids;
                    while (next.step())
                        ids.push_back (next.integer (0));
                    next.reset();
                    for (auto relative : ids)
                    {
                        if (! seen.insert (relative).second)
                            continue;
                        if ((int) found.size() >= limits.members)
                        {
                            family.cutShort = true;
                            return;
                        }
                        if (auto r = row (relative))
                        {
                            found.push_back ({ *r, distance });
                            following.push_back (relative);
                        }
                    }
                }
                generation = std::move (following);
            }
        };
        walk (lineageStatements->parentIds, family.ancestors);
        walk (lineageStatements->childIds, family.descendants);
        return family;
    });
}
} // namespace lumo::library
