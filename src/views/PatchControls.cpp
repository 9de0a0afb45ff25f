/*
 * Builds the page controls of PatchControls from catalogue rows, each taking its display rule and
 * range from findParameter. Edits go through PatchEdits.setParameter, with its history passed to
 * ControlPanel, and showParameter pushes stored bytes back into the bound controls.
 */
#include "views/PatchControls.h"

namespace lumo
{
namespace
{
    // Index handed to ControlPanel for knobs that stand for no catalogue parameter.
    constexpr int noParameter = -1;
} // namespace

PatchControls::PatchControls (juce::Component& owner, PatchEdits& edits, Values v)
    : ControlPanel (
          owner,
          // Only real parameters and 7-bit values ever reach the store (PatchEdits sees to it).
          [&edits] (int index, int value) { edits.setParameter (index, value); },
          &edits.getHistory()),
      shown (v)
{
}

ControlBinding PatchControls::bindingOf (int index)
{
    const auto* info = findParameter (index);
    jassert (info != nullptr);
    // When the index is unknown and assertions are off, the control falls back to a plain 0 to 127
    // value in steps of 1.
    if (info == nullptr)
        return { DisplayRule::value, { 0.0, 127.0, 1.0 } };
    return { info->rule, controlRangeFor (*info) };
}

CaptionedKnob& PatchControls::unboundKnob (const juce::String& caption, ControlRange range)
{
    return addKnob (noParameter, { DisplayRule::value, range }, caption, std::make_unique<juce::Slider>());
}

juce::ComboBox& PatchControls::list (int index, const juce::StringArray& items)
{
    const auto* info = findParameter (index);
    jassert (info != nullptr);
    // Position order is used only when the catalogue row asks for it. Otherwise items are picked
    // by id, which is value + 1.
    const auto rule = info != nullptr && info->rule == DisplayRule::listPosition ? DisplayRule::listPosition
                                                                                 : DisplayRule::selectorItem;
    // The catalogue's name table is used only when no items are passed and the row exists.
    const auto* names = items.isEmpty() && info != nullptr ? nameTableFor (info->names) : nullptr;
    auto& made = addList (index, rule, names != nullptr ? *names : items);
    // Tagging gives the list the right-click lock menu of its parameter.
    lockMenu.tag (made, index);
    return made;
}

void PatchControls::showParameter (int index, Byte value)
{
    // Bytes of parameters with no bound control are dropped.
    if (! isBound (index))
        return;
    show (index, shown == Values::sanitised ? sanitiseParameter (index, value) : (int) value);
}
} // namespace lumo
