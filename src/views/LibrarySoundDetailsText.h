#pragma once

#include "common/NumberList.h"
#include "library/LibraryTypes.h"

namespace lumo::librarydetails
{
/** Names and sources shown at most: the newest, the older ones counted. A sound saved under
    thousands of names or seen thousands of times would otherwise fill the details with text
    that takes the window seconds to lay out. */
constexpr int namesShown = 40;
constexpr int sourcesShown = 40;

/** The selected sound in words, line by line: its name, category and voice mode, wavetables,
    when first seen and its marks, what it was made from (unless `withMadeFrom` is false: the
    Library page shows that line with its parents to click), its seed and the sounds made from
    it, then its names and where it came from, newest first. A value the catalogue has no word
    for is left out rather than shown as empty punctuation; a file's folder stands on a line of
    its own, so that a line never has to break inside a name. */
juce::String text (const library::SoundDetails& sound, int maximumNames = namesShown, int maximumSources = sourcesShown,
                   bool withMadeFrom = true);

/** A piece of the sentence that says what a sound was made from: plain words, or a parent's
    name, with its sound when the library has it (the page makes that piece a link). */
struct MadeFromPiece
{
    juce::String text;
    bool isParent = false;
    library::SoundId sound = 0;
};

/** "Made from Warm Pad and Bright Bell (merge 30 %)", piece by piece. */
std::vector<MadeFromPiece> madeFromPieces (const library::LineageDetails& lineage);

/** The pieces as one line. */
juce::String madeFromText (const library::LineageDetails& lineage);

using lumo::countText;
} // namespace lumo::librarydetails
