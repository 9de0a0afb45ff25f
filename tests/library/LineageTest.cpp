// Sounds made by the Explore operations keep their parents, operation, amount and seed in the
// library: through a restart, a migration, parents that arrive late or are deleted, and family
// trees that a damaged or hostile file makes huge or circular.

#include "library/Library.h"
#include "library/LibraryFixtures.h"
#include "library/LibrarySchema.h"
#include "library/SoundIdentity.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::library;
using namespace lumo::test;

namespace
{
// Every sighting here is an addition to the library with no bank or slot (-1). The empty lineage
// by default means the sound came from no operation.
PatchSighting sightingOf (const PatchBytes& patch, TimeMs time, SoundLineage lineage = {})
{
    auto sighting = PatchSighting::of (patch.data(), { SourceKind::addToLibrary, -1, -1, {} }, time);
    sighting.lineage = std::move (lineage);
    return sighting;
}

// Each parent is recorded as the fingerprint of its bytes and its name text, in the order given. A
// parent given twice is recorded twice, as ParentsArrivingLater relies on.
SoundLineage lineageOf (const juce::String& operation, int amount, std::uint64_t seed, const std::vector<const PatchBytes*>& parents)
{
    SoundLineage lineage { operation, amount, seed, {}, {} };
    for (const auto* parent : parents)
    {
        lineage.parentFingerprints.push_back (fingerprintOf (parent->data()));
        lineage.parentNames.add (nameText (parent->data() + PatchRecord::nameOffset));
    }
    return lineage;
}

// Returns 0 when the add gives back no patch, so a failed add shows up as id 0.
SoundId addOne (Library& library, const PatchSighting& sighting)
{
    const auto added = library.add ({ sighting });
    EXPECT_TRUE (added.result.wasOk()) << added.result.getErrorMessage();
    return added.patches.empty() ? 0 : added.patches[0].sound;
}

/** The parents as "name#id" (id 0 for one not in the library), in order. */
juce::String parentsText (const std::optional<SoundDetails>& details)
{
    // A missing sound and a sound without lineage give the same text.
    if (! details || ! details->lineage)
        return "(no lineage)";
    juce::StringArray parts;
    for (const auto& p : details->lineage->parents)
        parts.add (p.name + "#" + juce::String (p.sound));
    return parts.joinIntoString (", ");
}

// Pairs each member's name with how many generations away it is.
std::vector<std::pair<juce::String, int>> namesOf (const std::vector<FamilyMember>& members)
{
    std::vector<std::pair<juce::String, int>> names;
    for (const auto& m : members)
        names.emplace_back (m.row.name, m.generations);
    return names;
}
} // namespace

TEST (Lineage, IsKeptThroughARestartAndTheFirstOneStays)
{
    TemporaryFolder temp;
    const auto file = temp.file ("library.sqlite");
    juce::Random random (340);
    const auto pad = randomPatch (random, "Warm Pad");
    const auto bell = randomPatch (random, "Bright \"Bell\" 100%");
    const auto merged = randomPatch (random, "Warm Pad v001");
    const std::uint64_t seed = 0xfedcba9876543210ull; // the top bit set: stored in a signed column
    SoundId padId = 0, bellId = 0, mergedId = 0;
    {
        // Scoped so that this Library is closed before the file is opened again below.
        Library library (file);
        padId = addOne (library, sightingOf (pad, 100));
        bellId = addOne (library, sightingOf (bell, 200));
        // Merged from pad and bell at 30 %, with a seed whose top bit is set.
        mergedId = addOne (library, sightingOf (merged, 300, lineageOf ("merge", 30, seed, { &pad, &bell })));
        // Reached again by another operation: the lineage it first came with stays.
        addOne (library, sightingOf (merged, 400, lineageOf ("randomise", 80, 7, { &bell })));
    }

    Library library (file);
    const auto details = library.details (mergedId);
    ASSERT_TRUE (details && details->lineage);
    EXPECT_EQ (details->lineage->operation, "merge");
    EXPECT_EQ (details->lineage->amountPercent, 30);
    EXPECT_EQ (details->lineage->seed, seed);
    // The parents come back in the recorded order, with their quote and percent characters intact,
    // and linked to the ids the library gave them.
    EXPECT_EQ (parentsText (details), "Warm Pad#" + juce::String (padId) + ", Bright \"Bell\" 100%#" + juce::String (bellId));
    EXPECT_EQ (details->lineage->parents[0].fingerprint, fingerprintOf (pad.data()));
    // Nothing has been made from the merge.
    EXPECT_EQ (details->children, 0);
    EXPECT_EQ (details->sources.size(), 1u) << "one source, seen twice";

    const auto parent = library.details (padId);
    ASSERT_TRUE (parent);
    EXPECT_FALSE (parent->lineage.has_value());
    // pad has one child, the merge.
    EXPECT_EQ (parent->children, 1);
}

