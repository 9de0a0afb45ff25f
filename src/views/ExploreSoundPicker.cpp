/*
 * Keeps up to four sounds for the Explore operations and shows them as four numbered labels.
 * Sounds arrive through add, either from the bank-row list's Add button or from whatever
 * onAddLibrarySelection passes on. Each change redraws the labels and then calls onChange.
 * refreshBankRows fills the bank-row list from the store and has to be called again whenever the
 * editor banks change. A row's id encodes its bank and slot, so Add can read them back.
 */
#include "views/ExploreSoundPicker.h"

#include "common/BankLetter.h"

namespace lumo
{
namespace
{
    // Indexed by a sound's position in the list, so the tooltip on the n-th label names the morph
    // pad corner that sound fills.
    const char* const cornerNames[] = { "top left", "top right", "bottom left", "bottom right" };
}

ExploreSoundPicker::ExploreSoundPicker (SoundStore& s) : store (s)
{
    caption.setText ("Sounds to work with", juce::dontSendNotification);
    caption.setFont (juce::Font (14.0f, juce::Font::bold));
    addAndMakeVisible (caption);

    bankRows.setTooltip ("A patch of the editor banks to add to the sounds the operations work with");
    addAndMakeVisible (bankRows);

    addRow.setButtonText ("Add");
    addRow.setTooltip ("Adds the chosen editor bank patch (up to four sounds)");
    addRow.onClick = [this] { addChosenRow(); };
    addLibrary.setButtonText ("Add Library Selection");
    addLibrary.setTooltip ("Adds the sounds selected on the Library page (up to four sounds)");
    addLibrary.onClick = [this] {
        if (onAddLibrarySelection)
            onAddLibrarySelection();
    };
    clearButton.setButtonText ("Clear");
    clearButton.onClick = [this] { clear(); };
    for (auto* b : { &addRow, &addLibrary, &clearButton })
        addAndMakeVisible (b);

    for (auto& label : soundLabels)
    {
        label.setColour (juce::Label::outlineColourId, juce::Colours::grey.withAlpha (0.5f));
        addAndMakeVisible (label);
    }
    refreshBankRows();
    showSounds();
}

void ExploreSoundPicker::refreshBankRows()
{
    const auto chosen = bankRows.getSelectedId();
    bankRows.clear (juce::dontSendNotification);
    for (int bank = 0; bank < SoundStore::numBanks; ++bank)
        for (int slot = 0; slot < SoundStore::numSlots; ++slot)
            bankRows.addItem (PatchEdits::slotName (bank, slot) + "  " + store.patchName (bank, slot).trimEnd(), rowId (bank, slot));
    // Keeps the previous selection by its id. On the first fill nothing is selected (id 0), so the
    // first row, bank 0 slot 0, is chosen instead.
    bankRows.setSelectedId (chosen > 0 ? chosen : 1, juce::dontSendNotification);
}

void ExploreSoundPicker::addChosenRow()
{
    const auto id = bankRows.getSelectedId();
    if (id <= 0)
        return;
    // Inverts rowId. With N slots per bank, bank 1 slot 5 has id N + 6, so (N + 5) / N gives bank
    // 1 and (N + 5) % N gives slot 5.
    const int bank = (id - 1) / SoundStore::numSlots, slot = (id - 1) % SoundStore::numSlots;
    add ({ ExploreSound::of (store.getSlot (bank, slot)) });
}

void ExploreSoundPicker::add (const std::vector<ExploreSound>& more)
{
    // Sounds past the fourth are dropped without notice and duplicates are kept. onChange is still
    // called when nothing fitted.
    for (const auto& sound : more)
        if ((int) sounds.size() < maximumSounds)
            sounds.push_back (sound);
    showSounds();
    if (onChange)
        onChange();
}

void ExploreSoundPicker::clear()
{
    sounds.clear();
    showSounds();
    if (onChange)
        onChange();
}

void ExploreSoundPicker::showSounds()
{
    for (int n = 0; n < maximumSounds; ++n)
    {
        auto& label = soundLabels[(size_t) n];
        const bool has = n < (int) sounds.size();
        label.setText (juce::String (n + 1) + ". " + (has ? sounds[(size_t) n].name : juce::String ("(none)")), juce::dontSendNotification);
        label.setTooltip (juce::String ("Morph pad corner: ") + cornerNames[n]);
        label.setAlpha (has ? 1.0f : 0.5f);
    }
}

void ExploreSoundPicker::resized()
{
    auto area = getLocalBounds();
    caption.setBounds (area.removeFromTop (20));
    auto row = area.removeFromTop (24);
    addRow.setBounds (row.removeFromRight (60));
    row.removeFromRight (4);
    bankRows.setBounds (row);
    area.removeFromTop (4);
    row = area.removeFromTop (24);
    clearButton.setBounds (row.removeFromRight (60));
    row.removeFromRight (4);
    addLibrary.setBounds (row);
    area.removeFromTop (6);
    for (auto& label : soundLabels)
    {
        label.setBounds (area.removeFromTop (22));
        area.removeFromTop (2);
    }
}
} // namespace lumo
