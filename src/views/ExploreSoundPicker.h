#pragma once

#include "store/SoundStore.h"
#include "views/ExploreEdits.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace lumo
{
/** The sounds the Explore operations work from besides the patch being edited: up to four,
    chosen from an editor bank row or from the library's selection. They are the sounds to nudge
    toward or away from, the first is the one to merge with, the four stand in the morph pad's
    corners (top left, top right, bottom left, bottom right) and they are the parents of an
    evolution with the patch being edited. */
class ExploreSoundPicker final : public juce::Component
{
public:
    static constexpr int maximumSounds = 4;

    explicit ExploreSoundPicker (SoundStore& store);

    const std::vector<ExploreSound>& getSounds() const noexcept { return sounds; }
    /** Adds sounds after those chosen, as many as fit. */
    void add (const std::vector<ExploreSound>& more);
    void clear();

    /** Told whenever the chosen sounds change. */
    std::function<void()> onChange;
    /** "Add Library Selection": the page reads the library's selected sounds and adds them. */
    std::function<void()> onAddLibrarySelection;

    /** Fills the bank-row list from the editor banks as they are now. */
    void refreshBankRows();

    void resized() override;

    juce::ComboBox& getBankRowSelector() noexcept { return bankRows; }
    juce::TextButton& getAddRowButton() noexcept { return addRow; }
    juce::TextButton& getAddLibraryButton() noexcept { return addLibrary; }
    juce::TextButton& getClearButton() noexcept { return clearButton; }
    juce::Label& getSoundLabel (int n) { return soundLabels[(size_t) n]; }

    /** The id of a bank row in the list: bank * 128 + slot + 1. */
    static int rowId (int bank, int slot) noexcept { return bank * SoundStore::numSlots + slot + 1; }

private:
    void addChosenRow();
    void showSounds();

    SoundStore& store;
    std::vector<ExploreSound> sounds;
    juce::Label caption;
    juce::ComboBox bankRows;
    juce::TextButton addRow, addLibrary, clearButton;
    std::array<juce::Label, maximumSounds> soundLabels;
};
} // namespace lumo
