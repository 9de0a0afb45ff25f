// The Library page driven as a user drives it: typing in the search box, choosing filters,
// clicking headings and buttons, dragging, with the scripted user answering boxes and
// choosers, against a real library file and a sound store talking to the simulator.

#include "catalogue/NameTables.h"
#include "catalogue/VoiceMode.h"
#include "library/AsyncLibrary.h"
#include "library/LibraryFixtures.h"
#include "library/LibraryRecorder.h"
#include "store/PatchFile.h"
#include "support/MessagePump.h"
#include "support/ScriptedInteraction.h"
#include "support/SimulatorRig.h"
#include "views/LibraryDrag.h"
#include "views/LibraryPage.h"
#include "views/PatchEditorPage.h"

#include <gtest/gtest.h>

namespace juce
{
// Failures show the rows' names rather than the array's bytes.
inline void PrintTo (const StringArray& names, std::ostream* out) { *out << "{ " << names.joinIntoString (" | ") << " }"; }
} // namespace juce

using namespace lumo;
using namespace lumo::library;
using namespace lumo::test;

namespace
{
constexpr int bass = 4, leads = 9, pads = 14; // category numbers

/** A patch of the given category and voice mode, the rest random. */
PatchBytes soundOf (juce::Random& random, const juce::String& name, int category, int voiceMode, int wavetable = 1)
{
    auto patch = randomPatch (random, name);
    patch[PatchRecord::nameOffset - 2] = (Byte) category;
    const auto& mode = voiceModes()[(size_t) voiceMode];
    patch[hypersawParameter] = (Byte) mode.hypersaw;
    patch[dualParameter] = (Byte) mode.dual;
    patch[dualFilterParameter] = (Byte) mode.dualFilter;
    patch[28] = (Byte) wavetable; // the wavetables of both oscillator groups
    patch[44] = 1;
    return patch;
}

struct LibraryPageRig
{
    LibraryPageRig()
    {
        store.setPatchSightings (&recorder);
        page.setSize (1262, 800);
    }
    ~LibraryPageRig() { store.setPatchSightings (nullptr); }

    /** Waits for the library's writing thread to have done everything asked of it so far. */
    void waitForWrites()
    {
        bool done = false;
        library.write<int> ([] (Library&) { return 0; }, [&] (int) { done = true; });
        pumpUntil ([&] { return done; }, 20000);
    }

    /** Adds the patches as if fetched from bank C, in this order; returns their ids. */
    std::vector<SoundId> add (const std::vector<PatchBytes>& patches, TimeMs firstTime = 1700000000000)
    {
        std::vector<PatchSighting> sightings;
        for (size_t i = 0; i < patches.size(); ++i)
            sightings.push_back (PatchSighting::of (patches[i].data(), { SourceKind::bankFetch, 2, (int) i, {} }, firstTime + (TimeMs) i * 1000));
        std::optional<AddResult> added;
        library.write<AddResult> ([sightings] (Library& l) { return l.add (sightings); }, [&] (AddResult r) { added = std::move (r); });
        pumpUntil ([&] { return added.has_value(); }, 20000);
        std::vector<SoundId> ids;
        for (const auto& p : added->patches)
            ids.push_back (p.sound);
        return ids;
    }

    /** Waits until the table shows the library as it is now, then gives every row's name. */
    juce::StringArray shownNames()
    {
        auto& model = page.getModel();
        // The search box, the sort heading and the library's change messages arrive as posted
        // messages: they go first.
        drainMessageQueue();
        pumpUntil ([&] {
            if (! page.isSettled())
                return false;
            for (int i = 0; i < model.numRows(); ++i)
                if (model.row (i) == nullptr)
                    return false;
            return page.isSettled();
        }, 20000);
        juce::StringArray names;
        for (int i = 0; i < model.numRows(); ++i)
            names.add (model.row (i) != nullptr ? model.row (i)->name : "?");
        return names;
    }

