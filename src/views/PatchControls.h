#pragma once

#include "catalogue/ParameterCatalogue.h"
#include "history/PatchEdits.h"
#include "views/ControlPanel.h"

namespace lumo
{
/** The controls of a page bound to edit-buffer parameters. Each control takes its range,
    display rule and name table from the parameter's catalogue row, shows the stored byte and
    makes the user's edits through PatchEdits (stored, sent as a ParameterChange and recorded:
    each edit of a control is one step of the history).

    Synthesis pages show every byte as the catalogue sanitises it (a value outside the
    parameter's range shows its default); the librarian page shows raw bytes. */
class PatchControls final : public ControlPanel
{
public:
    enum class Values
    {
        sanitised,
        raw
    };

    PatchControls (juce::Component& page, PatchEdits& edits, Values shown = Values::sanitised);

    /** A knob for parameter `index`, of slider class SliderType (built from `args`). */
    template <typename SliderType = juce::Slider, typename... Args>
    CaptionedKnob& knob (int index, const juce::String& caption, Args&&... args)
    {
        return addKnob (index, bindingOf (index), caption, std::make_unique<SliderType> (std::forward<Args> (args)...));
    }

    /** A slider for parameter `index` without a caption, of slider class SliderType. */
    template <typename SliderType = juce::Slider, typename... Args>
    juce::Slider& slider (int index, Args&&... args)
    {
        return addSlider (index, bindingOf (index), std::make_unique<SliderType> (std::forward<Args> (args)...));
    }

    /** A knob that shows no parameter and sends nothing. */
    CaptionedKnob& unboundKnob (const juce::String& caption, ControlRange range);

    juce::ToggleButton& toggle (int index, const juce::String& text) { return addToggle (index, text); }

    RadioButtons& radio (int index, const std::vector<RadioOption>& options, const juce::String& caption)
    {
        return addRadioGroup (index, options, caption);
    }

    /** A drop-down list of the parameter's name table (or of `items`), selected as its
        catalogue row says: by item id (value + 1) or by position. */
    juce::ComboBox& list (int index, const juce::StringArray& items = {});

    /** Shows one stored byte in the controls bound to it (sanitised first on synthesis pages). */
    void showParameter (int index, Byte value);

    /** The range and rule the catalogue gives the parameter's control. */
    static ControlBinding bindingOf (int index);

private:
    const Values shown;
};
} // namespace lumo
