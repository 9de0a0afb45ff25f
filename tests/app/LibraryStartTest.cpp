// The library and the program's start: nothing of the library file is touched until the
// window asks for it; a damaged file is said once and replaced, the program goes on; a file
// of a newer version is shown read-only on the Library page.

#include "app/CorvaneEditor.h"
#include "app/MasterTabComponent.h"
#include "library/LibraryFixtures.h"
#include "library/Sqlite.h"
#include "support/Fakes.h"
#include "support/MessagePump.h"
#include "support/ScriptedInteraction.h"
#include "views/LibraryPage.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
// Builds the editor with a chosen library file over fake ports, so each test decides where the
// library lives and can read what the notifier was told.
struct EditorWithLibrary
{
    explicit EditorWithLibrary (const juce::File& libraryFile)
        : manager (std::make_unique<FakeMidiPorts> (juce::StringArray { "In" }, juce::StringArray { "Out" })),
          editor (std::make_unique<CorvaneEditor> (manager, notifier, interaction, libraryFile))
    {
        drainMessageQueue();
    }
    // Destroys the editor first, before the manager, notifier and interaction it was given
    // references to.
    ~EditorWithLibrary() { editor.reset(); }

    // Keeps only reports titled "Library", so port warnings do not count in the library checks.
    std::vector<RecordingNotifier::Report> libraryReports() const
    {
        std::vector<RecordingNotifier::Report> reports;
        for (const auto& r : notifier.reports)
            if (r.title == "Library")
                reports.push_back (r);
        return reports;
    }

    RecordingNotifier notifier;
    ScriptedInteraction interaction;
    MidiManager manager;
    std::unique_ptr<CorvaneEditor> editor;
};
} // namespace

TEST (LibraryStart, TheLibraryFileIsOpenedOnlyWhenTheWindowAsks)
{
    TemporaryFolder temp;
    const auto file = temp.file ("data/lumo-manager/library.sqlite");
    EditorWithLibrary e (file);
    // Time passes with the editor running, yet neither the file nor its folder appear until
    // openLibrary is called.
    pumpFor (100);
    EXPECT_FALSE (file.exists());
    EXPECT_FALSE (file.getParentDirectory().exists());

    e.editor->openLibrary();
    // The file appears only once messages run after openLibrary, so the test pumps until it
    // exists.
    pumpUntil ([&] { return file.existsAsFile(); });
    EXPECT_TRUE (file.existsAsFile());
    // More pumping gives any late report time to arrive before checking that none came.
    pumpFor (100);
    EXPECT_TRUE (e.libraryReports().empty());
    EXPECT_FALSE (e.editor->getLibraryPage().getReadOnlyNote().isVisible());
}

TEST (LibraryStart, ADamagedLibraryIsSaidOnceMovedAsideAndReplaced)
{
    TemporaryFolder temp;
    const auto file = temp.file ("library.sqlite");
    juce::Random random (5);
    // Seeded random bytes, the same on every run, form a file that is not a library the program
    // can open.
    Bytes garbage (50000);
    for (auto& b : garbage)
        b = (Byte) random.nextInt (256);
    writeBytes (file, garbage);

    EditorWithLibrary e (file);
    e.editor->openLibrary();
    pumpUntil ([&] { return ! e.libraryReports().empty(); });
    // Keeps pumping after the first report so that a second one, if any, would be counted.
    pumpFor (200);
    const auto reports = e.libraryReports();
    ASSERT_EQ (reports.size(), 1u);
    EXPECT_EQ (reports[0].kind, UserNotifier::Kind::warning);
    EXPECT_TRUE (reports[0].message.containsIgnoreCase ("moved")) << reports[0].message;

    // The damaged bytes are kept beside the new library, which takes sounds.
    bool keptAside = false;
    // Searches the folder, not its subfolders, for a file other than the library whose bytes equal
    // the garbage exactly.
    for (const auto& f : temp.folder.findChildFiles (juce::File::findFiles, false))
    {
        juce::MemoryBlock content;
        if (f != file && f.loadFileAsData (content) && content.getSize() == garbage.size())
            keptAside = std::equal (garbage.begin(), garbage.end(), (const Byte*) content.getData());
    }
    EXPECT_TRUE (keptAside);
    EXPECT_FALSE (e.editor->getLibraryPage().getReadOnlyNote().isVisible());
    EXPECT_TRUE (e.editor->getLibraryPage().isWritable());
}

TEST (LibraryStart, ALibraryOfANewerVersionIsShownReadOnly)
{
    TemporaryFolder temp;
    const auto file = temp.file ("library.sqlite");
    {
        library::Library made (file);
        juce::Random random (8);
        made.add ({ library::PatchSighting::of (randomPatch (random).data(), { SourceKind::file, -1, -1, "x.syx" }, 1) });
    }
    {
        sqlite::Database db (file, sqlite::Database::Access::readWriteCreate);
        // A user_version of 99 marks the file as written by a newer version than this one knows.
        db.execute ("PRAGMA user_version = 99");
    }

    EditorWithLibrary e (file);
    e.editor->openLibrary();
    pumpUntil ([&] { return e.editor->getLibraryPage().getReadOnlyNote().isVisible(); });
    EXPECT_TRUE (e.editor->getLibraryPage().getReadOnlyNote().isVisible());
    EXPECT_FALSE (e.editor->getLibraryPage().getDeleteButton().isEnabled());
    EXPECT_FALSE (e.editor->getLibraryPage().getImportButton().isEnabled());
    // Exactly one Library report comes for the newer file, not one per refused action.
    EXPECT_EQ (e.libraryReports().size(), 1u);
}

TEST (LibraryStart, ClickingTheLibraryTabShowsTheSoundsOfALibraryFilledEarlier)
{
    TemporaryFolder temp;
    juce::Random random (6);
    {
        library::Library filled (temp.file ("library.sqlite"));
        std::vector<library::PatchSighting> sightings;
        // 300 sightings, with program numbers cycling through 0..127, fill the library before the
        // editor starts.
        for (int i = 0; i < 300; ++i)
            sightings.push_back (library::PatchSighting::of (randomPatch (random).data(), { SourceKind::file, -1, i % 128, "/banks/x.syx" }, 0));
        ASSERT_TRUE (filled.add (sightings).result.wasOk());
    }

    // On screen as in the program: the page sits in its tab's viewport, whose visibility is
    // what the tab changes.
    EditorWithLibrary e (temp.file ("library.sqlite"));
    // A real visible window with the editor as non-owned content, so the tab switch changes a
    // viewport's visibility as on screen.
    juce::DocumentWindow window ("Lumo Manager", juce::Colours::black, 0);
    window.setContentNonOwned (e.editor.get(), false);
    window.setSize (1280, 900);
    window.setVisible (true);
    e.editor->openLibrary();
    pumpFor (100);

    e.editor->getTabHost().setCurrentTabIndex (CorvaneEditor::libraryPageIndex);
    auto& model = e.editor->getLibraryPage().getModel();
    // Allows a longer wait, 10000, since all 300 rows must be loaded before the count matches.
    pumpUntil ([&] { return model.numRows() == 300; }, 10000);
    EXPECT_EQ (model.numRows(), 300);
    // Takes the editor out of the window, which is destroyed before e because it was declared
    // later and does not own the editor.
    window.clearContentComponent();
}