    /** Selects the shown rows with these names. */
    void select (const juce::StringArray& names)
    {
        const auto shown = shownNames();
        juce::SparseSet<int> rows;
        for (const auto& name : names)
            if (shown.contains (name))
                rows.addRange ({ shown.indexOf (name), shown.indexOf (name) + 1 });
        page.getTable().getTable().setSelectedRows (rows);
    }

    void click (juce::Button& button)
    {
        button.triggerClick();
        drainMessageQueue();
    }

    /** Every source of every sound, once all writes are done. */
    std::vector<SoundDetails> everything() { return everySoundIn (library); }

    TemporaryFolder temp;
    SimulatorRig rig;
    RecordingNotifier notifier;
    SoundStore store { rig.context, rig.manager, notifier };
    EditHistory history;
    PatchCompare compare { store, history };
    PatchEdits edits { store, history, compare };
    ScriptedInteraction interaction;
    InMemoryLibrarySettings settings;
    AsyncLibrary library { temp.file ("library.sqlite") };
    LibraryRecorder recorder { library, settings };
    LibrarySoundsIntoBank intoBank { library, edits, notifier };
    LibraryPage page { library, settings, edits, intoBank, interaction, notifier };
};

/** A small library whose answers are known. */
struct KnownLibrary : LibraryPageRig
{
    KnownLibrary()
    {
        juce::Random random (2024);
        ids = add ({ soundOf (random, "Fat \"Bass\" 1", bass, 0), soundOf (random, "100% Wet Pad", pads, 3),
                     soundOf (random, "snake_case Lead", leads, 1, 5), soundOf (random, "Sub Bass", bass, 1),
                     soundOf (random, "Glass*Pad", pads, 0) });
        page.applyFilters();
    }
    std::vector<SoundId> ids;
};
} // namespace

TEST (LibraryPage, SearchFiltersAndSortsAsTheUserTypesAndChooses)
{
    KnownLibrary l;
    const auto wavetable5 = WavetableNames()[5];
    struct Case
    {
        juce::String text;
        int markItem, categoryItem, voiceModeItem; // combo box ids; 1 = no filter
        int sortColumn;
        bool descending;
        juce::StringArray expected;
    };
    const std::vector<Case> cases {
        { "", 1, 1, 1, LibrarySoundTable::nameColumn, false, { "100% Wet Pad", "Fat \"Bass\" 1", "Glass*Pad", "snake_case Lead", "Sub Bass" } },
        { "", 1, 1, 1, LibrarySoundTable::nameColumn, true, { "Sub Bass", "snake_case Lead", "Glass*Pad", "Fat \"Bass\" 1", "100% Wet Pad" } },
        { "bass", 1, 1, 1, LibrarySoundTable::nameColumn, false, { "Fat \"Bass\" 1", "Sub Bass" } },
        { "% w", 1, 1, 1, LibrarySoundTable::nameColumn, false, { "100% Wet Pad" } },
        { "e_c", 1, 1, 1, LibrarySoundTable::nameColumn, false, { "snake_case Lead" } },
        { "\"bass\"", 1, 1, 1, LibrarySoundTable::nameColumn, false, { "Fat \"Bass\" 1" } },
        { "pads", 1, 1, 1, LibrarySoundTable::nameColumn, false, { "100% Wet Pad", "Glass*Pad" } }, // a category name
        { voiceModes()[1].text, 1, 1, 1, LibrarySoundTable::nameColumn, false, { "snake_case Lead", "Sub Bass" } },
        { wavetable5, 1, 1, 1, LibrarySoundTable::nameColumn, false, { "snake_case Lead" } },
        { "", 1, 2 + bass, 1, LibrarySoundTable::nameColumn, false, { "Fat \"Bass\" 1", "Sub Bass" } },
        { "", 1, 1, 2 + 0, LibrarySoundTable::nameColumn, false, { "Fat \"Bass\" 1", "Glass*Pad" } },
        { "", 1, 2 + pads, 2 + 3, LibrarySoundTable::nameColumn, false, { "100% Wet Pad" } },
        { "", 1, 1, 1, LibrarySoundTable::firstSeenColumn, false, { "Fat \"Bass\" 1", "100% Wet Pad", "snake_case Lead", "Sub Bass", "Glass*Pad" } },
        { "", 1, 1, 1, LibrarySoundTable::categoryColumn, false, { "Fat \"Bass\" 1", "Sub Bass", "snake_case Lead", "100% Wet Pad", "Glass*Pad" } },
        { "nothing like it", 1, 1, 1, LibrarySoundTable::nameColumn, false, {} },
        { "", 2, 1, 1, LibrarySoundTable::nameColumn, false, {} }, // no favourites yet
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("\"" + c.text + "\" sorted by " + juce::String (c.sortColumn));
        l.page.getTable().getTable().getHeader().setSortColumnId (c.sortColumn, ! c.descending);
        l.page.getMarkFilter().setSelectedId (c.markItem, juce::sendNotificationSync);
        l.page.getCategoryFilter().setSelectedId (c.categoryItem, juce::sendNotificationSync);
        l.page.getVoiceModeFilter().setSelectedId (c.voiceModeItem, juce::sendNotificationSync);
        l.page.getSearchBox().setText (c.text, true);
        EXPECT_EQ (l.shownNames(), c.expected);
    }
}

