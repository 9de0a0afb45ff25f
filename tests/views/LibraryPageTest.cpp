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
#include "support/Snapshot.h"
#include "views/LibraryDrag.h"
#include "views/LibraryPage.h"
#include "views/LibrarySoundDetailsText.h"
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
// Category numbers are written into patches and also used to pick filter items: a category item is
// 2 plus the number, because item 1 means no filter. Bass is item 6.
constexpr int bass = 4, leads = 9, pads = 14; // category numbers

/** A patch of the given category and voice mode, the rest random. */
PatchBytes soundOf (juce::Random& random, const juce::String& name, int category, int voiceMode, int wavetable = 1)
{
    // Starts from a random patch, so the sounds differ everywhere else. The writes below fix only
    // what the filters, search and columns read.
    auto patch = randomPatch (random, name);
    // The category byte sits two bytes before the name.
    patch[PatchRecord::nameOffset - 2] = (Byte) category;
    // voiceMode indexes the voice-mode table. Each entry gives the three parameter values that
    // together make that mode.
    const auto& mode = voiceModes()[(size_t) voiceMode];
    patch[hypersawParameter] = (Byte) mode.hypersaw;
    patch[dualParameter] = (Byte) mode.dual;
    patch[dualFilterParameter] = (Byte) mode.dualFilter;
    patch[28] = (Byte) wavetable; // the wavetables of both oscillator groups
    patch[44] = 1;
    return patch;
}

// Wires a sound store over the simulator, edits with undo, a library file in a temporary folder, a
// recorder and the page. Members are built in the order declared, each from those above it.
struct LibraryPageRig
{
    // Connects the recorder so that patches the store handles are written into the library.
    LibraryPageRig()
    {
        store.setPatchSightings (&recorder);
        page.setSize (1262, 800);
    }
    // The recorder is declared after the store and so is destroyed first. The store's pointer to
    // it is therefore cleared here, before either goes.
    ~LibraryPageRig() { store.setPatchSightings (nullptr); }

    /** Waits for the library's writing thread to have done everything asked of it so far. */
    void waitForWrites()
    {
        // Queues an empty job. Writes run in order on one thread, so its answer arriving means
        // every earlier write has finished; the wait gives up after 20000 ms.
        bool done = false;
        library.write<int> ([] (Library&) { return 0; }, [&] (int) { done = true; });
        pumpUntil ([&] { return done; }, 20000);
    }

