#pragma once

#include "views/ExploreEvolution.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace lumo
{
/** The Explore page's evolution: a generation of 16 candidates as tiles, the chosen one heard
    with Play (or its key: 1 to 9, then 0 for the tenth), up to three marked as best in order,
    Next Generation bred from them, Back, and the chosen candidate taken into the patch being
    edited or added to the library. */
class EvolvePanel final : public juce::Component
{
public:
    static constexpr const char* nextGenerationText = "Next Generation";
    static constexpr const char* breedFromFavouritesText = "Breed from Favourites";

    explicit EvolvePanel (ExploreEvolution& evolution);

    /** What Play does once the candidate is on Lumo: a note (the window's Play). */
    void setPlayAction (std::function<void()> action);
    /** Where the parents of a new evolution come from: the patch being edited and the chosen
        sounds ("Evolve"), or the library's favourites ("Breed from Favourites"). */
    std::function<std::vector<ExploreSound>()> parentsForStart;
    std::function<void()> onBreedFromFavourites;
    /** Told after any change a status line should say ("Generation 2: 16 candidates"). */
    std::function<void (const juce::String&)> onStatus;

    /** Shows the evolution's newest generation. */
    void showGeneration();

    /** Chooses a candidate and, with `play`, plays it. */
    void chooseCandidate (int candidate, bool play);
    int getChosen() const noexcept { return chosen; }

    /** Keys 1..9 and 0 choose and play candidates 1..10. */
    bool keyPressed (const juce::KeyPress& key) override;

    void resized() override;

    juce::TextButton& getTile (int n) { return tiles[(size_t) n]; }
    juce::TextButton& getStartButton() noexcept { return startButton; }
    juce::TextButton& getFavouritesButton() noexcept { return favouritesButton; }
    juce::TextButton& getNextButton() noexcept { return nextButton; }
    juce::TextButton& getBackButton() noexcept { return backButton; }
    juce::TextButton& getPlayButton() noexcept { return playButton; }
    juce::TextButton& getMarkButton() noexcept { return markButton; }
    juce::TextButton& getTakeButton() noexcept { return takeButton; }
    juce::TextButton& getAddToLibraryButton() noexcept { return addToLibraryButton; }
    juce::Label& getGenerationLabel() noexcept { return generationLabel; }

private:
    void say (const juce::String& text);

    ExploreEvolution& evolution;
    std::function<void()> playAction;
    int chosen = -1;

    /** The tiles' smaller text: a number and a count on two lines. */
    struct TileLook final : public juce::LookAndFeel_V4
    {
        juce::Font getTextButtonFont (juce::TextButton&, int) override { return juce::Font (13.5f); }
    };

    juce::Label caption, generationLabel;
    juce::TextButton startButton, favouritesButton, nextButton, backButton, playButton, markButton, takeButton, addToLibraryButton;
    TileLook tileLook; // before the tiles, which use it until they go
    std::array<juce::TextButton, explore::candidatesPerGeneration> tiles;
};
} // namespace lumo