TEST (LibraryPage, SourceAndMarkFiltersAndTheDetailsOfTheSelectedSound)
{
    KnownLibrary l;
    // One sound comes again, renamed, from a file.
    std::optional<PatchRecord> sub;
    l.library.read<std::optional<PatchRecord>> (l.library.makeChannel(), [id = l.ids[3]] (Library& lib) { return lib.patch (id); },
                                                [&] (std::optional<PatchRecord> p) { sub = p; });
    pumpUntil ([&] { return sub.has_value(); });
    sub->setName ("Sub Bass 'v2'");
    const auto liveFile = juce::String::fromUTF8 ("/home/someone/B\xc3\xa4nke/Live.syx");
    l.library.record (sub->parameters(), { SourceKind::file, -1, 17, liveFile });
    l.waitForWrites();

    l.page.getSourceFilter().setSelectedId (1 + (int) SourceKind::file, juce::sendNotificationSync);
    EXPECT_EQ (l.shownNames(), juce::StringArray { "Sub Bass 'v2'" });

    l.select ({ "Sub Bass 'v2'" });
    pumpUntil ([&] { return l.page.getDetails().getText().contains ("Live.syx"); });
    const auto details = l.page.getDetails().getText();
    EXPECT_TRUE (details.contains ("Sub Bass\n") || details.contains ("Sub Bass  (")) << details;
    EXPECT_TRUE (details.contains ("Sub Bass 'v2'")) << details;
    EXPECT_TRUE (details.contains ("Bank fetch: Bank C, slot 3")) << details;
    EXPECT_TRUE (details.contains ("File: " + liveFile + ", slot 17")) << details;

    // Favourite, then hidden: the mark filters find them, and a hidden sound leaves the table.
    l.page.getSourceFilter().setSelectedId (1, juce::sendNotificationSync);
    l.select ({ "Glass*Pad", "Sub Bass 'v2'" });
    l.page.markSelected (true, true);
    l.select ({ "Fat \"Bass\" 1" });
    l.page.markSelected (false, true);
    l.waitForWrites();
    EXPECT_EQ (l.shownNames(), (juce::StringArray { "100% Wet Pad", "Glass*Pad", "snake_case Lead", "Sub Bass 'v2'" }));
    l.page.getMarkFilter().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (l.shownNames(), (juce::StringArray { "Glass*Pad", "Sub Bass 'v2'" }));
    l.page.getMarkFilter().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (l.shownNames(), juce::StringArray { "Fat \"Bass\" 1" });
    l.page.getMarkFilter().setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (l.shownNames(), (juce::StringArray { "100% Wet Pad", "snake_case Lead" }));

    // Unmarked again.
    l.page.getMarkFilter().setSelectedId (2, juce::sendNotificationSync);
    l.select ({ "Glass*Pad" });
    l.page.markSelected (true, false);
    l.waitForWrites();
    EXPECT_EQ (l.shownNames(), juce::StringArray { "Sub Bass 'v2'" });
}

