/*
 * Builds the controls of a page, makes each a visible child of it, and binds each through an
 * attachment stored in a multimap under its key, so several controls can show one key. Edits come
 * back through each attachment's callback into send, which forwards key and value to the sender
 * when one was given. show goes the other way and sets every bound control without sending. The
 * panel owns both controls and attachments, and the destructor removes the attachments while the
 * controls still exist.
 */
#include "views/ControlPanel.h"

namespace lumo
{
namespace
{
    // Size of the value box under each knob.
    constexpr int textBoxWidth = 76;
    constexpr int textBoxHeight = 18;
} // namespace

// CaptionedKnob ------------------------------------------------------------------------------------

CaptionedKnob::CaptionedKnob (std::unique_ptr<juce::Slider> knob) : slider (std::move (knob))
{
    slider->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider->setTextBoxStyle (juce::Slider::TextBoxBelow, false, textBoxWidth, textBoxHeight);
    // The caption hangs from the top of its box, and its text may be squeezed to 80% width before
    // it is cut short.
    caption.setJustificationType (juce::Justification::centredTop);
    caption.setMinimumHorizontalScale (0.8f);
}

void CaptionedKnob::place (int x, int y)
{
    slider->setBounds (x, y, knobSize, knobSize);
    // With knobSize 80, captionGap 6 and captionInset 4, a knob at (10, 20) puts its caption at
    // (6, 106), 88 wide and 32 high, centred under the knob.
    caption.setBounds (x - captionInset, y + knobSize + captionGap, knobSize + 2 * captionInset, captionHeight);
}

void CaptionedKnob::setVisible (bool visible)
{
    slider->setVisible (visible);
    caption.setVisible (visible);
}

// RadioButtons -------------------------------------------------------------------------------------

juce::ToggleButton* RadioButtons::buttonFor (int value) const
{
    // Searches the values in button order, so the first match wins if a value appears twice; a
    // value no button stands for gives null.
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i] == value)
            return buttons[i].get();
    return nullptr;
}

void RadioButtons::setVisible (bool visible)
{
    for (auto& button : buttons)
        button->setVisible (visible);
    caption.setVisible (visible);
}

// ControlPanel -------------------------------------------------------------------------------------

ControlPanel::ControlPanel (juce::Component& p, Sender s, EditHistory* h) : page (p), sender (std::move (s)), history (h) {}

// The destructor body runs before any member is destroyed, so every attachment is gone while the
// controls it detaches from are still alive.
ControlPanel::~ControlPanel()
{
    // Listeners first, then the controls.
    attachments.clear();
}

// Builds an attachment from the given arguments plus an edit callback that sends on this key. It
// lets the attachment record steps in the history, which may be null, and stores it under the key.
// The returned reference stays valid because the attachment lives on the heap, owned by the
// multimap.
template <typename Attachment, typename... Args>
Attachment& ControlPanel::bind (int key, Args&&... args)
{
    // The lambda captures this; the panel owns the attachment and clears it in its destructor, so
    // the callback cannot run after the panel is gone.
    auto attachment = std::make_unique<Attachment> (std::forward<Args> (args)..., [this, key] (int value) { send (key, value); });
    attachment->recordStepsIn (history, key);
    auto& result = *attachment;
    attachments.emplace (key, std::move (attachment));
    return result;
}

CaptionedKnob& ControlPanel::addKnob (int key, const ControlBinding& binding, const juce::String& text, std::unique_ptr<juce::Slider> slider)
{
    auto knob = std::make_unique<CaptionedKnob> (std::move (slider));
    knob->caption.setText (text, juce::dontSendNotification);
    // The slider and caption are children of the page, not of the knob, which is a plain struct;
    // the page positions them through place.
    page.addAndMakeVisible (*knob->slider);
    page.addAndMakeVisible (knob->caption);
    bind<SliderAttachment> (key, *knob->slider, binding.rule, binding.range);
    knobs.push_back (std::move (knob));
    // The knob is heap-allocated, so this reference survives later additions that grow the vector.
    return *knobs.back();
}

juce::Slider& ControlPanel::addSlider (int key, const ControlBinding& binding, std::unique_ptr<juce::Slider> slider)
{
    // The reference is taken before the unique_ptr moves into the vector; the slider object itself
    // does not move.
    auto& result = *slider;
    page.addAndMakeVisible (result);
    bind<SliderAttachment> (key, result, binding.rule, binding.range);
    components.push_back (std::move (slider));
    return result;
}

juce::ToggleButton& ControlPanel::addToggle (int key, const juce::String& text)
{
    auto button = std::make_unique<juce::ToggleButton> (text);
    auto& result = *button;
    page.addAndMakeVisible (result);
    bind<ToggleAttachment> (key, result);
    components.push_back (std::move (button));
    return result;
}

RadioButtons& ControlPanel::addRadioGroup (int key, const std::vector<RadioOption>& options, const juce::String& text)
{
    auto group = std::make_unique<RadioButtons>();
    // choices pairs each button with its value for the attachment. The group keeps values in the
    // same order, so button i stands for values[i].
    std::vector<RadioGroupAttachment::Choice> choices;
    for (const auto& option : options)
    {
        auto button = std::make_unique<juce::ToggleButton> (option.text);
        page.addAndMakeVisible (*button);
        // This raw pointer stays valid after the move below, since the group goes on owning the
        // button.
        choices.push_back ({ button.get(), option.value });
        group->values.push_back (option.value);
        group->buttons.push_back (std::move (button));
    }
    group->caption.setText (text, juce::dontSendNotification);
    group->caption.setJustificationType (juce::Justification::centredLeft);
    page.addAndMakeVisible (group->caption);
    // One attachment serves the whole group under its single key.
    bind<RadioGroupAttachment> (key, std::move (choices));
    radioGroups.push_back (std::move (group));
    return *radioGroups.back();
}

juce::ComboBox& ControlPanel::addList (int key, DisplayRule rule, const juce::StringArray& items)
{
    auto box = std::make_unique<juce::ComboBox>();
    auto& result = *box;
    // Item ids start at 1; a list selected by position uses the same ids.
    result.addItemList (items, 1);
    page.addAndMakeVisible (result);
    bind<ListAttachment> (key, result, rule);
    components.push_back (std::move (box));
    return result;
}

juce::GroupComponent& ControlPanel::addGroup (const juce::String& title)
{
    auto group = std::make_unique<juce::GroupComponent> (juce::String(), title);
    auto& result = *group;
    page.addAndMakeVisible (result);
    result.toBack(); // frames stay behind the controls they surround
    components.push_back (std::move (group));
    return result;
}

juce::Label& ControlPanel::addLabel (const juce::String& text, juce::Justification justification)
{
    auto label = std::make_unique<juce::Label> (juce::String(), text);
    auto& result = *label;
    result.setJustificationType (justification);
    page.addAndMakeVisible (result);
    components.push_back (std::move (label));
    return result;
}

void ControlPanel::show (int key, int value)
{
    // Several controls may share a key, and each gets the value; a key with no control does
    // nothing.
    auto [first, last] = attachments.equal_range (key);
    for (auto it = first; it != last; ++it)
        it->second->show (value);
}

ControlAttachment& ControlPanel::attachment (int key) const
{
    auto found = attachments.find (key);
    // The assertion fires only in debug builds; where a key may be unbound, check isBound before
    // calling this.
    jassert (found != attachments.end());
    return *found->second;
}

void ControlPanel::send (int key, int value) const
{
    // With an empty sender, every default edit does nothing.
    if (sender)
        sender (key, value);
}
} // namespace lumo
