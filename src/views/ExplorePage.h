#pragma once

#include "views/EvolvePanel.h"
#include "views/ExploreEdits.h"
#include "views/ExploreEvolution.h"
#include "views/ExploreLibrarySounds.h"
#include "views/ExploreSoundPicker.h"
#include "views/HistoryButtons.h"
#include "views/MorphPad.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumo
{
/** Making new sounds from the ones there are: Randomise, Nudge toward or away, Merge and
    Variations (each one step of the history, "Again" repeating the last with a fresh seed),
    the morph pad between four chosen sounds, and evolution. The Patch Editor page has no room
    left beside its banks and editor pages, so this is a page of its own; it works on the same
    patch being edited, and Undo, Redo and Compare act on it as there. */
class ExplorePage final : public juce::Component, private PatchCompare::Listener
{
public:
    static constexpr const char* againText = "Again";

    /** `librarySounds` (may be null) reads library sounds; `librarySelection` says which are
        selected on the Library page. */
    ExplorePage (ExploreEdits& explore, ExploreLibrarySounds* librarySounds = nullptr,
                 std::function<std::vector<library::SoundId>()> librarySelection = {});
    ~ExplorePage() override;

    static juce::Point<int> minimumSize() noexcept { return { 1262, 720 }; }

    /** The window's Play: a note of whatever Lumo holds. */
    void setPlayAction (std::function<void()> action);

    /** The operations, as their buttons do them. */
    void randomise();
    void nudge (bool toward);
    void mergeWithFirst();
    void makeVariations();
    void again();

    void resized() override;
    void paint (juce::Graphics& g) override;
    void visibilityChanged() override;
    bool keyPressed (const juce::KeyPress& key) override;

    juce::Slider& getAmountSlider() noexcept { return amount; }
    juce::TextButton& getRandomiseButton() noexcept { return randomiseButton; }
    juce::TextButton& getNudgeTowardButton() noexcept { return nudgeTowardButton; }
    juce::TextButton& getNudgeAwayButton() noexcept { return nudgeAwayButton; }
    juce::TextButton& getMergeButton() noexcept { return mergeButton; }
    juce::TextButton& getAgainButton() noexcept { return againButton; }
    juce::TextButton& getVariationsButton() noexcept { return variationsButton; }
    juce::ComboBox& getVariationBankSelector() noexcept { return variationBank; }
    juce::Slider& getVariationFirstSlot() noexcept { return variationFirst; }
    juce::Slider& getVariationCount() noexcept { return variationCount; }
    juce::Label& getStatusLabel() noexcept { return status; }
    juce::TextButton& getCompareButton() noexcept { return compareButton; }
    ExploreSoundPicker& getSoundPicker() noexcept { return picker; }
    MorphPad& getMorphPad() noexcept { return morphPad; }
    EvolvePanel& getEvolvePanel() noexcept { return evolvePanel; }
    ExploreEvolution& getEvolution() noexcept { return evolution; }

private:
    void perform (ExploreRequest request);
    void soundsChanged();
    void say (const juce::String& text);
    void updateButtons();
    void compareChanged (bool comparing) override;
    /** Says how many parameters are locked, and how to change that. */
    void showLocks();

    ExploreEdits& explore;
    ExploreLibrarySounds* librarySounds;
    std::function<std::vector<library::SoundId>()> librarySelection;
    ExploreEvolution evolution { explore };

    juce::Label locksLabel, morphHelp;
    juce::Label operationsCaption, amountLabel, variationsLabel, firstLabel, countLabel, morphCaption, status;
    juce::Slider amount, variationFirst, variationCount;
    juce::TextButton randomiseButton, nudgeTowardButton, nudgeAwayButton, mergeButton, againButton, variationsButton, compareButton;
    juce::ComboBox variationBank;
    HistoryButtons historyButtons;
    ExploreSoundPicker picker;
    MorphPad morphPad { explore };
    EvolvePanel evolvePanel { evolution };
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
} // namespace lumo