TEST (Lineage, ASoundSeenBeforeWithoutLineageGetsItsFirstAndNeverItself)
{
    // Lumo's edit buffer is recorded after an operation, before the result is committed: the
    // sound is there without lineage when the commit brings it. A merge at 0 % gives back the
    // source's bytes: the sound is not its own parent.
    TemporaryFolder temp;
    Library library (temp.file ("library.sqlite"));
    juce::Random random (341);
    const auto source = randomPatch (random, "Glass*Bell");
    const auto other = randomPatch (random, "Sub Bass");
    const auto result = randomPatch (random, "Glass*Bell v002");

    // The result is first seen in the edit buffer, with no lineage, at time 10.
    const auto resultId = addOne (library, PatchSighting::of (result.data(), { SourceKind::editBuffer, -1, -1, {} }, 10));
    // The commit with lineage finds the same sound and gives it its first lineage. The source is
    // not in the library yet, so its parent shows as #0.
    EXPECT_EQ (addOne (library, sightingOf (result, 20, lineageOf ("randomise", 12, 99, { &source }))), resultId);
    EXPECT_EQ (parentsText (library.details (resultId)), "Glass*Bell#0");

    // The source itself now arrives from a 0 % merge that names it as a parent.
    const auto sourceId = addOne (library, sightingOf (source, 30, lineageOf ("merge", 0, 5, { &source, &other })));
    // The reference to itself is kept by name only, at #0, so the sound never becomes its own
    // parent while its lineage is still stored.
    EXPECT_EQ (parentsText (library.details (sourceId)), "Glass*Bell#0, Sub Bass#0");
    // The earlier result's link now resolves to the newly added source.
    EXPECT_EQ (parentsText (library.details (resultId)), "Glass*Bell#" + juce::String (sourceId));
    const auto family = library.family (sourceId);
    ASSERT_TRUE (family);
    // There are no ancestors: neither the link to itself nor the unresolved Sub Bass gives one.
    EXPECT_TRUE (family->ancestors.empty());
    EXPECT_EQ (namesOf (family->descendants), (std::vector<std::pair<juce::String, int>> { { "Glass*Bell v002", 1 } }));
}