TEST (LibraryPage, ReturnLoadsTheSoundForEditingAskingFirstWhenTheEditBufferChanged)
{
    KnownLibrary l;
    const auto names = l.shownNames();
    const int glass = names.indexOf ("Glass*Pad");
    l.page.getTable().getTable().selectRow (glass);

    l.page.getTable().returnKeyPressed (glass);
    pumpUntil ([&] { return l.store.getEditBuffer().name().trimEnd() == "Glass*Pad"; });
    EXPECT_EQ (l.store.getEditBuffer().name().trimEnd(), "Glass*Pad");
    EXPECT_TRUE (l.interaction.asked.empty());
    // Played on the synthesizer as a chosen bank row is.
    l.rig.settle();
    const auto played = l.rig.simulator.getEditBuffer();
    EXPECT_TRUE (std::equal (played.begin(), played.end(), l.store.getEditBuffer().bytes.begin()));

    l.edits.setParameter (40, 3);
    ASSERT_TRUE (l.edits.hasUnsavedChanges());
    const int sub = names.indexOf ("Sub Bass");
    l.page.getTable().getTable().selectRow (sub);
    l.page.getTable().returnKeyPressed (sub);
    ASSERT_EQ (l.interaction.pending.size(), 1u);
    EXPECT_EQ (l.interaction.asked.back().title, "Overwrite Changes?");
    l.interaction.answer (false);
    pumpFor (100);
    EXPECT_EQ (l.store.getEditBuffer().name().trimEnd(), "Glass*Pad");

    l.page.getTable().getTable().selectRow (sub);
    l.page.getTable().returnKeyPressed (sub);
    l.interaction.answer (true);
    pumpUntil ([&] { return l.store.getEditBuffer().name().trimEnd() == "Sub Bass"; });
    EXPECT_EQ (l.store.getEditBuffer().name().trimEnd(), "Sub Bass");
    EXPECT_FALSE (l.store.isModified());

    // Undo brings back the edited patch the library sound replaced.
    ASSERT_TRUE (l.history.undo());
    EXPECT_EQ (l.store.getEditBuffer().name().trimEnd(), "Glass*Pad");
    EXPECT_EQ (l.store.getEditBuffer().parameters()[40], 3);
}

TEST (LibraryPage, SoundsAreDraggedOntoABankRowAndBankRowsIntoTheLibrary)
{
    KnownLibrary l;
    PatchEditorPage patchPage { l.edits, l.interaction };
    patchPage.setLibrarySounds (&l.intoBank);
    patchPage.setSize (1262, 800);
    auto& listB = patchPage.getList (1);

    // Two sounds dropped on row 126 of bank B: the first lands there, the second after it.
    l.select ({ "100% Wet Pad", "Sub Bass" });
    const auto description = l.page.getTable().getDragSourceDescription (l.page.getTable().getTable().getSelectedRows());
    const auto sounds = librarydrag::soundsOf (description);
    ASSERT_EQ (sounds.size(), 2u);
    auto& table = listB.getTable();
    table.scrollToEnsureRowIsOnscreen (126);
    listB.dropSounds (sounds, table.getRowPosition (126, true).getCentre() + table.getPosition());
    pumpUntil ([&] { return l.store.patchName (1, 127).trimEnd() == "Sub Bass"; });
    EXPECT_EQ (l.store.patchName (1, 126).trimEnd(), "100% Wet Pad");
    EXPECT_EQ (l.store.patchName (1, 127).trimEnd(), "Sub Bass");
    EXPECT_EQ (listB.getSelectedRow(), 126);
    // The drop is one step: Undo puts back both slots.
    ASSERT_TRUE (l.history.undo());
    EXPECT_NE (l.store.patchName (1, 126).trimEnd(), "100% Wet Pad");
    EXPECT_NE (l.store.patchName (1, 127).trimEnd(), "Sub Bass");
    ASSERT_TRUE (l.history.redo());
    EXPECT_EQ (l.store.patchName (1, 127).trimEnd(), "Sub Bass");

    // Bank B's row 126 dropped on the library's table: already there, it gains a source.
    l.page.getTable().drop (&listB.getTable(), juce::var ("126"), { 100, 100 });
    l.waitForWrites();
    bool added = false;
    for (const auto& sound : l.everything())
        for (const auto& s : sound.sources)
            added = added || (s.source.kind == SourceKind::addToLibrary && sound.row.name == "100% Wet Pad");
    EXPECT_TRUE (added);

    // A row of the user's own becomes a new sound.
    juce::Random random (7);
    const auto own = PatchRecord::fromParameters (soundOf (random, "Mine, all mine", leads, 2).data());
    l.store.placePatches (0, 5, { own });
    l.page.getTable().drop (&patchPage.getList (0).getTable(), juce::var ("5"), { 100, 100 });
    l.waitForWrites();
    l.page.applyFilters();
    EXPECT_TRUE (l.shownNames().contains ("Mine, all mine"));
}