    /** Adds the patches as if fetched from bank C, in this order; returns their ids. */
    std::vector<SoundId> add (const std::vector<PatchBytes>& patches, TimeMs firstTime = 1700000000000)
    {
        // One sighting per patch, as a fetch from bank index 2 with the patch's position as its
        // slot, each one second after the previous. The fourth patch, for example, is slot 3 at
        // firstTime + 3000.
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
        // Returns true only once the page is settled and no row in the model is unread.
        pumpUntil ([&] {
            if (! page.isSettled())
                return false;
            for (int i = 0; i < model.numRows(); ++i)
                if (model.row (i) == nullptr)
                    return false;
            // Settledness is checked again after walking the rows, so the wait ends only if the
            // page stayed settled throughout.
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
        // Names the table does not show are skipped. Each shown name adds a one-row range, so the
        // order of the names given does not matter.
        for (const auto& name : names)
            if (shown.contains (name))
                rows.addRange ({ shown.indexOf (name), shown.indexOf (name) + 1 });
        page.getTable().getTable().setSelectedRows (rows);
    }

    void click (juce::Button& button)
    {
        // Draining afterwards runs the follow-up messages the click posts before the caller looks.
        button.triggerClick();
        drainMessageQueue();
    }

    /** Every source of every sound, once all writes are done. */
    std::vector<SoundDetails> everything() { return everySoundIn (library); }

    /** Runs `job` on the library's reading thread and waits for its answer. */
    template <typename Result>
    Result readNow (std::function<Result (Library&)> job)
    {
        std::optional<Result> result;
        // Uses a fresh channel of the reading thread. If no answer comes within 20000 ms, a
        // default-built Result is returned.
        library.read<Result> (library.makeChannel(), std::move (job), [&] (Result r) { result = std::move (r); });
        pumpUntil ([&] { return result.has_value(); }, 20000);
        return result.value_or (Result {});
    }

    /** The ids of the rows the query finds, in the table's order, read window by window as a
        table would. */
    std::vector<SoundId> rowIds (const SoundQuery& query)
    {
        return readNow<std::vector<SoundId>> ([query] (Library& lib) {
            std::vector<SoundId> ids;
            // Asks for rows 0 to 100000 in one call, far more than any test here adds, so the list
            // is the whole result in the query's order.
            for (const auto& row : lib.rows (query, 0, 100000))
                ids.push_back (row.id);
            return ids;
        });
    }

    /** Waits until the table shows what was last asked for. */
    void settle()
    {
        // Unlike shownNames, this does not wait for the rows to be read. That lets the large
        // library keep most of its rows unread.
        drainMessageQueue();
        pumpUntil ([&] { return page.isSettled(); }, 20000);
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
    AsyncLibrary library { temp.file ("library.sqlite") };
    // Given to the store in the constructor; it writes every patch the store sees into the
    // library.
    LibraryRecorder recorder { library, settings };
    LibrarySoundsIntoBank intoBank { library, edits, notifier };
    LibraryPage page { library, settings, edits, intoBank, interaction, notifier };
};

/** A small library whose answers are known. */
struct KnownLibrary : LibraryPageRig
{
    // Five sounds, two each of bass and pads and one lead, with voice modes 0, 3, 1, 1 and 0. Only
    // the lead uses wavetable 5. They are added a second apart in this order, which is their
    // first-seen order.
    KnownLibrary()
    {
        juce::Random random (2024);
        // The names hold quotes, a percent sign, an underscore and an asterisk so the search has
        // to match them as plain characters.
        ids = add ({ soundOf (random, "Fat \"Bass\" 1", bass, 0), soundOf (random, "100% Wet Pad", pads, 3),
                     soundOf (random, "snake_case Lead", leads, 1, 5), soundOf (random, "Sub Bass", bass, 1),
                     soundOf (random, "Glass*Pad", pads, 0) });
        // Runs the page's first query so the table has something to show.
        page.applyFilters();
    }
    // In the order added, so ids[3] is "Sub Bass".
    std::vector<SoundId> ids;
};
} // namespace

// Each case sets the sort heading, then the three filters, then the search text. The table must
// show exactly the expected names in that order.
TEST (LibraryPage, SearchFiltersAndSortsAsTheUserTypesAndChooses)
{
    KnownLibrary l;
    // The name of wavetable 5, used as search text; only the lead uses that wavetable.
    const auto wavetable5 = WavetableNames()[5];
    struct Case
    {
        juce::String text;
        int markItem, categoryItem, voiceModeItem; // combo box ids; 1 = no filter
        int sortColumn;
        bool descending;
        juce::StringArray expected;
    };
    // Names sort without regard to case, putting "snake_case Lead" before "Sub Bass". The search
    // matches names, category names, voice-mode text and wavetable names. "% w" and "e_c" each
    // find one sound, so '%' and '_' match only themselves.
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
        // The second argument means forwards, hence the negation.
        l.page.getTable().getTable().getHeader().setSortColumnId (c.sortColumn, ! c.descending);
        l.page.getMarkFilter().setSelectedId (c.markItem, juce::sendNotificationSync);
        l.page.getCategoryFilter().setSelectedId (c.categoryItem, juce::sendNotificationSync);
        l.page.getVoiceModeFilter().setSelectedId (c.voiceModeItem, juce::sendNotificationSync);
        l.page.getSearchBox().setText (c.text, true);
        // The filters fire their queries one after another. shownNames drains them first, so only
        // the final combination is checked.
        EXPECT_EQ (l.shownNames(), c.expected);
    }
}

// A known sound comes again from a file under a new name, and the source filter then finds only
// it. Its details list both names and both sources. Marking some sounds as favourites and one as
// hidden then changes what each mark filter item shows.
TEST (LibraryPage, SourceAndMarkFiltersAndTheDetailsOfTheSelectedSound)
{
    KnownLibrary l;
    // One sound comes again, renamed, from a file.
    std::optional<PatchRecord> sub;
    // Reads the stored patch of "Sub Bass" (ids[3]) on the reading thread, so the new sighting has
    // the same parameters apart from the name.
    l.library.read<std::optional<PatchRecord>> (l.library.makeChannel(), [id = l.ids[3]] (Library& lib) { return lib.patch (id); },
                                                [&] (std::optional<PatchRecord> p) { sub = p; });
    pumpUntil ([&] { return sub.has_value(); });
    sub->setName ("Sub Bass 'v2'");
    const auto liveFile = juce::String::fromUTF8 ("/home/someone/B\xc3\xa4nke/Live.syx");
    // From here the table shows the sound under the new name. Its details still hold the old name
    // and the bank fetch source.
    l.library.record (sub->parameters(), { SourceKind::file, -1, 17, liveFile });
    l.waitForWrites();

    // Source items are 1 plus the source kind; item 1 means any source.
    l.page.getSourceFilter().setSelectedId (1 + (int) SourceKind::file, juce::sendNotificationSync);
    EXPECT_EQ (l.shownNames(), juce::StringArray { "Sub Bass 'v2'" });

    l.select ({ "Sub Bass 'v2'" });
    pumpUntil ([&] { return l.page.getDetails().getText().contains ("Live.syx"); });
    const auto details = l.page.getDetails().getText();
    // The old name stands either alone on its line or followed by two spaces and a parenthesis.
    EXPECT_TRUE (details.contains ("Sub Bass\n") || details.contains ("Sub Bass  (")) << details;
    EXPECT_TRUE (details.contains ("Sub Bass 'v2'")) << details;
    EXPECT_TRUE (details.contains ("Bank fetch: Bank C, slot 3")) << details;
    // A file source names the file and slot, then gives its folder on an indented line: the path
    // up to the last slash, without the slash.
    EXPECT_TRUE (details.contains ("File: Live.syx, slot 17\n        in " + liveFile.upToLastOccurrenceOf ("/", false, false) + "\n")) << details;

    // Favourite, then hidden: the mark filters find them, and a hidden sound leaves the table.
    l.page.getSourceFilter().setSelectedId (1, juce::sendNotificationSync);
    l.select ({ "Glass*Pad", "Sub Bass 'v2'" });
    // The first argument picks favourite or hidden and the second sets or clears the mark: here
    // favourite, set. The call with (false, true) below hides.
    l.page.markSelected (true, true);
    l.select ({ "Fat \"Bass\" 1" });
    l.page.markSelected (false, true);
    l.waitForWrites();
    // The hidden sound leaves the table even with no mark filter chosen.
    EXPECT_EQ (l.shownNames(), (juce::StringArray { "100% Wet Pad", "Glass*Pad", "snake_case Lead", "Sub Bass 'v2'" }));
    // Mark items: 2 shows favourites, 3 shows hidden sounds, 4 shows sounds with neither mark.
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

    // Return loads the row into the edit buffer. With no unsaved changes, nothing is asked first.
    l.page.getTable().returnKeyPressed (glass);
    pumpUntil ([&] { return l.store.getEditBuffer().name().trimEnd() == "Glass*Pad"; });
    EXPECT_EQ (l.store.getEditBuffer().name().trimEnd(), "Glass*Pad");
    EXPECT_TRUE (l.interaction.asked.empty());
    // Played on the synthesizer as a chosen bank row is.
    l.rig.settle();
    const auto played = l.rig.simulator.getEditBuffer();
    EXPECT_TRUE (std::equal (played.begin(), played.end(), l.store.getEditBuffer().bytes.begin()));

    // One changed parameter makes the edit buffer unsaved, so the next load asks first.
    l.edits.setParameter (40, 3);
    ASSERT_TRUE (l.edits.hasUnsavedChanges());
    const int sub = names.indexOf ("Sub Bass");
    l.page.getTable().getTable().selectRow (sub);
    l.page.getTable().returnKeyPressed (sub);
    ASSERT_EQ (l.interaction.pending.size(), 1u);
    EXPECT_EQ (l.interaction.asked.back().title, "Overwrite Changes?");
    // Declining cancels the load. pumpFor gives a wrong load time to happen before the name is
    // checked.
    l.interaction.answer (false);
    pumpFor (100);
    EXPECT_EQ (l.store.getEditBuffer().name().trimEnd(), "Glass*Pad");

    l.page.getTable().getTable().selectRow (sub);
    l.page.getTable().returnKeyPressed (sub);
    l.interaction.answer (true);
    pumpUntil ([&] { return l.store.getEditBuffer().name().trimEnd() == "Sub Bass"; });
    EXPECT_EQ (l.store.getEditBuffer().name().trimEnd(), "Sub Bass");
    // The loaded sound is not counted as a change.
    EXPECT_FALSE (l.store.isModified());

    // Undo brings back the edited patch the library sound replaced.
    ASSERT_TRUE (l.history.undo());
    // The load is one undoable step, and undo restores the edited Glass*Pad, including parameter
    // 40.
    EXPECT_EQ (l.store.getEditBuffer().name().trimEnd(), "Glass*Pad");
    EXPECT_EQ (l.store.getEditBuffer().parameters()[40], 3);
}

TEST (LibraryPage, SoundsAreDraggedOntoABankRowAndBankRowsIntoTheLibrary)
{
    KnownLibrary l;
    PatchEditorPage patchPage { l.edits, l.interaction };
    patchPage.setLibrarySounds (&l.intoBank);
    patchPage.setSize (1262, 800);
    // List 1 is Editor Bank B.
    auto& listB = patchPage.getList (1);

    // Two sounds dropped on row 126 of bank B: the first lands there, the second after it.
    l.select ({ "100% Wet Pad", "Sub Bass" });
    // The description names the selected sounds, and soundsOf reads both back from it.
    const auto description = l.page.getTable().getDragSourceDescription (l.page.getTable().getTable().getSelectedRows());
    ASSERT_EQ (librarydrag::soundsOf (description).size(), 2u);
    auto& table = listB.getTable();
    // Scrolls row 126 into view so the drop point maps to it. The point is the row's centre moved
    // into the list's coordinates.
    table.scrollToEnsureRowIsOnscreen (126);
    listB.dropSounds (description, table.getRowPosition (126, true).getCentre() + table.getPosition());
    // The first sound lands on the drop row and the second on the next one. The list's selection
    // moves to the drop row.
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
    // Searches every source of every sound for the new addToLibrary source on "100% Wet Pad".
    for (const auto& sound : l.everything())
        for (const auto& s : sound.sources)
            added = added || (s.source.kind == SourceKind::addToLibrary && sound.row.name == "100% Wet Pad");
    EXPECT_TRUE (added);

    // A row of the user's own becomes a new sound.
    juce::Random random (7);
    const auto own = PatchRecord::fromParameters (soundOf (random, "Mine, all mine", leads, 2).data());
    l.store.placePatches (0, 5, { own });
    // Row 5 of bank A now holds a patch the library has not seen, so the drop adds a new sound.
    l.page.getTable().drop (&patchPage.getList (0).getTable(), juce::var ("5"), { 100, 100 });
    l.waitForWrites();
    // Requeries so the new sound can appear in the table.
    l.page.applyFilters();
    EXPECT_TRUE (l.shownNames().contains ("Mine, all mine"));
}

TEST (LibraryPage, SendToEditorBankFromAChosenSlotSaysWhatDidNotFit)
{
    KnownLibrary l;
    l.select ({ "Fat \"Bass\" 1", "Glass*Pad", "snake_case Lead" });
    // Slot items are the slot plus 1, so item 127 is slot 126.
    l.page.getSlotSelector().setSelectedId (127, juce::sendNotificationSync); // slot 126
    l.page.sendSelectedToEditorBank (0);
    pumpUntil ([&] { return ! l.notifier.reports.empty(); });
    // In the table's order.
    EXPECT_EQ (l.store.patchName (0, 126).trimEnd(), "Fat \"Bass\" 1");
    EXPECT_EQ (l.store.patchName (0, 127).trimEnd(), "Glass*Pad");
    // Slot 125, before the chosen slot, still holds the default patch.
    EXPECT_EQ (l.store.patchName (0, 125).trimEnd(), makeDefaultPatch().name().trimEnd());
    ASSERT_EQ (l.notifier.reports.size(), 1u);
    // A single report gives both counts and the first and last slot.
    EXPECT_EQ (l.notifier.reports[0].message,
               "2 sounds were put into Editor Bank A from slot 126; 1 sound did not fit after slot 127 and was left out.");
}

TEST (LibraryPage, ExportAsBankFileWritesTheSoundsAndRecordsTheExport)
{
    KnownLibrary l;
    l.select ({ "Sub Bass", "100% Wet Pad" });
    const auto file = l.temp.file ("Exported Bank.syx");
    // The scripted save chooser hands this file to the page.
    l.interaction.filesToSave.push_back (file);
    l.page.exportSelected();
    pumpUntil ([&] { return ! l.notifier.reports.empty(); }, 20000);
    ASSERT_EQ (l.notifier.reports.size(), 1u);
    EXPECT_EQ (l.notifier.reports[0].kind, UserNotifier::Kind::information) << l.notifier.reports[0].message;

    juce::MemoryBlock content;
    ASSERT_TRUE (file.loadFileAsData (content));
    const auto records = patchfile::readRecords ((const Byte*) content.getData(), content.getSize());
    // The file always holds a full 128-record bank. The two sounds go first in the table's name
    // order, and the rest are default patches.
    ASSERT_EQ (records.size(), 128u);
    EXPECT_EQ (PatchRecord::fromParameters (records[0].parameters.data()).name().trimEnd(), "100% Wet Pad");
    EXPECT_EQ (PatchRecord::fromParameters (records[1].parameters.data()).name().trimEnd(), "Sub Bass");
    EXPECT_TRUE (PatchRecord::fromParameters (records[2].parameters.data()).samePatchAs (makeDefaultPatch()));

    // Each exported sound gains one exportFile source that carries the file's full path.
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
    // One question covers the whole selection and names its count.
    ASSERT_EQ (l.interaction.pending.size(), 1u);
    EXPECT_TRUE (l.interaction.asked.back().message.contains ("2 sounds"));
    // Declining leaves all five sounds in place.
    l.interaction.answer (false);
    l.waitForWrites();
    EXPECT_EQ (l.shownNames().size(), 5);

    l.select ({ "Glass*Pad", "Sub Bass" });
    l.page.deleteSelected();
    l.interaction.answer (true);
    l.waitForWrites();
    EXPECT_EQ (l.shownNames(), (juce::StringArray { "100% Wet Pad", "Fat \"Bass\" 1", "snake_case Lead" }));
    // Two tries asked two questions, one each.
    EXPECT_EQ (l.interaction.asked.size(), 2u);
}

TEST (LibraryPage, ImportFolderRunsBehindTheProgressWindowAndSaysWhatHappenedToEveryFile)
{
    LibraryPageRig l;
    juce::Random random (99);
    // One bank is written twice: once as "Bank One.syx" and once as a copy under a subfolder with
    // an upper-case extension.
    const auto bank = randomPatches (random, 128);
    const auto folder = l.temp.file ("My Sounds");
    writeBytes (folder.getChildFile ("Bank One.syx"), bankFileOf (bank));
    writeBytes (folder.getChildFile ("deeper/copy of one.SYX"), bankFileOf (bank));
    writeBytes (folder.getChildFile ("deeper/single.syx"), singlePatchFileOf (randomPatch (random, "Odd 'single' 100%")));
    // A .syx file holding plain text, which the summary must name.
    writeBytes (folder.getChildFile ("notes.syx"), Bytes { 'h', 'e', 'l', 'l', 'o' });
    // Not a .syx file, so the import leaves it out and the summary never names it.
    writeBytes (folder.getChildFile ("readme.txt"), Bytes { 'x' });

    l.interaction.foldersToChoose.push_back (folder);
    l.page.importFolder();
    // One progress window opens under its title and is closed by the time the summary arrives.
    ASSERT_EQ (l.interaction.progressTitles.size(), 1u);
    EXPECT_EQ (l.interaction.progressTitles[0], "Import Folder");
    pumpUntil ([&] { return ! l.notifier.reports.empty(); }, 30000);
    EXPECT_FALSE (l.interaction.progressOpen);
    ASSERT_EQ (l.notifier.reports.size(), 1u);
    const auto summary = l.notifier.reports[0].message;
    // The two bank files and the single-patch file make three. The first bank and the single give
    // 128 + 1 = 129 new sounds, and the copy finds its 128 already present.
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
    // Sixty banks keep the import running long enough to cancel it partway.
    writeRandomBanks (folder, 60, random);

    l.interaction.foldersToChoose.push_back (folder);
    l.page.importFolder();
    // Waits until the progress window has been updated more than once, so the import is under way,
    // or until the import has already reported.
    pumpUntil ([&] { return l.interaction.progressShown.size() > 1 || ! l.notifier.reports.empty(); }, 30000);
    // Cancelling ends the import and still yields one summary that says so.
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
    // The name typed here is the one createList uses.
    lists.getNameEditor().setText ("Live set");
    lists.createList();
    l.waitForWrites();
    // The new list appears only after its write finishes, so this waits for it.
    pumpUntil ([&] { return lists.getLists().size() == 1; });
    lists.selectList ("Live set");

    l.select ({ "Sub Bass", "Glass*Pad", "snake_case Lead" });
    // The three sounds are added in the table's name order, which is the order the list then
    // shows.
    l.click (lists.getAddButton());
    l.waitForWrites();

    l.page.showList (*lists.selectedList());
    EXPECT_EQ (l.shownNames(), (juce::StringArray { "Glass*Pad", "snake_case Lead", "Sub Bass" }));
    EXPECT_EQ (l.page.getShownLabel().getText(), "List: Live set");

    // Sub Bass up to the top, in two steps; then dragged below the last row.
    l.select ({ "Sub Bass" });
    // Each call moves the selection one place up. Two calls take Sub Bass from third place to
    // first.
    l.page.moveSelectedInList (-1);
    l.waitForWrites();
    EXPECT_EQ (l.shownNames(), (juce::StringArray { "Glass*Pad", "Sub Bass", "snake_case Lead" }));
    l.page.moveSelectedInList (-1);
    l.waitForWrites();
    EXPECT_EQ (l.shownNames(), (juce::StringArray { "Sub Bass", "Glass*Pad", "snake_case Lead" }));
    l.select ({ "Glass*Pad" });
    // Position 3 lies after the last of three rows, so Glass*Pad goes to the end.
    l.page.moveSelectedInListTo (3);
    l.waitForWrites();
    EXPECT_EQ (l.shownNames(), (juce::StringArray { "Sub Bass", "snake_case Lead", "Glass*Pad" }));

    // Into Editor Bank B after the question; init patches after the list's sounds.
    juce::Random random (1);
    // Fills bank B with copies of one random patch, so the default patches found afterwards must
    // come from the replacement.
    l.store.placePatches (1, 0, std::vector<PatchRecord> (128, PatchRecord::fromParameters (randomPatch (random).data())));
    l.click (lists.getToBankButton (1));
    ASSERT_EQ (l.interaction.pending.size(), 1u);
    // The confirmation names the bank that will be replaced.
    EXPECT_EQ (l.interaction.asked.back().okText, "Yes, replace Editor Bank B");
    l.interaction.answer (true);
    pumpUntil ([&] { return l.store.patchName (1, 0).trimEnd() == "Sub Bass"; });
    EXPECT_EQ (l.store.patchName (1, 1).trimEnd(), "snake_case Lead");
    EXPECT_EQ (l.store.patchName (1, 2).trimEnd(), "Glass*Pad");
    // Every slot after the list's three sounds holds the default patch; slots 3, 64 and 127 are
    // sampled.
    for (int slot : { 3, 64, 127 })
        EXPECT_TRUE (l.store.getSlot (1, slot).samePatchAs (makeDefaultPatch()));

    // Back to every sound.
    l.page.showAll();
    // Leaving the list shows all five sounds again and clears the label.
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
    // Changes parameter 60 by exactly one step within the byte range: 0 becomes 1, and any other
    // value drops by one.
    twin[60] = (Byte) (twin[60] == 0 ? 1 : twin[60] - 1); // one parameter one step away
    patches.push_back (original);
    patches.push_back (renamed (twin, "Near Twin"));
    l.add (patches);
    l.page.applyFilters();
    auto& header = l.page.getTable().getTable().getHeader();
    header.setSortColumnId (LibrarySoundTable::nameColumn, false); // by name, descending
    l.page.getSearchBox().setText ("origin", true);
    ASSERT_EQ (l.shownNames(), juce::StringArray { "The Original" });

    l.select ({ "The Original" });
    l.page.showMoreLikeThis();
    // Waits until the table shows the list of nearest sounds instead of a query result.
    pumpUntil ([&] { return ! l.page.getModel().isShowingQuery(); }, 20000);
    const auto similar = l.shownNames();
    // Twenty nearest sounds, with the one-step twin first and the original itself left out.
    ASSERT_EQ (similar.size(), 20);
    EXPECT_EQ (similar[0], "Near Twin");
    EXPECT_FALSE (similar.contains ("The Original"));
    // What the table shows, and nothing that says otherwise: no search text, no sort arrow.
    EXPECT_EQ (l.page.getShownLabel().getText(), "Like The Original");
    EXPECT_EQ (l.page.getCountLabel().getText(), "nearest first");
    EXPECT_EQ (l.page.getSearchBox().getText(), "");
    // Sort column 0 means no heading shows a sort arrow.
    EXPECT_EQ (header.getSortColumnId(), 0);
    EXPECT_EQ (l.page.getShowAllButton().getButtonText(), "Back to Search");
    drainMessageQueue();
    // Removing the arrow posts messages. After they run, the nearest list must still be shown, not
    // a re-sorted query.
    EXPECT_FALSE (l.page.getModel().isShowingQuery()) << "taking the arrow away must not sort anything";

    // Leaving it gives the search back, in its order.
    l.page.showAll();
    // Leaving restores the search text and the descending name sort that were in place before.
    EXPECT_EQ (l.shownNames(), juce::StringArray { "The Original" });
    EXPECT_EQ (l.page.getSearchBox().getText(), "origin");
    EXPECT_EQ (header.getSortColumnId(), LibrarySoundTable::nameColumn);
    EXPECT_FALSE (header.isSortedForwards());
    // Clearing the search shows all 42 sounds, still sorted by name in descending order.
    l.page.getSearchBox().setText ({}, true);
    const auto all = l.shownNames();
    EXPECT_EQ (all.size(), 42);
    EXPECT_TRUE (all[0].compareIgnoreCase (all[41]) > 0) << "still by name, descending";

    // A heading clicked while the nearest sounds are shown brings the search back in its order.
    l.select ({ "The Original" });
    l.page.showMoreLikeThis();
    pumpUntil ([&] { return ! l.page.getModel().isShowingQuery(); }, 20000);
    // A heading clicked during the nearest view returns to the search, which now has empty text,
    // sorted by that heading.
    header.setSortColumnId (LibrarySoundTable::firstSeenColumn, true);
    drainMessageQueue();
    // The model is back to showing a query result, and the label is cleared below.
    EXPECT_TRUE (l.page.getModel().isShowingQuery());
    EXPECT_EQ (l.shownNames().size(), 42);
    EXPECT_EQ (l.page.getShownLabel().getText(), "");
}

TEST (LibraryPage, AReadOnlyLibraryIsShownWithANoteAndOffersNoChanges)
{
    KnownLibrary l;
    LibraryOpening opening;
    opening.state = LibraryOpening::State::readOnly;
    opening.readOnlyReason = "its folder cannot be written to";
    // Tells the page the library opened read-only, with the reason to show.
    l.page.libraryOpened (opening);

    EXPECT_TRUE (l.page.getReadOnlyNote().isVisible());
    EXPECT_TRUE (l.page.getReadOnlyNote().getText().contains ("its folder cannot be written to"));
    l.select ({ "Sub Bass" });
    // Every control that would change the library is disabled.
    EXPECT_FALSE (l.page.getDeleteButton().isEnabled());
    EXPECT_FALSE (l.page.getImportButton().isEnabled());
    EXPECT_FALSE (l.page.getLists().getCreateButton().isEnabled());
    // Reading still works: the sounds can still go to an editor bank.
    l.page.sendSelectedToEditorBank (0);
    // Sending to an editor bank only reads the library, so it still works.
    pumpUntil ([&] { return l.store.patchName (0, 0).trimEnd() == "Sub Bass"; });
    EXPECT_EQ (l.store.patchName (0, 0).trimEnd(), "Sub Bass");
}

TEST (LibraryPage, PlayLoadsTheSelectedSoundForEditingFirstUnlessTheEditBufferHoldsIt)
{
    KnownLibrary l;
    const auto names = l.shownNames();
    // The Play button stays disabled until the window supplies a play action.
    EXPECT_FALSE (l.page.getPlayButton().isEnabled()) << "nothing to play with until the window gives its Play";

    juce::StringArray played; // the edit buffer's name as each note was played
    // Each play records the edit buffer's name at that moment, so the list shows what was loaded
    // before each note.
    l.page.setPlayAction ([&] { played.add (l.store.getEditBuffer().name().trimEnd()); });
    ASSERT_TRUE (l.page.getPlayButton().isEnabled());
    // Plays with the space key in the table or with the Play button. It waits until a play is
    // recorded or a question is pending, then lets the simulator take in what was sent.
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
    // With nothing selected, the edit buffer plays as it is.
    playAndWait (false);
    EXPECT_EQ (played, juce::StringArray { editedName });

    // A sound that is not being edited is loaded for editing, sent, and then played.
    l.page.getTable().getTable().selectRow (names.indexOf ("Glass*Pad"));
    // Clearing the received frames means the count below counts only this play.
    l.rig.simulator.clearReceived();
    playAndWait (true);
    EXPECT_EQ (played[1], "Glass*Pad");
    // The selected sound is loaded and sent exactly once before it plays.
    EXPECT_EQ (l.rig.simulator.getReceivedFrames().size(), 1u) << "the edit buffer went out once";
    const auto sounding = l.rig.simulator.getEditBuffer();
    EXPECT_TRUE (std::equal (sounding.begin(), sounding.end(), l.store.getEditBuffer().bytes.begin()));

    // Pressed again, and after a rename in the editor: the same sound, only played.
    l.rig.simulator.clearReceived();
    playAndWait (true);
    // Renaming the first letter to 'X' still counts as the selected sound, so the play that
    // follows sends nothing.
    l.edits.setParameter (PatchRecord::nameOffset, 'X');
    l.rig.settle();
    l.rig.simulator.clearReceived();
    playAndWait (false);
    // Four plays: the edited patch, Glass*Pad twice, and then Xlass*Pad.
    EXPECT_EQ (played.size(), 4);
    EXPECT_EQ (played[3], "Xlass*Pad");
    EXPECT_TRUE (l.rig.simulator.getReceivedFrames().empty());
    EXPECT_TRUE (l.interaction.asked.empty());

    // Another sound while the edit buffer holds changes: asked first; Cancel plays nothing.
    l.edits.setParameter (40, 3);
    const int sub = names.indexOf ("Sub Bass");
    l.page.getTable().getTable().selectRow (names.indexOf ("Fat \"Bass\" 1"));
    l.page.getTable().getTable().selectRow (sub, false, false); // several selected: the last one plays
    // The edit buffer holds changes and another sound is chosen, so the play asks first and
    // records nothing until answered.
    playAndWait (true);
    ASSERT_EQ (l.interaction.pending.size(), 1u);
    EXPECT_EQ (l.interaction.asked.back().title, "Overwrite Changes?");
    l.interaction.answer (false);
    // Declining plays nothing and leaves the renamed patch in the edit buffer.
    pumpFor (100);
    EXPECT_EQ (played.size(), 4);
    EXPECT_EQ (l.store.getEditBuffer().name().trimEnd(), "Xlass*Pad");

    playAndWait (true);
    l.interaction.answer (true);
    pumpUntil ([&] { return played.size() == 5; });
    ASSERT_EQ (played.size(), 5);
    EXPECT_EQ (played[4], "Sub Bass");
    // The loaded Sub Bass is not counted as a change.
    EXPECT_FALSE (l.store.isModified());
}

namespace
{
/** More sounds than the table reads at once: "Keys 0" to "Pad 2399", every other one Keys. */
struct LargeLibrary : LibraryPageRig
{
    // More rows than the table reads at once, so actions on a whole selection have to reach rows
    // the table never read.
    static constexpr int total = 2400;

