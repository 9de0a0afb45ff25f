#pragma once

#include "views/ControlAttachments.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

namespace lumo
{
/** A slider shown as a knob with its value underneath, and its caption below it. */
struct CaptionedKnob
{
    static constexpr int knobSize = 80;
    static constexpr int captionHeight = 32;
    /** The caption starts 4 pixels left of the knob, 86 below its top, and is 8 wider. */
    static constexpr int captionInset = 4;
    static constexpr int captionGap = 6;
    /** Width and height of the whole cell, knob and caption. */
    static constexpr int cellWidth = knobSize + 2 * captionInset;
    static constexpr int cellHeight = knobSize + captionGap + captionHeight;

    explicit CaptionedKnob (std::unique_ptr<juce::Slider> knob);

    /** Knob at (x, y), 80 x 80, its caption below. */
    void place (int x, int y);
    void setVisible (bool visible);

    std::unique_ptr<juce::Slider> slider;
    juce::Label caption;
};

/** A group of buttons of which one is lit, with a caption; button i stands for values[i]. */
struct RadioButtons
{
    std::vector<std::unique_ptr<juce::ToggleButton>> buttons;
    std::vector<int> values;
    juce::Label caption;

    /** The button that stands for `value`, or null. */
    juce::ToggleButton* buttonFor (int value) const;
    void setVisible (bool visible);
};

/** One option of a radio group: the value its button stands for and the button's text. */
struct RadioOption
{
    int value;
    juce::String text;
};

/** How a control shows a stored value: the display rule and the control's range. */
struct ControlBinding
{
    DisplayRule rule;
    ControlRange range;
};

/** The controls of one page and their attachments, keyed by what they show (a patch parameter
    index, or a byte of a multi part). It builds each control, makes it a visible child of the
    page, binds it, and routes stored values to every control bound to a key. Every edit of the
    user goes to the sender with the key and the value, unless the control's attachment was
    given an edit handler of its own; with a history, each edit is one step of it (see
    ControlAttachment). Placing the controls is the page's job. */
class ControlPanel
{
public:
    using Sender = std::function<void (int key, int value)>;

    ControlPanel (juce::Component& page, Sender sender, EditHistory* history = nullptr);
    virtual ~ControlPanel();

    CaptionedKnob& addKnob (int key, const ControlBinding& binding, const juce::String& caption, std::unique_ptr<juce::Slider> slider);
    /** A slider without a caption of its own, in whatever style the page gives it (a row of
        sliders under one caption, for instance). */
    juce::Slider& addSlider (int key, const ControlBinding& binding, std::unique_ptr<juce::Slider> slider);
    juce::ToggleButton& addToggle (int key, const juce::String& text);
    RadioButtons& addRadioGroup (int key, const std::vector<RadioOption>& options, const juce::String& caption);
    /** A drop-down list; rule is DisplayRule::selectorItem (item ids from 1) or listPosition. */
    juce::ComboBox& addList (int key, DisplayRule rule, const juce::StringArray& items);

    /** Unbound parts of the page: frames and captions. */
    juce::GroupComponent& addGroup (const juce::String& title);
    juce::Label& addLabel (const juce::String& text, juce::Justification justification = juce::Justification::centred);

    /** Shows a value in every control bound to the key; nothing is sent. */
    void show (int key, int value);

    /** Whether any control is bound to the key. */
    bool isBound (int key) const { return attachments.count (key) > 0; }

    /** The attachment of the first control bound to the key (to give it an edit handler). */
    ControlAttachment& attachment (int key) const;

    /** What an edit does by default. */
    void send (int key, int value) const;

private:
    template <typename Attachment, typename... Args>
    Attachment& bind (int key, Args&&... args);

    juce::Component& page;
    Sender sender;
    EditHistory* history;

    // Controls are declared before the attachments, which detach from them when destroyed.
    std::vector<std::unique_ptr<CaptionedKnob>> knobs;
    std::vector<std::unique_ptr<RadioButtons>> radioGroups;
    std::vector<std::unique_ptr<juce::Component>> components;
    std::multimap<int, std::unique_ptr<ControlAttachment>> attachments;

    JUCE_DECLARE_NON_COPYABLE (ControlPanel)
};
} // namespace lumo