TEST (LibraryPage, SendToEditorBankFromAChosenSlotSaysWhatDidNotFit)
{
    KnownLibrary l;
    l.select ({ "Fat \"Bass\" 1", "Glass*Pad", "snake_case Lead" });
    l.page.getSlotSelector().setSelectedId (127, juce::sendNotificationSync); // slot 126
    l.page.sendSelectedToEditorBank (0);
    pumpUntil ([&] { return ! l.notifier.reports.empty(); });
    // In the table's order.
    EXPECT_EQ (l.store.patchName (0, 126).trimEnd(), "Fat \"Bass\" 1");
    EXPECT_EQ (l.store.patchName (0, 127).trimEnd(), "Glass*Pad");
    EXPECT_EQ (l.store.patchName (0, 125).trimEnd(), makeDefaultPatch().name().trimEnd());
    ASSERT_EQ (l.notifier.reports.size(), 1u);
    EXPECT_EQ (l.notifier.reports[0].message,
               "2 sounds were put into Editor Bank A from slot 126; 1 sound did not fit after slot 127 and was left out.");
}

TEST (LibraryPage, ExportAsBankFileWritesTheSoundsAndRecordsTheExport)
{
    KnownLibrary l;
    l.select ({ "Sub Bass", "100% Wet Pad" });
    const auto file = l.temp.file ("Exported Bank.syx");
    l.interaction.filesToSave.push_back (file);
    l.page.exportSelected();
    pumpUntil ([&] { return ! l.notifier.reports.empty(); }, 20000);
    ASSERT_EQ (l.notifier.reports.size(), 1u);
    EXPECT_EQ (l.notifier.reports[0].kind, UserNotifier::Kind::information) << l.notifier.reports[0].message;

    juce::MemoryBlock content;
    ASSERT_TRUE (file.loadFileAsData (content));
    const auto records = patchfile::readRecords ((const Byte*) content.getData(), content.getSize());
    ASSERT_EQ (records.size(), 128u);
    EXPECT_EQ (PatchRecord::fromParameters (records[0].parameters.data()).name().trimEnd(), "100% Wet Pad");
    EXPECT_EQ (PatchRecord::fromParameters (records[1].parameters.data()).name().trimEnd(), "Sub Bass");
    EXPECT_TRUE (PatchRecord::fromParameters (records[2].parameters.data()).samePatchAs (makeDefaultPatch()));

    int exports = 0;
    for (const auto& sound : l.everything())
        for (const auto& s : sound.sources)
            if (s.source.kind == SourceKind::exportFile)
            {
                ++exports;
                EXPECT_EQ (s.source.path, file.getFullPathName());
            }
    EXPECT_EQ (exports, 2);
}

