/*
 * Switches the default look-and-feel's sans-serif face to the named typeface, but only when that
 * face is installed.
 */
#include "common/AppTypeface.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumo
{
void usePreferredSansSerifTypeface (const juce::String& name)
{
    if (juce::Font::findAllTypefaceNames().contains (name))
        juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypefaceName (name);
}
} // namespace lumo
