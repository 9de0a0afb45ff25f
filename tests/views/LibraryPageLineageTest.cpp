// What a sound was made from, on the Library page: the sentence over the details with its
// parents to click, and "Family" in the table with a way back to the search. The details' words
// for every number of parents are checked without a page.

#include "library/AsyncLibrary.h"
#include "library/LibraryFixtures.h"
#include "library/LibraryRecorder.h"
#include "library/SoundIdentity.h"
#include "support/Fakes.h"
#include "support/MessagePump.h"
#include "support/ScriptedInteraction.h"
#include "support/SimulatorRig.h"
#include "support/Snapshot.h"
#include "views/LibraryPage.h"
#include "views/LibrarySoundDetailsText.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::library;
using namespace lumo::test;

namespace
{
// Builds lineage with a fixed seed of 77. leftOut counts parents that are not listed; the sentence
// shows them as "and N more", or as "N sound" when no parent is listed.
LineageDetails lineageWith (const juce::String& operation, int amount, std::vector<LineageParent> parents, std::int64_t leftOut = 0)
{
    LineageDetails lineage;
    lineage.operation = operation;
    lineage.amountPercent = amount;
    lineage.seed = 77;
    lineage.parents = std::move (parents);
    lineage.parentsLeftOut = leftOut;
    return lineage;
}
} // namespace

