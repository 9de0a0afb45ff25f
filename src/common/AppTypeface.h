#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lumo
{
/** The typeface the whole program prefers for its text. */
constexpr const char* preferredSansSerifTypeface = "Avenir Next";

/** Makes `name` the default sans-serif face of the default look-and-feel when the machine has
    it. When it does not, the framework's own default face stays: on some platforms a missing
    face would otherwise render text as nothing at all. */
void usePreferredSansSerifTypeface (const juce::String& name = preferredSansSerifTypeface);
} // namespace lumo
