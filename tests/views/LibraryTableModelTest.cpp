// The Library page's table model over a library of a few thousand sounds: wherever the table
// scrolls (a jump far down, back to the top, the last rows), the rows it draws arrive and are
// the library's rows at those places.

#include "library/AsyncLibrary.h"
#include "library/LibraryFixtures.h"
#include "support/MessagePump.h"
#include "views/LibraryTableModel.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::library;
using namespace lumo::test;

TEST (LibraryTableModel, RowsArriveWhereverTheTableScrollsAndAreTheLibrarysRowsThere)
{
    TemporaryFolder temp;
    const auto file = temp.file ("library.sqlite");
    juce::Random random (71);
    std::vector<SoundRow> expected;
    SoundQuery query;
    query.sort = SortColumn::category;
    query.descending = true;
    {
        Library library (file);
        std::vector<PatchSighting> sightings;
        const PatchSource source { SourceKind::file, -1, -1, juce::String (juce::CharPointer_UTF8 ("/home/u/Banks/\xC3\xA9t\xC3\xA9.syx")) };
        for (const auto& patch : randomPatches (random, 3000))
            sightings.push_back (PatchSighting::of (patch.data(), source, 10));
        ASSERT_TRUE (library.add (sightings).result.wasOk());
        expected = library.rows (query, 0, 5000);
    }

    AsyncLibrary async (file);
    LibraryTableModel model (async);
    model.setQuery (query);
    ASSERT_TRUE (pumpUntil ([&] { return model.isCountKnown() && model.isSettled(); }, 20000));
    ASSERT_EQ (model.numRows(), (int) expected.size());

    for (int first : { 2500, 0, 2960, 1200, 1240, 37 })
    {
        // The table draws a screenful: it asks for each row until all of them are there.
        const auto screenful = [&] {
            bool all = true;
            for (int row = first; row < juce::jmin (first + 40, model.numRows()); ++row)
                all = model.row (row) != nullptr && all;
            return all && model.isSettled();
        };
        ASSERT_TRUE (pumpUntil (screenful, 20000)) << "rows from " << first;
        for (int row = first; row < juce::jmin (first + 40, model.numRows()); ++row)
            EXPECT_EQ (model.row (row)->id, expected[(size_t) row].id) << "row " << row;
    }
}
