// The Library page's search: the search box and filters, how they are laid out so that every
// text shows whole, and putting the search away while a list or "more like this" is shown.

#include "views/LibraryPage.h"

#include "catalogue/NameTables.h"
#include "catalogue/VoiceMode.h"

namespace lumo
{
namespace
{
    constexpr int anyItem = 1; // every filter's first item: no filter
    constexpr int margin = 8;
    constexpr int rowHeight = 24;
    constexpr int importWidth = 140;
    /** The search box is never made narrower than this to keep the filters on its row. */
    constexpr int narrowestSearch = 200;

    const char* const searchHint = "Search names, categories, voice modes, wavetables";

    /** The filter's value: nothing for its first item, else the item's index less one. */
    std::optional<int> filterValue (const juce::ComboBox& box)
    {
        const auto id = box.getSelectedId();
        return id > anyItem ? std::optional<int> (id - anyItem - 1) : std::nullopt;
    }

    /** Each filter's item texts, whole and short (for a narrow window). */
    struct FilterTexts
    {
        juce::StringArray whole, brief;
    };

    FilterTexts categoryTexts()
    {
        FilterTexts t;
        t.whole.add ("Any Category");
        t.brief.add ("Any Category");
        for (int c = 0; c < CategoryNames().size(); ++c)
        {
            t.whole.add (CategoryNames()[c]);
            const auto brief = LibrarySoundTable::shortCategoryName (c);
            t.brief.add (brief.isNotEmpty() ? brief : CategoryNames()[c]);
        }
        return t;
    }

    FilterTexts voiceModeTexts()
    {
        FilterTexts t;
        t.whole.add ("Any Voice Mode");
        t.brief.add ("Any Voice Mode");
        for (int m = 0; m < numVoiceModes; ++m)
        {
            t.whole.add (voiceModes()[(size_t) m].text);
            const auto brief = LibrarySoundTable::shortVoiceModeName (m);
            t.brief.add (brief.isNotEmpty() ? brief : juce::String (voiceModes()[(size_t) m].text));
        }
        return t;
    }

    FilterTexts sourceTexts()
    {
        FilterTexts t;
        t.whole.add ("Any Source");
        t.brief.add ("Any Source");
        for (int k = 1; k <= numSourceKinds; ++k)
        {
            t.whole.add ("From " + library::sourceKindText ((SourceKind) k));
            t.brief.add (library::sourceKindText ((SourceKind) k));
        }
        return t;
    }

    FilterTexts markTexts()
    {
        const juce::StringArray texts { "All Sounds", "Favourites", "Hidden", "Neither" };
        return { texts, texts };
    }

    /** The width at which a combo box shows each of these texts whole, in its own font (the
        look and feel keeps 30 pixels for the arrow, the label 5 on each side). */
    int widthFor (juce::ComboBox& box, const juce::StringArray& texts)
    {
        const auto font = box.getLookAndFeel().getComboBoxFont (box);
        float widest = 0.0f;
        for (const auto& text : texts)
            widest = juce::jmax (widest, font.getStringWidthFloat (text));
        return (int) std::ceil (widest) + 30 + 10 + 4;
    }