TEST (LibraryMadeFromText, SaysWhatASoundWasMadeFromForAnyNumberOfParents)
{
    // gone and unnamed carry sound 0, which the cases expect to appear as plain text rather than
    // as links. unnamed has no name and is expected to read "an unnamed sound".
    const LineageParent pad { 1, 11, "Warm Pad" }, bell { 2, 12, "Bright Bell" }, gone { 3, 0, "Old \"Keys\"" },
        unnamed { 4, 0, "" }, bass { 5, 15, "Sub Bass" };
    struct Case
    {
        LineageDetails lineage;
        const char* expected;
        std::vector<SoundId> links; // the parents' sounds, 0 where it is plain text
    };
    // Covers zero, one, two and four listed parents, a parent not in the library, a nameless
    // parent, parents left out after the listed ones, and left-out parents with none listed.
    const Case cases[] = {
        { lineageWith ("randomise", 40, {}), "Made from no other sound (randomise 40 %)", {} },
        { lineageWith ("variation", 15, { pad }), "Made from Warm Pad (variation 15 %)", { 11 } },
        { lineageWith ("merge", 30, { pad, bell }), "Made from Warm Pad and Bright Bell (merge 30 %)", { 11, 12 } },
        { lineageWith ("nudge toward", 50, { pad, bell, gone, bass }),
          "Made from Warm Pad, Bright Bell, Old \"Keys\" and Sub Bass (nudge toward 50 %)", { 11, 12, 0, 15 } },
        { lineageWith ("evolve", 20, { gone }), "Made from Old \"Keys\" (evolve 20 %)", { 0 } },
        { lineageWith ("morph", 0, { unnamed, bell }), "Made from an unnamed sound and Bright Bell (morph 0 %)", { 0, 12 } },
        { lineageWith ("morph", 25, { pad, bell }, 3), "Made from Warm Pad, Bright Bell and 3 more (morph 25 %)", { 11, 12 } },
        { lineageWith ("evolve", 5, {}, 1), "Made from 1 sound (evolve 5 %)", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        // The sentence as one string; the loop below checks the same lineage as pieces.
        EXPECT_EQ (librarydetails::madeFromText (c.lineage), c.expected);
        std::vector<SoundId> links;
        // Only the pieces flagged isParent are links: one per listed parent, in sentence order,
        // including those with sound 0. The "N more" count adds none.
        for (const auto& piece : librarydetails::madeFromPieces (c.lineage))
            if (piece.isParent)
                links.push_back (piece.sound);
        EXPECT_EQ (links, c.links);
    }

    // In the details: the sentence after when it was first seen, the seed, and what was made
    // from it; a sound without lineage says nothing of it.
    SoundDetails sound;
    sound.row.name = "Warm Pad v001";
    sound.lineage = lineageWith ("merge", 30, { pad, bell });
    // A seed with its top bit set. Three lines below it must print in decimal as an unsigned
    // 64-bit number, not as a negative one.
    sound.lineage->seed = 0xfedcba9876543210ull;
    // Printed below with a thousands separator, in the plural form.
    sound.children = 1200;
    const auto lines = juce::StringArray::fromLines (librarydetails::text (sound));
    // Finds the "First seen" line for time 0 in local time. The lines after it are checked by
    // position, so their order is part of what is tested.
    const auto firstSeen = lines.indexOf ("First seen " + juce::Time (0).formatted ("%Y-%m-%d %H:%M"));
    ASSERT_GE (firstSeen, 0) << lines.joinIntoString ("|");
    EXPECT_EQ (lines[firstSeen + 1], "Made from Warm Pad and Bright Bell (merge 30 %)");
    EXPECT_EQ (lines[firstSeen + 2], "Seed 18364758544493064720");
    EXPECT_EQ (lines[firstSeen + 3], "1,200 sounds in the library were made from it");
    // With the last argument false the text leaves out the sentence. The page uses this where it
    // shows the sentence above the details instead.
    EXPECT_FALSE (librarydetails::text (sound, 40, 40, false).contains ("Made from"));

    SoundDetails plain;
    plain.row.name = "Plain";
    const auto plainText = librarydetails::text (plain);
    // A sound without lineage mentions none of the three lineage lines.
    EXPECT_FALSE (plainText.contains ("Made from") || plainText.contains ("Seed") || plainText.contains ("made from it"));
}

namespace
{
// Builds the chain from the simulator through the store and edits to the library and its page.
// Members are built in the order declared, each from those above it, so their order must stay.
struct LineagePageRig
{
    // A fixed size lays out the details, links and table before anything is checked.
    LineagePageRig() { page.setSize (1262, 800); }

    // Adds one patch as a user addition at the given time, with an optional lineage. It pumps
    // messages until the writing thread answers, for at most 20000 ms, and returns 0 when no
    // answer came or nothing was added.
    SoundId add (const PatchBytes& patch, TimeMs time, SoundLineage lineage = {})
    {
        auto sighting = PatchSighting::of (patch.data(), { SourceKind::addToLibrary, -1, -1, {} }, time);
        sighting.lineage = std::move (lineage);
        std::optional<AddResult> added;
        // The sighting is captured by value because the job runs later on the library's writing
        // thread. The answer is stored in added, which is read once pumpUntil returns.
        library.write<AddResult> ([sighting] (Library& l) { return l.add ({ sighting }); }, [&] (AddResult r) { added = std::move (r); });
        pumpUntil ([&] { return added.has_value(); }, 20000);
        return added && ! added->patches.empty() ? added->patches[0].sound : 0;
    }

    // Builds a lineage as the library records it, with the seed 99. Each parent adds one
    // fingerprint of its bytes and one name read from its name bytes, in the order given.
    static SoundLineage lineageOf (const juce::String& operation, int amount, const std::vector<const PatchBytes*>& parents)
    {
        // The two empty lists are filled by the loop below, one entry per parent.
        SoundLineage lineage { operation, amount, 99, {}, {} };
        for (const auto* parent : parents)
        {
            lineage.parentFingerprints.push_back (fingerprintOf (parent->data()));
            lineage.parentNames.add (nameText (parent->data() + PatchRecord::nameOffset));
        }
        return lineage;
    }

    // Drains posted messages first, then waits until the page is settled and every row has been
    // read. A row still unread when the wait gives up shows as "?".
    juce::StringArray shownNames()
    {
        drainMessageQueue();
        auto& model = page.getModel();
        pumpUntil ([&] {
            if (! page.isSettled())
                return false;
            for (int i = 0; i < model.numRows(); ++i)
                if (model.row (i) == nullptr)
                    return false;
            return true;
        }, 20000);
        juce::StringArray names;
        for (int i = 0; i < model.numRows(); ++i)
            names.add (model.row (i) != nullptr ? model.row (i)->name : "?");
        return names;
    }

    // Looks the name up through shownNames, so the table is settled before the row is chosen by
    // its index.
    void select (const juce::String& name)
    {
        const auto shown = shownNames();
        page.getTable().getTable().selectRow (shown.indexOf (name));
    }

    // Gives the sound's name when exactly one is selected, and otherwise a count such as "(2
    // selected)".
    juce::String selectedName()
    {
        const auto selected = page.getTable().selectedSounds();
        return selected.size() == 1 ? selected.front().name : juce::String ("(" + juce::String ((int) selected.size()) + " selected)");
    }

    /** Waits for the details of the selected sound. */
    bool detailsShow (const juce::String& name)
    {
        // The name must stand alone on the first line. Without the "\n", "Warm Pad" would also
        // match the details of "Warm Pad v001".
        return pumpUntil ([&] { return page.getDetails().getText().startsWith (name + "\n"); }, 20000);
    }

    TemporaryFolder temp;
    SimulatorRig rig;
    RecordingNotifier notifier;
    SoundStore store { rig.context, rig.manager, notifier };
    EditHistory history;
    PatchCompare compare { store, history };
    PatchEdits edits { store, history, compare };
    ScriptedInteraction interaction;
    InMemoryLibrarySettings settings;
    // The library file goes in the temporary folder declared above, which exists by the time this
    // member is built.
    AsyncLibrary library { temp.file ("library.sqlite") };
    LibrarySoundsIntoBank intoBank { library, edits, notifier };
    LibraryPage page { library, settings, edits, intoBank, interaction, notifier };
};
} // namespace

// Adds two parents, thirty unrelated sounds, a merge of the two parents, and an evolve whose
// second parent is never added. It then follows the merged sound's sentence and links into the
// family view, clicks a link to a row already shown, opens the family of the eldest, and returns
// to the search.
TEST (LibraryPage, ParentsAreLinksAndFamilyShowsTheTreeWithAWayBack)
{
    LineagePageRig l;
    juce::Random random (3434);
    const auto pad = randomPatch (random, "Warm Pad"), bell = randomPatch (random, "Bright Bell");
    const auto gone = randomPatch (random, "Lost Corner");
    const auto merged = randomPatch (random, "Warm Pad v001"), evolved = randomPatch (random, "Evolved Keys");
    l.add (pad, 1000);
    l.add (bell, 2000);
    // The unrelated sounds make the family view visibly narrower than the whole library.
    for (int i = 0; i < 30; ++i)
        l.add (randomPatch (random), 2500 + i);
    l.add (merged, 3000, LineagePageRig::lineageOf ("merge", 30, { &pad, &bell }));
    // gone is never added, so the evolved sound's second parent can only be plain text.
    l.add (evolved, 4000, LineagePageRig::lineageOf ("evolve", 20, { &merged, &gone }));

    // The search shows only the merged sound, so both of its parents lie outside the table.
    l.page.getSearchBox().setText ("v001", true);
    l.page.applyFilters();
    l.select ("Warm Pad v001");
    ASSERT_TRUE (l.detailsShow ("Warm Pad v001"));
    auto& madeFrom = l.page.getMadeFrom();
    EXPECT_EQ (madeFrom.getTitle(), "Made from Warm Pad and Bright Bell (merge 30 %)");
    // The sentence is shown once, by madeFrom above the details, and is left out of the details
    // text.
    EXPECT_FALSE (l.page.getDetails().getText().contains ("Made from")) << "the sentence stands once, over the text";
    EXPECT_TRUE (l.page.getDetails().getText().contains ("1 sound in the library was made from it"));
    ASSERT_EQ (madeFrom.links().size(), 2u);
    for (auto* link : madeFrom.links())
    {
        EXPECT_TRUE (link->isVisible() && link->getParentComponent() == &madeFrom);
        // Each link is at least as wide as its name in a 14-point font, so no name is cut.
        EXPECT_GE (link->getWidth(), juce::Font (14.0f).getStringWidth (link->getButtonText())) << "a name shows whole";
    }
    EXPECT_GT (madeFrom.getHeight(), 0);
    // The details start below the sentence, so the two never overlap.
    EXPECT_GE (l.page.getDetails().getY(), madeFrom.getBottom());

    // Clicking a parent that the search does not show: the family, with the parent chosen.
    madeFrom.links()[1]->triggerClick();
    // Clicking Bright Bell, which the search hides, switches to the family of the sound being
    // shown. The search is cleared and Bright Bell is selected; the family is both parents, the
    // sound and its child, with the thirty others left out.
    EXPECT_EQ (l.shownNames(), (juce::StringArray { "Warm Pad", "Bright Bell", "Warm Pad v001", "Evolved Keys" }));
    EXPECT_EQ (l.page.getShownLabel().getText(), "Family of Warm Pad v001");
    EXPECT_EQ (l.page.getCountLabel().getText(), "2 ancestors, 1 descendant");
    EXPECT_EQ (l.page.getSearchBox().getText(), "");
    EXPECT_EQ (l.page.getShowAllButton().getButtonText(), "Back to Search");
    EXPECT_EQ (l.selectedName(), "Bright Bell");
    ASSERT_TRUE (l.detailsShow ("Bright Bell"));
    // Bright Bell has no lineage, so the sentence empties and collapses to zero height.
    EXPECT_TRUE (madeFrom.isEmpty());
    EXPECT_EQ (madeFrom.getHeight(), 0);

    // A parent that the table shows is chosen where it stands; one not in the library is no link.
    l.select ("Evolved Keys");
    ASSERT_TRUE (l.detailsShow ("Evolved Keys"));
    EXPECT_EQ (madeFrom.getTitle(), "Made from Warm Pad v001 and Lost Corner (evolve 20 %)");
    ASSERT_EQ (madeFrom.links().size(), 1u);
    // Warm Pad v001 is already in the family view, so the click selects its row where it stands
    // instead of changing the view.
    madeFrom.links()[0]->triggerClick();
    drainMessageQueue();
    EXPECT_EQ (l.selectedName(), "Warm Pad v001");

    // Family of the eldest: itself, then two generations.
    l.select ("Warm Pad");
    l.page.getFamilyButton().triggerClick();
    // The eldest has no ancestors; its family is itself, its child and its grandchild.
    EXPECT_EQ (l.shownNames(), (juce::StringArray { "Warm Pad", "Warm Pad v001", "Evolved Keys" }));
    EXPECT_EQ (l.page.getCountLabel().getText(), "0 ancestors, 2 descendants");
    EXPECT_EQ (l.selectedName(), "Warm Pad");

    // Leaving it gives the search back.
    l.page.getShowAllButton().triggerClick();
    // Leaving the family view restores the "v001" search and its one result.
    EXPECT_EQ (l.shownNames(), juce::StringArray { "Warm Pad v001" });
    EXPECT_EQ (l.page.getSearchBox().getText(), "v001");
    EXPECT_EQ (l.page.getShownLabel().getText(), "");
}

// The child has four parents, but the third is never added, so there are three links. They must
// stay inside the sentence's bounds at the usual and the minimum page size, and the family view
// must leave out the parent that is not in the library.
TEST (LibraryPage, RendersWhatASoundWasMadeFrom)
{
    LineagePageRig l;
    juce::Random random (3435);
    std::vector<PatchBytes> parents;
    // Quotes and a tilde in the names check that the sentence and links carry such characters
    // through.
    for (const auto* name : { "Warm Pad", "Bright \"Bell\" 2", "Sub Bass", "Choir ~ Air" })
        parents.push_back (randomPatch (random, name));
    // Skips index 2, "Sub Bass", which stays outside the library.
    for (size_t i = 0; i < parents.size(); ++i)
        if (i != 2)
            l.add (parents[i], 1000 + (TimeMs) i);
    const auto child = randomPatch (random, "Nudged Pad v014");
    auto lineage = LineagePageRig::lineageOf ("nudge toward", 45, { &parents[0], &parents[1], &parents[2], &parents[3] });
    l.add (child, 5000, lineage);
    // A grandchild gives the family view a descendant as well.
    l.add (randomPatch (random, "Nudged Pad v015"), 6000, LineagePageRig::lineageOf ("randomise", 10, { &child }));

    l.page.applyFilters();
    l.select ("Nudged Pad v014");
    ASSERT_TRUE (l.detailsShow ("Nudged Pad v014"));
    EXPECT_EQ (l.page.getMadeFrom().links().size(), 3u);
    // At each size every link must lie within the sentence's own bounds.
    for (const auto& size : { juce::Point<int> { 1262, 800 }, LibraryPage::minimumSize() })
    {
        l.page.setSize (size.x, size.y);
        const auto image = renderComponent (l.page);
        EXPECT_TRUE (showsMoreThanOneColour (image));
        saveScreenshot (image, "library-page-made-from-" + juce::String (size.x));
        for (auto* link : l.page.getMadeFrom().links())
            EXPECT_TRUE (l.page.getMadeFrom().getLocalBounds().contains (link->getBounds())) << link->getButtonText();
    }
    l.page.setSize (1262, 800);
    l.page.getFamilyButton().triggerClick();
    // Sub Bass is absent from the family because it was never added.
    EXPECT_EQ (l.shownNames(), (juce::StringArray { "Warm Pad", "Bright \"Bell\" 2", "Choir ~ Air", "Nudged Pad v014", "Nudged Pad v015" }));
    ASSERT_TRUE (l.detailsShow ("Nudged Pad v014"));
    EXPECT_EQ (l.page.getMadeFrom().links().size(), 3u);
    saveScreenshot (renderComponent (l.page), "library-page-family");
}
