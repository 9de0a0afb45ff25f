#pragma once

#include "views/LibrarySoundDetailsText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace lumo
{
/** "Made from Warm Pad and Bright Bell (merge 30 %)" over the selected sound's details, with
    each parent that the library has as a link: clicking it calls onParentChosen. A parent the
    library does not have is plain text (its tooltip says so). The words wrap at the width;
    heightFor says how tall that makes it. Empty (and 0 tall) for a sound without lineage. */
class LibraryMadeFrom final : public juce::Component
{
public:
    LibraryMadeFrom();

    std::function<void (library::SoundId)> onParentChosen;

    /** Shows the lineage; nothing for std::nullopt. */
    void show (const std::optional<library::LineageDetails>& lineage);
    bool isEmpty() const noexcept { return pieces.empty(); }

    /** The height the sentence needs at this width. */
    int heightFor (int width) const;

    /** The parents' links, in order (for tests). */
    std::vector<juce::HyperlinkButton*> links() const;

    // Component
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    /** A word of plain text, or a link, where it stands. */
    struct Placed
    {
        juce::String text;
        juce::HyperlinkButton* link = nullptr;
        juce::Rectangle<int> bounds;
    };

    /** Lays the words out at the width; returns the height used. */
    int layOut (int width, std::vector<Placed>* placed) const;

    juce::Font font { 14.0f };
    std::vector<librarydetails::MadeFromPiece> pieces;
    std::vector<std::unique_ptr<juce::HyperlinkButton>> parentLinks;
    std::vector<Placed> words;
    /** Under the sentence when a parent is not in the library. */
    juce::String notInLibraryNote;
};
} // namespace lumo