TEST (LibraryPage, DeleteAsksOnceAndDeletesOnlyOnOk)
{
    KnownLibrary l;
    l.select ({ "Glass*Pad", "Sub Bass" });
    l.page.deleteSelected();
    ASSERT_EQ (l.interaction.pending.size(), 1u);
    EXPECT_TRUE (l.interaction.asked.back().message.contains ("2 sounds"));
    l.interaction.answer (false);
    l.waitForWrites();
    EXPECT_EQ (l.shownNames().size(), 5);

    l.select ({ "Glass*Pad", "Sub Bass" });
    l.page.deleteSelected();
    l.interaction.answer (true);
    l.waitForWrites();
    EXPECT_EQ (l.shownNames(), (juce::StringArray { "100% Wet Pad", "Fat \"Bass\" 1", "snake_case Lead" }));
    EXPECT_EQ (l.interaction.asked.size(), 2u);
}

TEST (LibraryPage, ImportFolderRunsBehindTheProgressWindowAndSaysWhatHappenedToEveryFile)
{
    LibraryPageRig l;
    juce::Random random (99);
    const auto bank = randomPatches (random, 128);
    const auto folder = l.temp.file ("My Sounds");
    writeBytes (folder.getChildFile ("Bank One.syx"), bankFileOf (bank));
    writeBytes (folder.getChildFile ("deeper/copy of one.SYX"), bankFileOf (bank));
    writeBytes (folder.getChildFile ("deeper/single.syx"), singlePatchFileOf (randomPatch (random, "Odd 'single' 100%")));
    writeBytes (folder.getChildFile ("notes.syx"), Bytes { 'h', 'e', 'l', 'l', 'o' });
    writeBytes (folder.getChildFile ("readme.txt"), Bytes { 'x' });

    l.interaction.foldersToChoose.push_back (folder);
    l.page.importFolder();
    ASSERT_EQ (l.interaction.progressTitles.size(), 1u);
    EXPECT_EQ (l.interaction.progressTitles[0], "Import Folder");
    pumpUntil ([&] { return ! l.notifier.reports.empty(); }, 30000);
    EXPECT_FALSE (l.interaction.progressOpen);
    ASSERT_EQ (l.notifier.reports.size(), 1u);
    const auto summary = l.notifier.reports[0].message;
    EXPECT_TRUE (summary.startsWith ("Imported 3 files: 129 new sounds, 128 already in the library")) << summary;
    EXPECT_TRUE (summary.contains ("notes.syx")) << summary;
    EXPECT_FALSE (summary.contains ("readme.txt")) << summary;

    l.page.applyFilters();
    EXPECT_EQ (l.shownNames().size(), 129);
}

TEST (LibraryPage, CancelStopsTheImportAfterTheFileBeingReadAndSaysSo)
{
    LibraryPageRig l;
    juce::Random random (3);
    const auto folder = l.temp.file ("Many");
    writeRandomBanks (folder, 60, random);

    l.interaction.foldersToChoose.push_back (folder);
    l.page.importFolder();
    pumpUntil ([&] { return l.interaction.progressShown.size() > 1 || ! l.notifier.reports.empty(); }, 30000);
    l.interaction.cancelProgress();
    pumpUntil ([&] { return ! l.notifier.reports.empty(); }, 30000);
    ASSERT_EQ (l.notifier.reports.size(), 1u);
    const auto summary = l.notifier.reports[0].message;
    EXPECT_TRUE (summary.contains ("The import was cancelled;")) << summary;
    EXPECT_FALSE (l.interaction.progressOpen);
}

