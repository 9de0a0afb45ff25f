/*
 * Renders a sound's lineage sentence as wrapping text in which each parent the library has is a
 * HyperlinkButton child. show turns the lineage into pieces and rebuilds the links only when the
 * pieces differ. layOut splits the pieces into units, cutting plain text after each space and
 * keeping each parent whole, gives each unit its bounds, and pairs parent units with links in
 * order. resized stores that layout in words and moves the links onto it, and paint draws the
 * plain units and the note. heightFor runs the same layout without storing it.
 */
#include "views/LibraryMadeFrom.h"

#include <algorithm>

namespace lumo
{
namespace
{
    constexpr int lineHeight = 20;
}

// Clicks pass through the component itself but still reach its link children.
LibraryMadeFrom::LibraryMadeFrom() { setInterceptsMouseClicks (false, true); }

void LibraryMadeFrom::show (const std::optional<library::LineageDetails>& lineage)
{
    auto newPieces = lineage.has_value() ? librarydetails::madeFromPieces (*lineage) : std::vector<librarydetails::MadeFromPiece>();
    // The details are read again at every change to the library: links under the mouse are
    // not made again when they say the same.
    const auto same = [] (const librarydetails::MadeFromPiece& a, const librarydetails::MadeFromPiece& b) {
        return a.text == b.text && a.isParent == b.isParent && a.sound == b.sound;
    };
    if (std::equal (newPieces.begin(), newPieces.end(), pieces.begin(), pieces.end(), same))
        return;

    // The placed words point at the links: they go first.
    words.clear();
    parentLinks.clear();
    pieces = std::move (newPieces);

    bool someNotInLibrary = false;
    for (const auto& piece : pieces)
    {
        if (! piece.isParent)
            continue;
        // A sound of 0 marks a parent missing from the library: it gets no link, and it turns the
        // note on.
        if (piece.sound == 0)
        {
            someNotInLibrary = true;
            continue;
        }
        auto link = std::make_unique<juce::HyperlinkButton> (piece.text, juce::URL());
        link->setFont (font, false, juce::Justification::centredLeft);
        link->setTooltip ("Shows " + piece.text + " in the table");
        link->onClick = [this, sound = piece.sound] {
            if (onParentChosen)
                onParentChosen (sound);
        };
        addAndMakeVisible (*link);
        parentLinks.push_back (std::move (link));
    }
    for (auto& link : parentLinks)
        link->setTitle (link->getButtonText());
    setTitle (lineage.has_value() ? librarydetails::madeFromText (*lineage) : juce::String());
    notInLibraryNote = someNotInLibrary ? "Names without a link are not in the library." : juce::String();
    // resized rebuilds words, which was cleared above, and places the new links on it.
    resized();
    repaint();
}

std::vector<juce::HyperlinkButton*> LibraryMadeFrom::links() const
{
    std::vector<juce::HyperlinkButton*> result;
    for (const auto& link : parentLinks)
        result.push_back (link.get());
    return result;
}

int LibraryMadeFrom::layOut (int width, std::vector<Placed>* placed) const
{
    if (pieces.empty())
    {
        if (placed != nullptr)
            placed->clear();
        return 0;
    }

    // Plain words may break between words; a parent's name never breaks.
    std::vector<Placed> units;
    size_t nextLink = 0;
    for (const auto& piece : pieces)
    {
        if (piece.isParent)
        {
            Placed unit { piece.text };
            // Links exist only for parents with a nonzero sound, made in piece order, so the same
            // test here pairs each such parent with the next link.
            if (piece.sound != 0 && nextLink < parentLinks.size())
                unit.link = parentLinks[nextLink++].get();
            units.push_back (unit);
            continue;
        }
        juce::String word;
        for (auto c : piece.text)
        {
            word += c;
            // The space stays at the end of its word, so the word's advance includes it; it is
            // trimmed off for measuring the fit and for drawing.
            if (c == ' ')
            {
                units.push_back ({ word });
                word.clear();
            }
        }
        if (word.isNotEmpty())
            units.push_back ({ word });
    }

    int x = 0, y = 0;
    for (auto& unit : units)
    {
        // w, measured without trailing space, decides whether the unit fits, and advance, measured
        // with it, moves x. At width 100 and x 80, a unit 25 wide wraps to x 0 on the next line,
        // while one 20 wide fits.
        const auto w = (int) std::ceil (font.getStringWidthFloat (unit.text.trimEnd()));
        const auto advance = (int) std::ceil (font.getStringWidthFloat (unit.text));
        // The x > 0 test keeps a unit wider than the whole width on a line of its own rather than
        // wrapping again; the jmin below clips it to the width.
        if (x > 0 && x + w > width)
        {
            x = 0;
            y += lineHeight;
        }
        unit.bounds = { x, y, juce::jmin (w + 1, width - x), lineHeight };
        x += advance;
    }
    if (placed != nullptr)
        *placed = std::move (units);
    // The height is the lines used, plus one line when the note shows, plus 4 pixels: two lines
    // with a note give 20 + 20 + 20 + 4 = 64.
    return y + lineHeight + (notInLibraryNote.isNotEmpty() ? lineHeight : 0) + 4;
}

int LibraryMadeFrom::heightFor (int width) const { return layOut (width, nullptr); }

void LibraryMadeFrom::resized()
{
    layOut (getWidth(), &words);
    for (const auto& word : words)
        if (word.link != nullptr)
            word.link->setBounds (word.bounds);
}

void LibraryMadeFrom::paint (juce::Graphics& g)
{
    if (words.empty())
        return;
    const auto textColour = getLookAndFeel().findColour (juce::Label::textColourId);
    g.setFont (font);
    int bottom = 0;
    for (const auto& word : words)
    {
        // The note goes under the lowest unit, links included, so bottom is updated before links
        // are skipped.
        bottom = juce::jmax (bottom, word.bounds.getBottom());
        if (word.link != nullptr)
            continue;
        g.setColour (textColour);
        g.drawText (word.text.trimEnd(), word.bounds, juce::Justification::centredLeft, true);
    }
    if (notInLibraryNote.isNotEmpty())
    {
        g.setColour (textColour.withMultipliedAlpha (0.6f));
        g.setFont (font.withHeight (12.0f));
        g.drawText (notInLibraryNote, 0, bottom, getWidth(), lineHeight, juce::Justification::centredLeft, true);
    }
}
} // namespace lumo
