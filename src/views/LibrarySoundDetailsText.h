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
    when first seen and its marks, then its names and where it came from, newest first. A value
    the catalogue has no word for is left out rather than shown as empty punctuation; a file's
    folder stands on a line of its own, so that a line never has to break inside a name. */
juce::String text (const library::SoundDetails& sound, int maximumNames = namesShown, int maximumSources = sourcesShown);

using lumo::countText;
} // namespace lumo::librarydetails