    /** Puts these texts in the box's items, keeping what is chosen. */
    void useTexts (juce::ComboBox& box, const juce::StringArray& texts)
    {
        for (int i = 0; i < texts.size(); ++i)
            if (box.getItemText (i) != texts[i])
                box.changeItemText (box.getItemId (i), texts[i]);
        box.setSelectedId (box.getSelectedId(), juce::dontSendNotification); // shows the chosen item's new text
    }
} // namespace

void LibraryPage::buildFilters()
{
    searchBox.setTextToShowWhenEmpty (searchHint, juce::Colours::grey);
    searchBox.setTooltip ("Finds sounds by any part of a name they have had, their category, voice mode or wavetables");
    searchBox.onTextChange = [this] {
        // Typed while a list is shown: the new text is the search to come back to.
        if (searchPutAway.has_value())
            searchPutAway = searchBox.getText();
        applyFilters();
    };
    addAndMakeVisible (searchBox);

    const std::pair<juce::ComboBox*, FilterTexts> boxes[] = { { &markFilter, markTexts() },
                                                              { &categoryFilter, categoryTexts() },
                                                              { &voiceModeFilter, voiceModeTexts() },
                                                              { &sourceFilter, sourceTexts() } };
    for (const auto& entry : boxes)
    {
        auto* box = entry.first;
        box->addItemList (entry.second.whole, anyItem);
        box->setSelectedId (anyItem, juce::dontSendNotification);
        box->onChange = [this, box, whole = entry.second.whole] {
            // Short item texts are in use where the window is narrow: the tooltip has the whole.
            if (box == &categoryFilter || box == &voiceModeFilter)
                box->setTooltip (box->getSelectedId() > anyItem ? whole[box->getSelectedItemIndex()] : juce::String());
            applyFilters();
        };
        addAndMakeVisible (box);
    }
    markFilter.setTooltip ("Favourites, hidden sounds, or sounds that are neither");
    sourceFilter.setTooltip ("Sounds that came at least once from this kind of source");

    importButton.setTooltip ("Imports every .syx file in a folder and the folders inside it");
    importButton.onClick = [this] { importFolder(); };
    addAndMakeVisible (importButton);

    recordingToggle.setToggleState (settings.isRecordingEveryPatch(), juce::dontSendNotification);
    recordingToggle.setTooltip ("When on, every patch fetched, loaded, committed, saved or backed up goes into the library");
    recordingToggle.onClick = [this] { settings.setRecordingEveryPatch (recordingToggle.getToggleState()); };
    addAndMakeVisible (recordingToggle);

    readOnlyNote.setColour (juce::Label::textColourId, juce::Colours::orange);
    addChildComponent (readOnlyNote);

    shownLabel.setFont (juce::Font (15.0f, juce::Font::bold));
    addAndMakeVisible (shownLabel);
    showAllButton.onClick = [this] { showAll(); };
    removeFromListButton.onClick = [this] { removeSelectedFromList(); };
    moveUpButton.onClick = [this] { moveSelectedInList (-1); };
    moveDownButton.onClick = [this] { moveSelectedInList (1); };
    for (auto* button : { &showAllButton, &removeFromListButton, &moveUpButton, &moveDownButton })
        addChildComponent (button);
    countLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (countLabel);
}

void LibraryPage::layOutFilters (juce::Rectangle<int>& area)
{
    // The filters stand beside the search box when all fits whole there, else on a row of their
    // own, with short item texts if even that row is too narrow for the whole ones.
    const std::pair<juce::ComboBox*, FilterTexts> boxes[] = { { &markFilter, markTexts() },
                                                              { &categoryFilter, categoryTexts() },
                                                              { &voiceModeFilter, voiceModeTexts() },
                                                              { &sourceFilter, sourceTexts() } };
    int wholeWidth = 0, briefWidth = 0;
    for (const auto& [box, texts] : boxes)
    {
        box->setSize (box->getWidth(), rowHeight);
        wholeWidth += widthFor (*box, texts.whole) + margin;
        briefWidth += widthFor (*box, texts.brief) + margin;
    }
    const auto hintWidth = (int) std::ceil (searchBox.getFont().getStringWidthFloat (searchHint)) + 16;

    auto first = area.removeFromTop (rowHeight);
    importButton.setBounds (first.removeFromRight (importWidth));
    first.removeFromRight (margin);
    const bool oneRow = first.getWidth() - wholeWidth >= juce::jmax (narrowestSearch, hintWidth);
    auto boxRow = oneRow ? first.removeFromRight (wholeWidth) : (area.removeFromTop (margin / 2), area.removeFromTop (rowHeight));
    const bool whole = boxRow.getWidth() >= wholeWidth || briefWidth > boxRow.getWidth();
    for (const auto& [box, texts] : boxes)
    {
        const auto& shown = whole ? texts.whole : texts.brief;
        box->setBounds (boxRow.removeFromLeft (widthFor (*box, shown)));
        boxRow.removeFromLeft (margin);
        useTexts (*box, shown);
    }
    searchBox.setBounds (first);
    searchBox.setTextToShowWhenEmpty (first.getWidth() >= hintWidth ? searchHint : "Search", juce::Colours::grey);
}

void LibraryPage::applyFilters()
{
    bringSearchBack();
    library::SoundQuery query;
    query.text = searchBox.getText();
    query.marks = (library::MarkFilter) (markFilter.getSelectedId() - anyItem);
    query.category = filterValue (categoryFilter);
    query.voiceMode = filterValue (voiceModeFilter);
    if (const auto kind = filterValue (sourceFilter))
        query.sourceKind = (SourceKind) (*kind + 1);
    query.sort = sort;
    query.descending = descending;

    everShown = true;
    showing = Showing::query;
    table.canRearrange = false;
    showShownLabel ({});
    table.getTable().deselectAllRows();
    model.setQuery (query);
}

void LibraryPage::showAll() { applyFilters(); }

void LibraryPage::putSearchAway()
{
    if (! searchPutAway.has_value())
        searchPutAway = searchBox.getText();
    searchBox.setText ({}, false);
    // The rows are in the list's or in nearness order, not in any column's.
    table.getTable().getHeader().setSortColumnId (0, true);
}

void LibraryPage::bringSearchBack()
{
    if (! searchPutAway.has_value())
        return;
    searchBox.setText (*searchPutAway, false);
    searchPutAway.reset();
    for (int column = LibrarySoundTable::nameColumn; column <= LibrarySoundTable::favouriteColumn; ++column)
        if (LibrarySoundTable::sortColumnFor (column) == sort)
            table.getTable().getHeader().setSortColumnId (column, ! descending);
}

void LibraryPage::showShownLabel (const juce::String& text)
{
    shownLabel.setText (text, juce::dontSendNotification);
    showAllButton.setVisible (text.isNotEmpty());
    showAllButton.setButtonText (searchPutAway.has_value() && searchPutAway->isNotEmpty() ? "Back to Search" : "Show All Sounds");
    const bool list = showing == Showing::list;
    removeFromListButton.setVisible (list);
    moveUpButton.setVisible (list);
    moveDownButton.setVisible (list);
    if (text.isNotEmpty())
        countLabel.setText ({}, juce::dontSendNotification);
    resized();
}
} // namespace lumo