    LargeLibrary()
    {
        juce::Random random (1848);
        std::vector<PatchBytes> patches;
        for (int i = 0; i < total; ++i)
            patches.push_back (randomPatch (random, (i % 2 == 0 ? "Keys " : "Pad ") + juce::String (i) + (i % 7 == 0 ? " 'o'" : "")));
        add (patches);
        page.applyFilters();
        // Waits only for the query, not for every row to be read.
        settle();
    }

    /** Ctrl+A, as the user presses it in the table. */
    void selectAll()
    {
        settle();
        auto& table = page.getTable().getTable();
        // The command modifier is JUCE's Ctrl on Windows and Linux and Cmd on macOS.
        table.keyPressed (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
        // These ASSERTs end only this helper when they fail. The test carries on with the failure
        // recorded.
        ASSERT_EQ (table.getNumSelectedRows(), page.getModel().numRows());
        int read = 0;
        for (int i = 0; i < page.getModel().numRows(); ++i)
            read += page.getModel().readRow (i) != nullptr ? 1 : 0;
        // readRow is expected to report an unread row as null rather than fetch it, so this counts
        // only the rows already read.
        ASSERT_LT (read, page.getModel().numRows()) << "the table must not have read every row for this test to mean anything";
    }

    // Finds the ids carrying the mark, sorted so they can be compared regardless of the table's
    // order.
    std::vector<SoundId> marked (MarkFilter marks)
    {
        SoundQuery query;
        query.marks = marks;
        auto ids = rowIds (query);
        std::sort (ids.begin(), ids.end());
        return ids;
    }
};

std::vector<SoundId> sorted (std::vector<SoundId> ids)
{
    std::sort (ids.begin(), ids.end());
    return ids;
}
} // namespace

TEST (LibraryPage, ActionsOnSelectedSoundsReachRowsTheTableHasNotRead)
{
    LargeLibrary l;
    auto& table = l.page.getTable().getTable();
    SoundQuery keys;
    keys.text = "keys";
    // The search "keys" finds 1,200 ids, in the table's order.
    const auto keysInOrder = l.rowIds (keys);
    ASSERT_EQ (keysInOrder.size(), (size_t) LargeLibrary::total / 2);

    // Ctrl+A over a search: every result of the search is marked, and nothing else.
    l.page.getSearchBox().setText ("keys", true);
    l.selectAll();
    // Many selected sounds are described by their count, with a thousands separator.
    EXPECT_EQ (l.page.getDetails().getText(), "1,200 sounds selected.");
    // Marks all 1,200 as favourites, including rows the table has not read. The action note
    // reports the count when done.
    l.page.markSelected (true, true);
    pumpUntil ([&] { return l.page.getActionNote().getText().isNotEmpty(); }, 20000);
    l.settle();
    EXPECT_EQ (l.marked (MarkFilter::favourite), sorted (keysInOrder));
    EXPECT_EQ (l.page.getActionNote().getText(), "1,200 sounds marked as favourites.");

    // A range that runs far past the rows read (a shift-click): exactly those rows are hidden.
    table.deselectAllRows();
    // Rows 100 to 1099 inclusive are 1,000 rows, far past those read. The hidden ids must be
    // exactly keysInOrder[100] to keysInOrder[1099].
    table.selectRangeOfRows (100, 1099, true);
    ASSERT_EQ (table.getNumSelectedRows(), 1000);
    l.page.markSelected (false, true);
    pumpUntil ([&] { return l.page.getActionNote().getText().endsWith ("hidden."); }, 20000);
    EXPECT_EQ (l.marked (MarkFilter::hidden), sorted ({ keysInOrder.begin() + 100, keysInOrder.begin() + 1100 }));
    EXPECT_EQ (l.page.getActionNote().getText(), "1,000 sounds hidden.");

    // Every sound shown: sent to an editor bank in the table's order, the rest counted.
    l.page.getSearchBox().setText ({}, true);
    // With the search cleared, 2,400 minus the 1,000 hidden leaves 1,400 shown.
    const auto shownInOrder = l.rowIds ({});
    ASSERT_EQ (shownInOrder.size(), 1400u);
    l.selectAll();
    // Bank B from slot 0 takes 128 sounds, leaving 1,400 − 128 = 1,272 counted in the report.
    l.page.sendSelectedToEditorBank (1);
    pumpUntil ([&] { return ! l.notifier.reports.empty(); }, 20000);
    ASSERT_EQ (l.notifier.reports.size(), 1u);
    EXPECT_EQ (l.notifier.reports[0].message,
               "128 sounds were put into Editor Bank B from slot 0; 1,272 sounds did not fit after slot 127 and were left out.");
    const auto patchOf = [&] (SoundId id) { return l.readNow<std::optional<PatchRecord>> ([id] (Library& lib) { return lib.patch (id); }); };
    // The slots follow the table's order: slot 0 holds the first row and slot 127 the 128th.
    EXPECT_EQ (l.store.patchName (1, 0), patchOf (shownInOrder[0])->name());
    EXPECT_EQ (l.store.patchName (1, 127), patchOf (shownInOrder[127])->name());

    // Exported: the first 128, and the file's note says how many were left out.
    l.selectAll();
    // The export writes the first 128 sounds, and its report counts the 1,272 it left out.
    const auto file = l.temp.file ("All of them.syx");
    l.interaction.filesToSave.push_back (file);
    l.page.exportSelected();
    pumpUntil ([&] { return l.notifier.reports.size() == 2; }, 20000);
    ASSERT_EQ (l.notifier.reports.size(), 2u);
    EXPECT_TRUE (l.notifier.reports[1].message.startsWith ("128 sounds written to ")) << l.notifier.reports[1].message;
    EXPECT_TRUE (l.notifier.reports[1].message.contains ("1,272 sounds were")) << l.notifier.reports[1].message;

    // Deleted after a question that gives the whole number; the hidden sounds, not shown, stay.
    l.selectAll();
    // Deleting asks first; the question can take a while to appear, so this waits for it.
    l.page.deleteSelected();
    pumpUntil ([&] { return ! l.interaction.pending.empty(); }, 20000);
    ASSERT_EQ (l.interaction.pending.size(), 1u);
    EXPECT_TRUE (l.interaction.asked.back().message.startsWith ("Delete 1,400 sounds from the library")) << l.interaction.asked.back().message;
    l.interaction.answer (true);
    pumpUntil ([&] { return l.page.getActionNote().getText().endsWith ("deleted."); }, 20000);
    // Nothing remains that the MarkFilter::any query finds, while the 1,000 hidden sounds, never
    // shown, are still stored.
    EXPECT_EQ (l.marked (MarkFilter::any).size(), 0u);
    EXPECT_EQ (l.marked (MarkFilter::hidden).size(), 1000u);
    EXPECT_EQ (l.page.getActionNote().getText(), "1,400 sounds deleted.");
}

TEST (LibraryPage, DraggingMoreRowsThanTheTableReadCarriesTheWholeSelection)
{
    // Ctrl+A over 2,400 sounds, of which the table has read a few hundred, dragged onto a bank
    // row: the bank gets the first sounds of the whole selection, in the table's order, and the
    // user is told how many did not fit.
    LargeLibrary l;
    PatchEditorPage patchPage { l.edits, l.interaction };
    patchPage.setLibrarySounds (&l.intoBank);
    patchPage.setSize (1262, 800);
    auto& listA = patchPage.getList (0);

    const auto shownInOrder = l.rowIds ({});
    l.selectAll();
    auto& table = l.page.getTable();
    // The description is built from the whole selection of 2,400 rows.
    const auto description = table.getDragSourceDescription (table.getTable().getSelectedRows());
    ASSERT_TRUE (librarydrag::carriesSounds (description));
    // It carries fewer sounds than are selected, so the drop has to find the rest itself, in the
    // table's order.
    ASSERT_LT (librarydrag::soundsOf (description).size(), shownInOrder.size());

    auto& bankTable = listA.getTable();
    bankTable.scrollToEnsureRowIsOnscreen (0);
    // Dropped on row 0 of bank A: 128 sounds fit, and 2,400 − 128 = 2,272 are counted as left out.
    listA.dropSounds (description, bankTable.getRowPosition (0, true).getCentre() + bankTable.getPosition());
    pumpUntil ([&] { return ! l.notifier.reports.empty(); }, 20000);
    ASSERT_EQ (l.notifier.reports.size(), 1u);
    EXPECT_EQ (l.notifier.reports[0].message,
               "128 sounds were put into Editor Bank A from slot 0; 2,272 sounds did not fit after slot 127 and were left out.");
    const auto patchOf = [&] (SoundId id) { return l.readNow<std::optional<PatchRecord>> ([id] (Library& lib) { return lib.patch (id); }); };
    // Slots 0, 64 and 127 hold the table's rows 0, 64 and 127.
    for (int slot : { 0, 64, 127 })
        EXPECT_EQ (l.store.patchName (0, slot), patchOf (shownInOrder[(size_t) slot])->name()) << slot;
}

TEST (LibraryPage, TheDetailsFollowAMarkOrANewSourceWithoutChoosingTheRowAgain)
{
    KnownLibrary l;
    l.select ({ "Sub Bass" });
    // Waits until the details show this sound before it is marked.
    pumpUntil ([&] { return l.page.getDetails().getText().startsWith ("Sub Bass\n"); });
    ASSERT_FALSE (l.page.getDetails().getText().contains ("a favourite"));

    l.page.markSelected (true, true);
    l.waitForWrites();
    // Marking updates the details of the selected sound without it being selected again, and the
    // details keep their other lines.
    pumpUntil ([&] { return l.page.getDetails().getText().contains (", a favourite"); });
    EXPECT_TRUE (l.page.getDetails().getText().contains ("First seen ")) << l.page.getDetails().getText();
    EXPECT_TRUE (l.page.getDetails().getText().contains (", a favourite")) << l.page.getDetails().getText();

    const auto sub = l.readNow<std::optional<PatchRecord>> ([id = l.ids[3]] (Library& lib) { return lib.patch (id); });
    // A new file sighting of the same patch also shows in the details without reselecting.
    l.library.record (sub->parameters(), { SourceKind::file, -1, 9, "/media/usb stick/Found (again).syx" });
    l.waitForWrites();
    pumpUntil ([&] { return l.page.getDetails().getText().contains ("Found (again).syx"); });
    // The file name and slot come first, with the folder on the indented line after.
    EXPECT_TRUE (l.page.getDetails().getText().contains ("File: Found (again).syx, slot 9\n        in /media/usb stick"))
        << l.page.getDetails().getText();
}

TEST (LibraryPage, ASoundSeenThousandsOfTimesShowsItsNewestSourcesAndCountsTheRest)
{
    LibraryPageRig l;
    juce::Random random (77);
    const auto patch = randomPatch (random, "Init Patch");
    std::vector<PatchSighting> sightings;
    // 3000 sightings from 24 files: i / 128 gives set numbers 0 to 23, i % 128 gives the slot, and
    // each sighting is a minute later than the one before.
    for (int i = 0; i < 3000; ++i)
        sightings.push_back (PatchSighting::of (patch.data(), { SourceKind::file, -1, i % 128, "/srv/dumps/Set " + juce::String (i / 128) + ".syx" },
                                                1700000000000 + i * 60000));
    std::optional<AddResult> added;
    l.library.write<AddResult> ([sightings] (Library& lib) { return lib.add (sightings); }, [&] (AddResult r) { added = std::move (r); });
    pumpUntil ([&] { return added.has_value(); }, 30000);
    // Also checks that the write itself succeeded, not only that an answer came.
    ASSERT_TRUE (added.has_value() && added->result.wasOk());
    l.page.applyFilters();
    l.select ({ "Init Patch" });
    // The " more" line appears only once the details hold the capped list of sources.
    pumpUntil ([&] { return l.page.getDetails().getText().contains (" more"); }, 20000);

    const auto lines = juce::StringArray::fromLines (l.page.getDetails().getText());
    // Only librarydetails::sourcesShown of the newest sources are listed, and the rest are
    // counted, which keeps the details short.
    EXPECT_LT (lines.size(), 200);
    EXPECT_TRUE (lines.contains ("    and " + librarydetails::countText (3000 - librarydetails::sourcesShown) + " more"))
        << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines.contains ("        in /srv/dumps")) << lines.joinIntoString ("\n");
    // The newest is i = 2999: 2999 / 128 = 23 and 2999 − 23 × 128 = 55.
    EXPECT_TRUE (lines.contains ("        File: Set 23.syx, slot 55")) << "the newest source, 2999";
}

TEST (LibraryPage, EveryFilterTheSearchHintAndTheColumnsShowTheirTextWhole)
{
    KnownLibrary l;
    l.shownNames();
    // A JUCE ComboBox shows its text through a child Label. If none is found, this throws.
    const auto labelOf = [] (juce::ComboBox& box) -> juce::Label& {
        for (auto* child : box.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return *label;
        throw std::runtime_error ("a combo box without its label");
    };
    // Whole: in the label's font, within its border, so never squeezed or cut.
    const auto whole = [] (const juce::Label& label) {
        // The text fits when its width in the label's font is within the label's bounds less its
        // border, so it is neither squeezed nor cut.
        const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());
        return label.getFont().getStringWidthFloat (label.getText()) <= (float) area.getWidth();
    };

    const auto minimum = LibraryPage::minimumSize();
    // Checks the smallest, the usual and a large page size.
    for (const auto size : { minimum, juce::Point<int> (1262, 800), juce::Point<int> (1920, 1080) })
    {
        SCOPED_TRACE (size.toString());
        l.page.setSize (size.x, size.y);
        std::vector<juce::Rectangle<int>> placed { l.page.getSearchBox().getBounds(), l.page.getImportButton().getBounds() };
        for (auto* box : { &l.page.getMarkFilter(), &l.page.getCategoryFilter(), &l.page.getVoiceModeFilter(), &l.page.getSourceFilter() })
        {
            placed.push_back (box->getBounds());
            for (int item = 0; item < box->getNumItems(); ++item)
            {
                // Selects each item without notification, so no query runs while the label's fit
                // is checked.
                box->setSelectedItemIndex (item, juce::dontSendNotification);
                EXPECT_TRUE (whole (labelOf (*box))) << labelOf (*box).getText() << " in " << box->getWidth() << " px";
            }
            // Returns the filter to its first item, which means no filter.
            box->setSelectedItemIndex (0, juce::dontSendNotification);
        }
        // Every placed control must lie inside the page, and no two may overlap.
        for (size_t i = 0; i < placed.size(); ++i)
        {
            EXPECT_TRUE (l.page.getLocalBounds().contains (placed[i]));
            for (size_t j = i + 1; j < placed.size(); ++j)
                EXPECT_FALSE (placed[i].intersects (placed[j])) << placed[i].toString() << " and " << placed[j].toString();
        }
        auto& search = l.page.getSearchBox();
        // The empty search box's hint must fit within the box's width less 12 pixels.
        EXPECT_LE (search.getFont().getStringWidthFloat (search.getTextToShowWhenEmpty()), (float) (search.getWidth() - 12))
            << search.getTextToShowWhenEmpty();
    }

    // At the page's usual size every category and voice mode shows whole or by its short name,
    // and a cell that is cut or shortened has the whole text as its tooltip.
    l.page.setSize (1262, 800);
    auto& table = l.page.getTable();
    const auto& header = table.getTable().getHeader();
    // Every column title fits in bold 14-point text within its width less 8 pixels.
    for (int column = LibrarySoundTable::nameColumn; column <= LibrarySoundTable::favouriteColumn; ++column)
    {
        const auto title = header.getColumnName (column);
        EXPECT_LE (juce::Font (14.0f, juce::Font::bold).getStringWidthFloat (title), (float) (header.getColumnWidth (column) - 8))
            << title;
    }
    // All columns together fit the visible row width.
    EXPECT_LE (header.getTotalWidth(), table.getTable().getVisibleRowWidth()) << "no sideways scrolling at the usual size";
    SoundRow row;
    row.name = "Pad Warm Q04711";
    // Loops to the longer of the two lists and wraps the shorter one, so every category and every
    // voice mode is tried in both columns.
    for (int value = 0; value < juce::jmax (numVoiceModes, CategoryNames().size()); ++value)
        for (const auto column : { LibrarySoundTable::categoryColumn, LibrarySoundTable::voiceModeColumn })
        {
            row.category = value % CategoryNames().size();
            row.voiceMode = value % numVoiceModes;
            const auto width = header.getColumnWidth (column);
            // The fitted text must fit the column's width less 4 pixels, by using the whole text
            // or a shorter form.
            const auto shown = LibrarySoundTable::fittedCellText (row, column, table.getCellFont(), width);
            EXPECT_LE (table.getCellFont().getStringWidthFloat (shown), (float) (width - 4)) << shown;
        }
    // A cell's tooltip is empty when its whole text fits, and otherwise holds that whole text.
    for (int r = 0; r < l.page.getModel().numRows(); ++r)
        for (const auto column : { LibrarySoundTable::categoryColumn, LibrarySoundTable::voiceModeColumn })
        {
            const auto* sound = l.page.getModel().readRow (r);
            ASSERT_NE (sound, nullptr);
            const auto text = LibrarySoundTable::cellText (*sound, column);
            const bool fits = table.getCellFont().getStringWidthFloat (text) <= (float) (header.getColumnWidth (column) - 4);
            // Uses the same width less 4 pixels that fittedCellText fits to.
            EXPECT_EQ (table.getCellTooltip (r, column), fits ? juce::String() : text);
        }
}

TEST (LibraryPage, RendersWithRealisticSoundsAtEverySize)
{
    LibraryPageRig l;
    juce::Random random (2026);
    // Thirteen words, matching nextInt (13) below.
    const char* const words[] = { "Pad", "Warm", "Bass", "Lead", "Glass", "Sweep", "Dual", "Saw", "Keys", "Pluck", "Air", "Choir", "Stab" };
    std::vector<PatchBytes> patches;
    for (int i = 0; i < 300; ++i)
    {
        // The number is 4000 to 4998, giving names from "Q04000" to "Q04998".
        const auto name = juce::String (words[random.nextInt (13)]) + " " + words[random.nextInt (13)] + " Q0" + juce::String (4000 + random.nextInt (999));
        // Category, voice mode and wavetable vary at random across 300 sounds, within the ranges
        // of their tables and 0 to 71.
        patches.push_back (soundOf (random, name, random.nextInt (CategoryNames().size()), random.nextInt (numVoiceModes), random.nextInt (72)));
    }
    const auto ids = l.add (patches);
    // One sound also came from files deep in folders with spaces in their names.
    for (int i = 0; i < 60; ++i)
        l.library.record (patches[7].data(), { SourceKind::file, -1, i, "/home/someone/Synth Sounds/Collections 2019/Warm pads (v" + juce::String (i) + ").syx" });
    // The 60 extra file sources give the eighth sound enough sources for its details to end with a
    // " more" line.
    l.waitForWrites();
    l.page.applyFilters();
    l.shownNames();

    const auto shoot = [&] (const juce::String& name) {
        const auto image = renderComponent (l.page);
        EXPECT_TRUE (showsMoreThanOneColour (image));
        saveScreenshot (image, name);
    };
    // Changes the voice-mode filter and sets it back, so the screenshots show the table after a
    // filter change.
    l.page.getVoiceModeFilter().setSelectedId (2 + 4, juce::sendNotificationSync);
    l.page.getVoiceModeFilter().setSelectedId (1, juce::sendNotificationSync);
    l.shownNames();
    // Reads the eighth sound's row, so it can be selected by the name the table shows.
    const auto seventh = l.readNow<std::optional<SoundRow>> ([id = ids[7]] (Library& lib) { return lib.row (id); });
    l.select ({ seventh->name });
    pumpUntil ([&] { return l.page.getDetails().getText().contains (" more"); });
    shoot ("library-page-usual");
    l.page.setSize (LibraryPage::minimumSize().x, LibraryPage::minimumSize().y);
    shoot ("library-page-smallest");
    l.page.setSize (1920, 1080);
    shoot ("library-page-large");
    l.page.setSize (1262, 800);
    // Shows the nearest sounds to the selected one for the last screenshot.
    l.page.showMoreLikeThis();
    pumpUntil ([&] { return ! l.page.getModel().isShowingQuery(); }, 20000);
    l.shownNames();
    shoot ("library-page-more-like-this");
}
