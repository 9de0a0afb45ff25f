/*
 * Turns a patch parameter index and a stored value into the words used when the user is told about
 * a change. Both functions look the index up in the catalogue. A missing row or name falls back to
 * a numbered label. Value text tries the parameter's name table first, then its display rule, and
 * otherwise gives the plain number.
 */
#include "catalogue/ParameterText.h"

#include "catalogue/ControlMapping.h"
#include "catalogue/ParameterCatalogue.h"

namespace lumo
{
namespace
{
    // Only values above zero gain a "+"; 0 and negatives keep their own form.
    juce::String signedNumber (int number) { return number > 0 ? "+" + juce::String (number) : juce::String (number); }
} // namespace

juce::String parameterName (int index)
{
    const auto* info = findParameter (index);
    if (info == nullptr || info->name == nullptr)
        return "Parameter " + juce::String (index);
    return info->name;
}

juce::String parameterValueText (int index, int value)
{
    const auto* info = findParameter (index);
    if (info == nullptr)
        return juce::String (value);

    // A value outside the table, negative or at or above its size, falls through to the display
    // rule instead of indexing past the table.
    if (const auto* names = nameTableFor (info->names); names != nullptr && juce::isPositiveAndBelow (value, names->size()))
        return (*names)[value];

    switch (info->rule)
    {
        case DisplayRule::toggle: return value != 0 ? "On" : "Off";
        case DisplayRule::minus64:
        // For minus64, stored 70 shows "+6" and 64 shows "0"; for minus24, stored 40 shows "+16".
        case DisplayRule::minus24: return signedNumber ((int) controlFromValue (info->rule, value));
        case DisplayRule::quarterSteps: return juce::String (controlFromValue (info->rule, value), 2);
        // Only codes 32 to 126 become a character, so 65 shows "A" while 0 or 127 shows the
        // number.
        case DisplayRule::text: return juce::isPositiveAndBelow (value - 32, 95) ? juce::String::charToString ((juce::juce_wchar) value) : juce::String (value);
        case DisplayRule::none:
        case DisplayRule::value:
        case DisplayRule::selectorItem:
        case DisplayRule::listPosition:
        case DisplayRule::radio:
        case DisplayRule::voiceMode:
        case DisplayRule::packedRadio: break;
    }
    return juce::String (value);
}
} // namespace lumo