TEST (LibraryPage, AListIsMadeFilledRearrangedAndTurnedIntoAnEditorBank)
{
    KnownLibrary l;
    auto& lists = l.page.getLists();
    lists.refresh();
    lists.getNameEditor().setText ("Live set");
    lists.createList();
    l.waitForWrites();
    pumpUntil ([&] { return lists.getLists().size() == 1; });
    lists.selectList ("Live set");

    l.select ({ "Sub Bass", "Glass*Pad", "snake_case Lead" });
    l.click (lists.getAddButton());
    l.waitForWrites();

    l.page.showList (*lists.selectedList());
    EXPECT_EQ (l.shownNames(), (juce::StringArray { "Glass*Pad", "snake_case Lead", "Sub Bass" }));
    EXPECT_EQ (l.page.getShownLabel().getText(), "List: Live set");

    // Sub Bass up to the top, in two steps; then dragged below the last row.
    l.select ({ "Sub Bass" });
    l.page.moveSelectedInList (-1);
    l.waitForWrites();
    EXPECT_EQ (l.shownNames(), (juce::StringArray { "Glass*Pad", "Sub Bass", "snake_case Lead" }));
    l.page.moveSelectedInList (-1);
    l.waitForWrites();
    EXPECT_EQ (l.shownNames(), (juce::StringArray { "Sub Bass", "Glass*Pad", "snake_case Lead" }));
    l.select ({ "Glass*Pad" });
    l.page.moveSelectedInListTo (3);
    l.waitForWrites();
    EXPECT_EQ (l.shownNames(), (juce::StringArray { "Sub Bass", "snake_case Lead", "Glass*Pad" }));

    // Into Editor Bank B after the question; init patches after the list's sounds.
    juce::Random random (1);
    l.store.placePatches (1, 0, std::vector<PatchRecord> (128, PatchRecord::fromParameters (randomPatch (random).data())));
    l.click (lists.getToBankButton (1));
    ASSERT_EQ (l.interaction.pending.size(), 1u);
    EXPECT_EQ (l.interaction.asked.back().okText, "Yes, replace Editor Bank B");
    l.interaction.answer (true);
    pumpUntil ([&] { return l.store.patchName (1, 0).trimEnd() == "Sub Bass"; });
    EXPECT_EQ (l.store.patchName (1, 1).trimEnd(), "snake_case Lead");
    EXPECT_EQ (l.store.patchName (1, 2).trimEnd(), "Glass*Pad");
    for (int slot : { 3, 64, 127 })
        EXPECT_TRUE (l.store.getSlot (1, slot).samePatchAs (makeDefaultPatch()));

    // Back to every sound.
    l.page.showAll();
    EXPECT_EQ (l.shownNames().size(), 5);
    EXPECT_EQ (l.page.getShownLabel().getText(), "");
}

TEST (LibraryPage, MoreLikeThisShowsTheNearestSoundsUnderALabelWithAWayBack)
{
    LibraryPageRig l;
    juce::Random random (11);
    auto patches = randomPatches (random, 40);
    auto original = soundOf (random, "The Original", pads, 2);
    auto twin = original;
    twin[60] = (Byte) (twin[60] == 0 ? 1 : twin[60] - 1); // one parameter one step away
    patches.push_back (original);
    patches.push_back (renamed (twin, "Near Twin"));
    l.add (patches);
    l.page.applyFilters();

    l.select ({ "The Original" });
    l.page.showMoreLikeThis();
    pumpUntil ([&] { return ! l.page.getModel().isShowingQuery(); }, 20000);
    const auto similar = l.shownNames();
    ASSERT_EQ (similar.size(), 20);
    EXPECT_EQ (similar[0], "Near Twin");
    EXPECT_FALSE (similar.contains ("The Original"));
    EXPECT_EQ (l.page.getShownLabel().getText(), "Like The Original");

    l.page.showAll();
    EXPECT_EQ (l.shownNames().size(), 42);
}