TEST (Lineage, ParentsArrivingLaterAreFoundAndADeletedOneKeepsItsName)
{
    TemporaryFolder temp;
    Library library (temp.file ("library.sqlite"));
    juce::Random random (342);
    const auto a = randomPatch (random, "Warm Pad");
    const auto b = randomPatch (random, "Choir ~ Air");
    const auto child = randomPatch (random, "Evolved 3");

    // Parents in the same batch as the child, after it, and one that never comes.
    const auto never = randomPatch (random, "Lost Corner");
    // The parents are a, b, one that is never added, and a again, so the same parent sits at
    // positions 0 and 3.
    auto lineage = lineageOf ("morph", 25, 1234, { &a, &b, &never, &a });
    // This name is shown below as "Lost Corner": the tab and the newline do not survive into the
    // stored name.
    lineage.parentNames.set (2, "Lost\tCorner\n"); // a name from elsewhere: never two lines
    // The child and parent a come in one batch, child first, and the link is still made within the
    // batch.
    const auto added = library.add ({ sightingOf (child, 10, lineage), sightingOf (a, 11) });
    ASSERT_TRUE (added.result.wasOk());
    // The patches come back in the order of the sightings.
    const auto childId = added.patches[0].sound, aId = added.patches[1].sound;
    EXPECT_EQ (parentsText (library.details (childId)),
               "Warm Pad#" + juce::String (aId) + ", Choir ~ Air#0, Lost Corner#0, Warm Pad#" + juce::String (aId));

    // The parent arrives under another name: the library's name is shown.
    const auto bId = addOne (library, sightingOf (renamed (b, "Choir 2"), 20));
    EXPECT_EQ (parentsText (library.details (childId)), "Warm Pad#" + juce::String (aId) + ", Choir 2#" + juce::String (bId)
                                                            + ", Lost Corner#0, Warm Pad#" + juce::String (aId));
    // a is listed twice in the lineage but still counts one child.
    EXPECT_EQ (library.details (aId)->children, 1) << "a parent twice is one child";

    // Deleted, the recorded name stands in; back again (under a new id), it is found again.
    ASSERT_TRUE (library.deleteSounds ({ aId }).wasOk());
    // With a deleted, both of its positions fall back to the recorded name and id 0.
    EXPECT_EQ (parentsText (library.details (childId)), "Warm Pad#0, Choir 2#" + juce::String (bId) + ", Lost Corner#0, Warm Pad#0");
    const auto aAgain = addOne (library, sightingOf (a, 30));
    // a comes back as a new sound with an id above the child's, and the child's link finds it
    // again.
    EXPECT_GT (aAgain, childId);
    EXPECT_EQ (library.details (childId)->lineage->parents[0].sound, aAgain);

    // Deleting the child takes its lineage with it.
    ASSERT_TRUE (library.deleteSounds ({ childId }).wasOk());
    // b has lost its only child.
    EXPECT_EQ (library.details (bId)->children, 0);
}

TEST (Lineage, FamilyOfAThreeGenerationTree)
{
    //   Saw Lead    Sub Bass          (grandparents)
    //        \      /      \
    //        Mix One      Nudged      (parents)
    //              \      /
    //              Grandchild
    TemporaryFolder temp;
    Library library (temp.file ("library.sqlite"));
    juce::Random random (343);
    const auto saw = randomPatch (random, "Saw Lead"), sub = randomPatch (random, "Sub Bass");
    const auto mix = randomPatch (random, "Mix One"), nudged = randomPatch (random, "Nudged");
    const auto grandchild = randomPatch (random, "Grandchild");
    const auto unrelated = randomPatch (random, "Unrelated");
    // The grandchild first: every link waits for its sound.
    const auto grandchildId = addOne (library, sightingOf (grandchild, 1, lineageOf ("evolve", 20, 3, { &mix, &nudged })));
    addOne (library, sightingOf (mix, 2, lineageOf ("merge", 50, 1, { &saw, &sub })));
    addOne (library, sightingOf (nudged, 3, lineageOf ("nudge toward", 40, 2, { &sub })));
    const auto subId = addOne (library, sightingOf (sub, 4));
    addOne (library, sightingOf (saw, 5));
    // A sound outside the tree, which no family here should list.
    addOne (library, sightingOf (unrelated, 6));

    using Names = std::vector<std::pair<juce::String, int>>;
    const auto ofGrandchild = library.family (grandchildId);
    ASSERT_TRUE (ofGrandchild);
    EXPECT_EQ (ofGrandchild->sound.name, "Grandchild");
    // Ancestors come nearest generation first. Sub Bass, reached through both parents, is listed
    // once, at generation 2.
    EXPECT_EQ (namesOf (ofGrandchild->ancestors), (Names { { "Mix One", 1 }, { "Nudged", 1 }, { "Saw Lead", 2 }, { "Sub Bass", 2 } }));
    EXPECT_TRUE (ofGrandchild->descendants.empty());
    // No limit stopped the walk.
    EXPECT_FALSE (ofGrandchild->cutShort);

    const auto ofSub = library.family (subId);
    ASSERT_TRUE (ofSub);
    EXPECT_TRUE (ofSub->ancestors.empty());
    EXPECT_EQ (namesOf (ofSub->descendants), (Names { { "Mix One", 1 }, { "Nudged", 1 }, { "Grandchild", 2 } }))
        << "a sound reached twice is listed once";

    // Mix One is the first ancestor, as checked above.
    const auto mixId = ofGrandchild->ancestors[0].row.id;
    const auto ofMix = library.family (mixId);
    ASSERT_TRUE (ofMix);
    EXPECT_EQ (namesOf (ofMix->ancestors), (Names { { "Saw Lead", 1 }, { "Sub Bass", 1 } }));
    EXPECT_EQ (namesOf (ofMix->descendants), (Names { { "Grandchild", 1 } }));

    // None of the six sounds here has this id, so there is no family at all.
    EXPECT_FALSE (library.family (9999).has_value());
}

