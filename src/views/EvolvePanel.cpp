/*
 * Shows an ExploreEvolution's current generation as a grid of tile buttons and drives it from
 * buttons and digit keys. Each handler calls into the evolution and then calls showGeneration,
 * which rebuilds every tile's text, colour, toggle and enabled state, the action buttons' enabled
 * state and the status label from the evolution's candidates and marks. The handlers share the
 * index `chosen`: chooseCandidate sets it only for an index within the generation and, when asked
 * to play, auditions that candidate and then runs the play action. Messages leave through
 * onStatus, a start's parents come from parentsForStart, and breeding from favourites is left
 * wholly to onBreedFromFavourites.
 */
#include "views/EvolvePanel.h"

#include <algorithm>

namespace lumo
{
namespace
{
    constexpr juce::uint32 chosenColour = 0xFF3D7EAA;
    // Both tables are indexed by a candidate's position in the evolution's mark list, not by its
    // tile, so the first mark takes the first colour and word; they hold entries for positions 0
    // to 2.
    constexpr juce::uint32 markColours[] = { 0xFFE8A33D, 0xFFB9B9B9, 0xFFB87333 }; // gold, silver, bronze
    const char* const markWords[] = { "best", "2nd", "3rd" };
} // namespace

EvolvePanel::EvolvePanel (ExploreEvolution& e) : evolution (e)
{
    caption.setText ("Evolve", juce::dontSendNotification);
    caption.setFont (juce::Font (14.0f, juce::Font::bold));
    addAndMakeVisible (caption);
    addAndMakeVisible (generationLabel);

    startButton.setButtonText ("Evolve from Edit Buffer");
    startButton.setTooltip ("A first generation of 16 candidates bred from the patch being edited and the first two sounds chosen");
    startButton.onClick = [this] {
        // Without a parent source, or when start fails, nothing changes; after a start the first
        // candidate is chosen silently so the candidate buttons have a target.
        if (parentsForStart && evolution.start (parentsForStart()))
        {
            showGeneration();
            chooseCandidate (0, false);
        }
    };
    favouritesButton.setButtonText (breedFromFavouritesText);
    favouritesButton.setTooltip ("A first generation bred from three of the library's favourites, chosen at random");
    favouritesButton.onClick = [this] {
        if (onBreedFromFavourites)
            onBreedFromFavourites();
    };
    nextButton.setButtonText (nextGenerationText);
    nextButton.setTooltip ("Breeds the next generation from the candidates marked as best, the best counting most");
    nextButton.onClick = [this] {
        // A false result is reported as a lack of marks, the case the message names.
        if (evolution.nextGeneration())
        {
            showGeneration();
            chooseCandidate (0, false);
        }
        else
            say ("Mark one to three candidates as best first.");
    };
    backButton.setButtonText ("Back");
    backButton.setTooltip ("Returns to the previous generation, with its marks");
    backButton.onClick = [this] {
        if (evolution.back())
            showGeneration();
    };
    playButton.setButtonText ("Play");
    playButton.setTooltip ("Lumo plays the chosen candidate (keys 1 to 9 and 0 choose and play the first ten); the patch being edited stays as it is");
    // While nothing is chosen, chosen is -1; chooseCandidate ignores that, so Play then does
    // nothing.
    playButton.onClick = [this] { chooseCandidate (chosen, true); };
    markButton.setButtonText ("Mark Best");
    markButton.setTooltip ("Marks the chosen candidate as one of the best, after those marked before (up to three), or takes its mark away");
    markButton.onClick = [this] {
        if (! evolution.toggleMark (chosen))
            say ("Three candidates are marked already: take a mark away first.");
        // Redrawn whether or not the mark changed, so tile colours and the "best" list follow the
        // new marks.
        showGeneration();
    };
    takeButton.setButtonText ("Take into Edit Buffer");
    takeButton.setTooltip ("The chosen candidate becomes the patch being edited (Undo takes it back)");
    takeButton.onClick = [this] {
        if (evolution.take (chosen))
            say ("Candidate " + juce::String (chosen + 1) + " is the patch being edited.");
    };
    addToLibraryButton.setButtonText ("Add to Library");
    addToLibraryButton.setTooltip ("Adds the chosen candidate to the library, with the sounds it was bred from");
    addToLibraryButton.onClick = [this] {
        if (evolution.addToLibrary (chosen))
            say ("Candidate " + juce::String (chosen + 1) + " was added to the library.");
    };
    for (auto* b : { &startButton, &favouritesButton, &nextButton, &backButton, &playButton, &markButton, &takeButton, &addToLibraryButton })
        addAndMakeVisible (b);

    for (int n = 0; n < (int) tiles.size(); ++n)
    {
        auto& tile = tiles[(size_t) n];
        tile.setColour (juce::TextButton::buttonOnColourId, juce::Colour (chosenColour));
        tile.setLookAndFeel (&tileLook);
        // Each lambda captures its own n, so a tile click chooses and plays that tile's candidate.
        tile.onClick = [this, n] { chooseCandidate (n, true); };
        // The key is (n + 1) % 10, so tile index 9 names key 0; tiles from index 10 on name no
        // key.
        tile.setTooltip ("Plays candidate " + juce::String (n + 1) + (n < 10 ? " (key " + juce::String ((n + 1) % 10) + ")" : juce::String()));
        addAndMakeVisible (tile);
    }
    // Keyboard focus is needed for keyPressed to receive the digit keys.
    setWantsKeyboardFocus (true);
    showGeneration();
}

void EvolvePanel::setPlayAction (std::function<void()> action) { playAction = std::move (action); }

void EvolvePanel::say (const juce::String& text)
{
    if (onStatus)
        onStatus (text);
}

void EvolvePanel::showGeneration()
{
    const auto& candidates = evolution.candidates();
    const auto& marks = evolution.marks();
    for (int n = 0; n < (int) tiles.size(); ++n)
    {
        auto& tile = tiles[(size_t) n];
        const bool has = n < (int) candidates.size();
        // The tile's position in the mark list, or marks.size() when it is unmarked; with marks
        // {4, 1}, tile 1 gets 1, shown as "2nd" in silver.
        const auto mark = std::find (marks.begin(), marks.end(), n) - marks.begin();
        const bool marked = mark < (std::ptrdiff_t) marks.size();
        // The number, and how far the candidate is from the patch being edited: with the name
        // locked, every candidate carries the same name.
        juce::String text (n + 1);
        if (marked)
            text << "  [" << markWords[mark] << "]";
        if (has)
            text << "\n" << evolution.differencesFromEditBuffer (n) << " changed";
        tile.setButtonText (text);
        tile.setColour (juce::TextButton::buttonColourId,
                        marked ? juce::Colour (markColours[mark]).withAlpha (0.55f) : getLookAndFeel().findColour (juce::TextButton::buttonColourId));
        tile.setToggleState (has && n == chosen, juce::dontSendNotification);
        // Tiles beyond the generation's candidates are disabled and never shown as chosen.
        tile.setEnabled (has);
    }
    // Generation 0 is treated as no evolution started; the four candidate buttons also need a
    // chosen index.
    const bool running = evolution.generationNumber() > 0;
    for (auto* b : { &playButton, &markButton, &takeButton, &addToLibraryButton })
        b->setEnabled (running && chosen >= 0);
    nextButton.setEnabled (! marks.empty());
    // Back is offered only from generation 2 on, as there is no generation before the first.
    backButton.setEnabled (evolution.generationNumber() > 1);

    juce::String text;
    if (! running)
        text = "Start from the patch being edited or from favourites.";
    else
    {
        text << "Generation " << evolution.generationNumber() << ": " << (int) candidates.size() << " candidates";
        if (! marks.empty())
        {
            juce::StringArray best;
            for (auto m : marks)
                best.add (juce::String (m + 1));
            // Marks are listed one-based in mark order: marks {4, 1} read as "best 5, 2".
            text << ", best " << best.joinIntoString (", ");
        }
    }
    generationLabel.setText (text, juce::dontSendNotification);
}

void EvolvePanel::chooseCandidate (int candidate, bool play)
{
    // Out-of-range indices, including -1 and tiles past a short generation, leave the choice as it
    // was.
    if (! juce::isPositiveAndBelow (candidate, (int) evolution.candidates().size()))
        return;
    chosen = candidate;
    // Redrawn before playing, so the tile toggles already show the new choice.
    showGeneration();
    if (play)
    {
        // The candidate is auditioned before the play action runs, so the note sounds the
        // candidate.
        evolution.audition (candidate);
        if (playAction)
            playAction();
        say ("Lumo plays candidate " + juce::String (candidate + 1) + ": " + evolution.candidateName (candidate));
    }
}

bool EvolvePanel::keyPressed (const juce::KeyPress& key)
{
    // The digit typed, or the key's code where no text comes with it.
    const auto c = key.getTextCharacter() != 0 ? (int) key.getTextCharacter() : key.getKeyCode();
    // Presses with modifiers or non-digits return false, so other components can handle them.
    if (key.getModifiers().isAnyModifierKeyDown() || c < '0' || c > '9')
        return false;
    // Keys '1' to '9' give indices 0 to 8 and '0' gives 9; '3' chooses and plays the third
    // candidate.
    chooseCandidate (c == '0' ? 9 : c - '1', true);
    return true;
}

void EvolvePanel::resized()
{
    auto area = getLocalBounds();
    caption.setBounds (area.removeFromTop (20));
    auto row = area.removeFromTop (24);
    // Two equal halves with a 4 px gap between them.
    const int half = (row.getWidth() - 4) / 2;
    startButton.setBounds (row.removeFromLeft (half));
    favouritesButton.setBounds (row.removeFromRight (half));
    area.removeFromTop (4);
    generationLabel.setBounds (area.removeFromTop (20));
    area.removeFromTop (4);

    auto buttons = area.removeFromBottom (52);
    // Four equal widths with three 4 px gaps in the top row.
    const int quarter = (buttons.getWidth() - 12) / 4;
    auto top = buttons.removeFromTop (24);
    for (auto* b : { &playButton, &markButton, &nextButton, &backButton })
    {
        b->setBounds (top.removeFromLeft (quarter));
        top.removeFromLeft (4);
    }
    buttons.removeFromTop (4);
    // Two quarters plus their gap, so Take lines up under Play and Mark, and Add to Library fills
    // the rest.
    takeButton.setBounds (buttons.removeFromLeft (2 * quarter + 4));
    buttons.removeFromLeft (4);
    addToLibraryButton.setBounds (buttons);
    area.removeFromBottom (6);

    // Four rows of four tiles.
    const int gap = 4;
    // Height is capped at 64 px; tile n goes to column n % 4 and row n / 4, so tile 6 sits in
    // column 2, row 1.
    const int w = (area.getWidth() - 3 * gap) / 4, h = juce::jmin (64, (area.getHeight() - 3 * gap) / 4);
    for (int n = 0; n < (int) tiles.size(); ++n)
        tiles[(size_t) n].setBounds (area.getX() + (n % 4) * (w + gap), area.getY() + (n / 4) * (h + gap), w, h);
}
} // namespace lumo