TEST (LibraryPage, AReadOnlyLibraryIsShownWithANoteAndOffersNoChanges)
{
    KnownLibrary l;
    LibraryOpening opening;
    opening.state = LibraryOpening::State::readOnly;
    opening.readOnlyReason = "its folder cannot be written to";
    l.page.libraryOpened (opening);

    EXPECT_TRUE (l.page.getReadOnlyNote().isVisible());
    EXPECT_TRUE (l.page.getReadOnlyNote().getText().contains ("its folder cannot be written to"));
    l.select ({ "Sub Bass" });
    EXPECT_FALSE (l.page.getDeleteButton().isEnabled());
    EXPECT_FALSE (l.page.getImportButton().isEnabled());
    EXPECT_FALSE (l.page.getLists().getCreateButton().isEnabled());
    // Reading still works: the sounds can still go to an editor bank.
    l.page.sendSelectedToEditorBank (0);
    pumpUntil ([&] { return l.store.patchName (0, 0).trimEnd() == "Sub Bass"; });
    EXPECT_EQ (l.store.patchName (0, 0).trimEnd(), "Sub Bass");
}

TEST (LibraryPage, PlayLoadsTheSelectedSoundForEditingFirstUnlessTheEditBufferHoldsIt)
{
    KnownLibrary l;
    const auto names = l.shownNames();
    EXPECT_FALSE (l.page.getPlayButton().isEnabled()) << "nothing to play with until the window gives its Play";

    juce::StringArray played; // the edit buffer's name as each note was played
    l.page.setPlayAction ([&] { played.add (l.store.getEditBuffer().name().trimEnd()); });
    ASSERT_TRUE (l.page.getPlayButton().isEnabled());
    auto playAndWait = [&] (bool withSpace) {
        const auto before = played.size();
        if (withSpace)
            EXPECT_TRUE (l.page.getTable().keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
        else
            l.click (l.page.getPlayButton());
        pumpUntil ([&] { return played.size() > before || ! l.interaction.pending.empty(); });
        l.rig.settle();
    };

    // Nothing selected: the patch being edited plays, as on the patch page.
    const auto editedName = l.store.getEditBuffer().name().trimEnd();
    playAndWait (false);
    EXPECT_EQ (played, juce::StringArray { editedName });

    // A sound that is not being edited is loaded for editing, sent, and then played.
    l.page.getTable().getTable().selectRow (names.indexOf ("Glass*Pad"));
    l.rig.simulator.clearReceived();
    playAndWait (true);
    EXPECT_EQ (played[1], "Glass*Pad");
    EXPECT_EQ (l.rig.simulator.getReceivedFrames().size(), 1u) << "the edit buffer went out once";
    const auto sounding = l.rig.simulator.getEditBuffer();
    EXPECT_TRUE (std::equal (sounding.begin(), sounding.end(), l.store.getEditBuffer().bytes.begin()));

    // Pressed again, and after a rename in the editor: the same sound, only played.
    l.rig.simulator.clearReceived();
    playAndWait (true);
    l.edits.setParameter (PatchRecord::nameOffset, 'X');
    l.rig.settle();
    l.rig.simulator.clearReceived();
    playAndWait (false);
    EXPECT_EQ (played.size(), 4);
    EXPECT_EQ (played[3], "Xlass*Pad");
    EXPECT_TRUE (l.rig.simulator.getReceivedFrames().empty());
    EXPECT_TRUE (l.interaction.asked.empty());

    // Another sound while the edit buffer holds changes: asked first; Cancel plays nothing.
    l.edits.setParameter (40, 3);
    const int sub = names.indexOf ("Sub Bass");
    l.page.getTable().getTable().selectRow (names.indexOf ("Fat \"Bass\" 1"));
    l.page.getTable().getTable().selectRow (sub, false, false); // several selected: the last one plays
    playAndWait (true);
    ASSERT_EQ (l.interaction.pending.size(), 1u);
    EXPECT_EQ (l.interaction.asked.back().title, "Overwrite Changes?");
    l.interaction.answer (false);
    pumpFor (100);
    EXPECT_EQ (played.size(), 4);
    EXPECT_EQ (l.store.getEditBuffer().name().trimEnd(), "Xlass*Pad");

    playAndWait (true);
    l.interaction.answer (true);
    pumpUntil ([&] { return played.size() == 5; });
    ASSERT_EQ (played.size(), 5);
    EXPECT_EQ (played[4], "Sub Bass");
    EXPECT_FALSE (l.store.isModified());
}