TEST (Lineage, AHostileFileCannotMakeTheFamilyLoopOrGrowWithoutBound)
{
    TemporaryFolder temp;
    const auto file = temp.file ("library.sqlite");
    juce::Random random (344);
    std::vector<SoundId> chain;
    {
        Library library (file);
        // Writes 60 sounds without lineage, Link 0 to Link 59, through this program, then closes
        // the library.
        for (int i = 0; i < 60; ++i)
            chain.push_back (addOne (library, sightingOf (randomPatch (random, "Link " + juce::String (i)), i)));
    }
    {
        // Written by something else: each sound the child of the one before, the first the
        // child of the last (a loop), and the first with more parents and longer names than
        // this program ever writes.
        sqlite::Database db (file, sqlite::Database::Access::readWriteCreate);
        // Plain statements on the file, so the rows skip whatever limits Library keeps when it
        // writes.
        auto lineage = db.prepare ("INSERT INTO lineage (sound_id, operation, amount, seed) VALUES (?1, ?2, ?3, ?4)");
        auto parent = db.prepare ("INSERT INTO lineage_parents (child_id, position, fingerprint, name, parent_id) VALUES (?1, ?2, ?3, ?4, ?5)");
        for (size_t i = 0; i < chain.size(); ++i)
        {
            // The operation is "evolve\n" repeated 1000 times (7000 characters), the amount is
            // 1000 and the seed is -1.
            lineage.bind (1, chain[i]).bind (2, juce::String::repeatedString ("evolve\n", 1000)).bind (3, 1000).bind (4, -1).run();
            // chain[i]'s parent at position 0 is chain[i - 1]. For i = 0 the index is (0 + 60 - 1)
            // % 60 = 59, which closes the loop.
            parent.bind (1, chain[i]).bind (2, 0).bind (3, (std::int64_t) i).bind (4, juce::String ("Parent")).bind (5, chain[(i + chain.size() - 1) % chain.size()]).run();
        }
        // Positions 1 to 39 give chain[0] 40 parents in all, each named with 100,000 characters
        // and linked to no sound.
        for (int position = 1; position < 40; ++position)
            parent.bind (1, chain[0]).bind (2, position).bind (3, 77).bind (4, juce::String::repeatedString ("Long Name ", 10000)).bindNull (5).run();
    }

    Library library (file);
    const auto details = library.details (chain[0]);
    ASSERT_TRUE (details && details->lineage);
    // Reading stops at maximumParentsRead parents and reports how many of the 40 were left out.
    EXPECT_EQ ((int) details->lineage->parents.size(), Library::maximumParentsRead);
    EXPECT_EQ (details->lineage->parentsLeftOut, 40 - Library::maximumParentsRead);
    // The operation comes back at most 40 characters long and without a newline, and the amount of
    // 1000 reads as 100.
    EXPECT_LE (details->lineage->operation.length(), 40);
    EXPECT_FALSE (details->lineage->operation.containsChar ('\n'));
    EXPECT_EQ (details->lineage->amountPercent, 100);
    EXPECT_LE (details->lineage->parents[1].name.length(), 64);

    // The whole loop, each sound once, however it is walked.
    const auto whole = library.family (chain[5], { 100, 1000 });
    ASSERT_TRUE (whole);
    // All 59 other sounds of the loop appear, each once, and chain[5] itself is not in its own
    // family.
    EXPECT_EQ (whole->ancestors.size() + whole->descendants.size(), chain.size() - 1);
    // Going up from chain[5] reaches chain[4] down to chain[0], then chain[59] down to chain[6],
    // so every relative is met as an ancestor.
    EXPECT_EQ (whole->descendants.size(), 0u) << "every relative was met as an ancestor first";
    EXPECT_FALSE (whole->cutShort);

    const auto fewGenerations = library.family (chain[5], { 10, 1000 });
    ASSERT_TRUE (fewGenerations);
    EXPECT_EQ (fewGenerations->ancestors.size(), 10u);
    // With 10 generations, the ancestors run from chain[4] at generation 1 to chain[55] at
    // generation 10.
    EXPECT_EQ (fewGenerations->ancestors.back().generations, 10);
    EXPECT_TRUE (fewGenerations->cutShort);

    const auto fewMembers = library.family (chain[5], { 100, 7 });
    ASSERT_TRUE (fewMembers);
    // Seven on each side: here the member limit holds for ancestors and descendants separately.
    EXPECT_EQ (fewMembers->ancestors.size(), 7u);
    EXPECT_EQ (fewMembers->descendants.size(), 7u);
    EXPECT_TRUE (fewMembers->cutShort);
}

