// The Library page's family: a sound's ancestors and descendants in the table, and a parent
// named in the details, shown when the user clicks it.

#include "views/LibraryPage.h"

#include "views/LibrarySoundDetailsText.h"

#include <algorithm>

namespace lumo
{
namespace
{
    juce::String relatives (size_t n, const char* one, const char* many)
    {
        return librarydetails::countText ((std::int64_t) n) + " " + (n == 1 ? one : many);
    }
} // namespace

void LibraryPage::showFamily()
{
    const auto selected = table.selectedSounds();
    if (selected.size() == 1)
        showFamilyOf (selected.front().id, selected.front().id);
}

void LibraryPage::showSound (library::SoundId sound)
{
    // Where the table shows it already (a parent beside its child in a family), it is selected
    // there; else the family of the sound whose parent it is holds it.
    auto& rows = table.getTable();
    for (int i = 0; i < model.numRows(); ++i)
        if (const auto* row = model.readRow (i); row != nullptr && row->id == sound)
        {
            rows.selectRow (i);
            return;
        }
    if (detailsOf != 0)
        showFamilyOf (detailsOf, sound);
}

void LibraryPage::showFamilyOf (library::SoundId of, library::SoundId toSelect)
{
    library.read<std::optional<library::SoundFamily>> (
        shownChannel, [of] (library::Library& l) { return l.family (of); },
        [this, alive = alive, toSelect, serial = ++shownAsked] (std::optional<library::SoundFamily> family) {
            if (! *alive)
                return;
            shownAnswered = juce::jmax (shownAnswered, serial);
            if (! family.has_value())
                return noteDone ("That sound is no longer in the library");

            // Read top down, as a family tree: the eldest generation first, the sound, then its
            // children and their children.
            std::vector<library::SoundRow> rows;
            rows.reserve (family->ancestors.size() + 1 + family->descendants.size());
            auto ancestors = family->ancestors;
            std::stable_sort (ancestors.begin(), ancestors.end(),
                              [] (const auto& a, const auto& b) { return a.generations > b.generations; });
            for (const auto& a : ancestors)
                rows.push_back (a.row);
            rows.push_back (family->sound);
            for (const auto& d : family->descendants)
                rows.push_back (d.row);

            int selectedRow = -1;
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].id == toSelect)
                    selectedRow = (int) i;

            showing = Showing::family;
            table.canRearrange = false;
            table.getTable().deselectAllRows();
            model.showRows (std::move (rows));
            putSearchAway();
            showShownLabel ("Family of " + family->sound.name);
            countLabel.setText (relatives (family->ancestors.size(), "ancestor", "ancestors") + ", "
                                    + relatives (family->descendants.size(), "descendant", "descendants"),
                                juce::dontSendNotification);
            resized();
            if (family->cutShort)
                noteDone ("Only the nearest relatives are shown: the family is larger");
            if (selectedRow >= 0)
                table.getTable().selectRow (selectedRow);
        });
}
} // namespace lumo
