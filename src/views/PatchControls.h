#pragma once

#include "catalogue/ParameterCatalogue.h"
#include "history/PatchEdits.h"
#include "views/ControlPanel.h"
#include "views/ExploreLockMarks.h"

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
        auto& made = addKnob (index, bindingOf (index), caption, std::make_unique<SliderType> (std::forward<Args> (args)...));
        lockMenu.tag (*made.slider, index);
        return made;
    }

    /** A slider for parameter `index` without a caption, of slider class SliderType. */
    template <typename SliderType = juce::Slider, typename... Args>
    juce::Slider& slider (int index, Args&&... args)
    {
        auto& made = addSlider (index, bindingOf (index), std::make_unique<SliderType> (std::forward<Args> (args)...));
        lockMenu.tag (made, index);
        return made;
    }

    /** A knob that shows no parameter and sends nothing. */
    CaptionedKnob& unboundKnob (const juce::String& caption, ControlRange range);

    juce::ToggleButton& toggle (int index, const juce::String& text)
    {
        auto& made = addToggle (index, text);
        lockMenu.tag (made, index);
        return made;
    }

    RadioButtons& radio (int index, const std::vector<RadioOption>& options, const juce::String& caption)
    {
        auto& made = addRadioGroup (index, options, caption);
        for (auto& button : made.buttons)
            lockMenu.tag (*button, index);
        return made;
    }

    /** A drop-down list of the parameter's name table (or of `items`), selected as its
        catalogue row says: by item id (value + 1) or by position. */
    juce::ComboBox& list (int index, const juce::StringArray& items = {});

    /** A control the page binds itself (the voice mode, the name) offers the lock menu of the
        parameter too. */
    void offerLockMenu (juce::Component& control, int index) { lockMenu.tag (control, index); }

    /** Shows one stored byte in the controls bound to it (sanitised first on synthesis pages). */
    void showParameter (int index, Byte value);

    /** The range and rule the catalogue gives the parameter's control. */
    static ControlBinding bindingOf (int index);

private:
    const Values shown;
    /** A right click on any bound control offers "Lock for Explore". */
    ExploreLockMenuListener lockMenu;
};
} // namespace lumo