TEST (Lineage, AVersionThreeLibraryOpensAsItWasWithoutLineage)
{
    // A library as version 3 left it: sounds (one deleted, so ids run on past it), a renamed
    // sound, sources counted, search words per name, a list.
    TemporaryFolder temp;
    const auto file = temp.file ("library.sqlite");
    juce::Random random (345);
    const auto pad = randomPatch (random, "Glass Pad");
    const auto bass = randomPatch (random, "Sub \"Bass\" 2");
    {
        sqlite::Database db (file, sqlite::Database::Access::readWriteCreate);
        // Builds the schema only up to version 3, the state before lineage, and fills it by hand.
        schema::bringUpTo (db, 3);
        auto sound = db.prepare ("INSERT INTO sounds (id, fingerprint, category, first_seen, name, name_id, voice_mode, wavetable1,"
                                 " wavetable2, favourite, hidden, last_source_kind, last_source_time, source_kinds)"
                                 " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)");
        auto body = db.prepare ("INSERT INTO sound_bodies (sound_id, body) VALUES (?1, ?2)");
        auto name = db.prepare ("INSERT INTO names (id, sound_id, bytes, text, first_seen) VALUES (?1, ?2, ?3, ?4, ?5)");
        auto source = db.prepare ("INSERT INTO sources (sound_id, name_id, kind, bank, slot, path, time, last_time, count)"
                                  " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
        auto words = db.prepare ("INSERT INTO name_words (rowid, words, sound_id) VALUES (?1, ?2, ?3)");
        // Ids 1 and 3, which leaves a gap at 2.
        const std::pair<SoundId, const PatchBytes*> sounds[] = { { 1, &pad }, { 3, &bass } };
        for (auto [id, patch] : sounds)
        {
            const auto traits = traitsOf (patch->data());
            const auto text = nameText (patch->data() + PatchRecord::nameOffset);
            // first_seen is 1000 * id. Sound 1 is a favourite and sound 3 is hidden, and
            // source_kinds holds one bit, for the file kind.
            sound.bind (1, id).bind (2, (std::int64_t) fingerprintOf (patch->data())).bind (3, traits.category).bind (4, 1000 * id)
                .bind (5, text).bind (6, id).bind (7, traits.voiceMode).bind (8, traits.wavetable1).bind (9, traits.wavetable2)
                .bind (10, id == 1 ? 1 : 0).bind (11, id == 3 ? 1 : 0).bind (12, (int) SourceKind::file).bind (13, 5000)
                .bind (14, 1 << (int) SourceKind::file).run();
            body.bind (1, id).bindBlob (2, patch->data(), soundBodySize).run();
            name.bind (1, id).bind (2, id).bindBlob (3, patch->data() + PatchRecord::nameOffset, PatchRecord::nameLength)
                .bind (4, text).bind (5, 1000 * id).run();
            // The name's search words go under the same rowid as the name.
            words.bind (1, id).bind (2, searchWords (traits, juce::StringArray (text))).bind (3, id).run();
            // One file source per sound, with a UTF-8 path and slot equal to the id, seen 3 times
            // between 1000 and 5000.
            source.bind (1, id).bind (2, id).bind (3, (int) SourceKind::file).bind (4, -1).bind (5, (int) id).bind (6, juce::String::fromUTF8 ("/banks/\xc3\x96 dd.syx"))
                .bind (7, 1000).bind (8, 5000).bind (9, 3).run();
        }
        // Sound 4 was added and deleted: AUTOINCREMENT remembers it.
        db.execute ("INSERT INTO sounds (id, fingerprint, category, first_seen) VALUES (4, 1, 0, 1); DELETE FROM sounds WHERE id = 4;"
                    " INSERT INTO lists (id, name, created) VALUES (1, 'Live set', 10);"
                    " INSERT INTO list_entries (list_id, position, sound_id) VALUES (1, 0, 3), (1, 1, 1);");
    }

    Library library (file);
    // Opening migrates the file. It must stay writable, and the opening message says why when it
    // is not.
    ASSERT_TRUE (library.isWritable()) << library.opening().message;
    {
        sqlite::Database db (file, sqlite::Database::Access::readOnly);
        // A separate read-only connection checks that user_version now holds the current schema
        // version.
        EXPECT_EQ (db.queryInteger ("PRAGMA user_version"), schema::currentVersion);
    }
    const auto padDetails = library.details (1);
    ASSERT_TRUE (padDetails);
    EXPECT_EQ (padDetails->row.name, "Glass Pad");
    EXPECT_TRUE (padDetails->row.favourite);
    ASSERT_EQ (padDetails->sources.size(), 1u);
    EXPECT_EQ (padDetails->sources[0].count, 3);
    EXPECT_EQ (padDetails->sources[0].source.path, juce::String::fromUTF8 ("/banks/\xc3\x96 dd.syx"));
    EXPECT_FALSE (padDetails->lineage.has_value());
    EXPECT_EQ (padDetails->children, 0);
    EXPECT_TRUE (library.row (3)->hidden);
    // The list keeps its order by position, so 3 comes before 1.
    EXPECT_EQ (library.listSoundIds (1), (std::vector<SoundId> { 3, 1 }));
    SoundQuery glass;
    glass.text = "glass";
    // "glass" finds the pad through the migrated search words.
    EXPECT_EQ (library.count (glass), 1);
    const auto family = library.family (1);
    ASSERT_TRUE (family);
    // Migrated sounds have no lineage, and so no relatives.
    EXPECT_TRUE (family->ancestors.empty() && family->descendants.empty());

    // A sound made from a migrated one links to it; ids run on after the deleted one.
    const auto child = randomPatch (random, "Glass Pad v001");
    const auto childId = addOne (library, sightingOf (child, 9000, lineageOf ("variation", 15, 8, { &pad })));
    // The next id is 5, past the deleted 4, which SQLite's AUTOINCREMENT remembers.
    EXPECT_EQ (childId, 5);
    // The link resolves to the migrated pad, id 1.
    EXPECT_EQ (parentsText (library.details (childId)), "Glass Pad#1");
}

TEST (Lineage, RecordedThroughTheAsyncLibrary)
{
    TemporaryFolder temp;
    // write runs its first lambda with the Library and passes the result to its second.
    AsyncLibrary library (temp.file ("library.sqlite"));
    juce::Random random (346);
    const auto parent = randomPatch (random, "Warm Pad");
    const auto child = randomPatch (random, "Warm Pad v003");
    // The child is recorded before its parent, so the link has to be made when the parent arrives.
    library.record (child.data(), { SourceKind::commit, 0, 3, {} }, lineageOf ("variation", 45, 42, { &parent }));
    library.record (parent.data(), { SourceKind::bankFetch, 0, 1, {} });

    std::optional<juce::String> parents;
    library.write<juce::String> (
        [&] (Library& l) {
            SoundQuery q;
            q.text = "v003";
            const auto rows = l.rows (q, 0, 2);
            // Finds the child by text, then formats its parents.
            return rows.size() == 1 ? parentsText (l.details (rows[0].id)) : juce::String ("not found");
        },
        [&] (juce::String text) { parents = text; });
    // Pumps messages until the callback has set the text, giving up at the limit of 20000.
    ASSERT_TRUE (pumpUntil ([&] { return parents.has_value(); }, 20000));
    EXPECT_TRUE (parents->startsWith ("Warm Pad#")) << *parents;
    // A text not ending in #0 means the parent was linked to a sound id.
    EXPECT_FALSE (parents->endsWith ("#0")) << *parents;
}
