/*
 * Each attachment hooks into its JUCE control, through a listener or an onClick lambda. The hook
 * turns the control's state into a stored value and passes it to edited, while show goes the other
 * way without a notification. Once recordStepsIn has given a history, edited and the gesture
 * methods wrap the handler in history steps. A single edit gets its own scoped step, while a
 * gesture opens a step in beginGesture that stays open until endGesture. Each destructor unhooks
 * its control.
 */
#include "views/ControlAttachments.h"

namespace lumo
{
// Steps --------------------------------------------------------------------------------------------

void ControlAttachment::recordStepsIn (EditHistory* h, int k)
{
    // Closes any open gesture on the old history first, so that a step begun there is neither left
    // open nor ended on the new one.
    endGesture();
    history = h;
    key = k;
}

void ControlAttachment::edited (int value) const
{
    if (! onEdit)
        return;
    if (history == nullptr)
        return onEdit (value);
    // Joining follows joinsRuns, so a slider's wheel clicks that follow each other closely may
    // merge into one step.
    EditHistory::ScopedStep step (*history, stepStart (joinsRuns));
    onEdit (value);
}

void ControlAttachment::beginGesture (bool byMouse)
{
    // inGesture stops a second begin from opening a second step before the first is ended.
    if (history == nullptr || inGesture)
        return;
    inGesture = true;
    // A mouse drag never joins a neighbouring step, even on a control that joins runs.
    history->beginStep (stepStart (joinsRuns && ! byMouse));
}

void ControlAttachment::endGesture()
{
    if (history == nullptr || ! inGesture)
        return;
    inGesture = false;
    history->endStep();
}

// Slider -------------------------------------------------------------------------------------------

SliderAttachment::SliderAttachment (juce::Slider& s, DisplayRule r, ControlRange range, EditHandler handler)
    : ControlAttachment (std::move (handler)), slider (s), rule (r)
{
    slider.setRange (range.minimum, range.maximum, range.interval);
    slider.addListener (this);
    setJoinsRuns (true);
}

SliderAttachment::~SliderAttachment()
{
    slider.removeListener (this);
    endGesture(); // a drag cut short by the page going still ends its step
}

void SliderAttachment::show (int value)
{
    // dontSendNotification keeps sliderValueChanged from running, so showing a value never sends
    // it back out as an edit.
    slider.setValue (controlFromValue (rule, value), juce::dontSendNotification);
}

void SliderAttachment::sliderValueChanged (juce::Slider*)
{
    edited (valueFromControl (rule, slider.getValue()));
}

// Drop-down list -----------------------------------------------------------------------------------

ListAttachment::ListAttachment (juce::ComboBox& b, DisplayRule r, EditHandler handler)
    : ControlAttachment (std::move (handler)), box (b), rule (r)
{
    jassert (rule == DisplayRule::selectorItem || rule == DisplayRule::listPosition);
    box.addListener (this);
}

ListAttachment::~ListAttachment() { box.removeListener (this); }

void ListAttachment::show (int value)
{
    // With selectorItem the item id is value + 1, because a ComboBox uses id 0 to mean no
    // selection.
    if (rule == DisplayRule::listPosition)
        box.setSelectedItemIndex (value, juce::dontSendNotification);
    else
        box.setSelectedId (value + 1, juce::dontSendNotification);
}

void ListAttachment::comboBoxChanged (juce::ComboBox*)
{
    if (rule == DisplayRule::listPosition)
    {
        const auto position = box.getSelectedItemIndex();
        // The position is -1 when nothing is selected, and then no edit is sent.
        if (position >= 0)
            edited (position);
    }
    else if (const auto id = box.getSelectedId(); id != 0)
    {
        edited (id - 1);
    }
}

// Toggle -------------------------------------------------------------------------------------------

ToggleAttachment::ToggleAttachment (juce::Button& b, EditHandler handler)
    : ControlAttachment (std::move (handler)), button (b)
{
    // The button flips its own state before onClick runs, so the handler reads the new state.
    button.setClickingTogglesState (true);
    button.onClick = [this] { edited (button.getToggleState() ? 1 : 0); };
}

ToggleAttachment::~ToggleAttachment() { button.onClick = nullptr; }

void ToggleAttachment::show (int value) { button.setToggleState (value != 0, juce::dontSendNotification); }

// Radio group --------------------------------------------------------------------------------------

RadioGroupAttachment::RadioGroupAttachment (std::vector<Choice> c, EditHandler handler)
    : ControlAttachment (std::move (handler)), choices (std::move (c))
{
    for (auto& choice : choices)
    {
        auto* button = choice.button;
        const auto value = choice.value;
        // The buttons do not toggle themselves. light sets their state, so clicking a lit button
        // keeps it lit and still sends its value.
        button->setClickingTogglesState (false);
        button->onClick = [this, button, value] {
            // Lights the button before the handler runs, so the group already shows the new value
            // during the edit.
            light (button);
            edited (value);
        };
    }
}

RadioGroupAttachment::~RadioGroupAttachment()
{
    for (auto& choice : choices)
        choice.button->onClick = nullptr;
}

void RadioGroupAttachment::light (const juce::Button* lit)
{
    for (auto& choice : choices)
        choice.button->setToggleState (choice.button == lit, juce::dontSendNotification);
}

void RadioGroupAttachment::show (int value)
{
    const juce::Button* lit = nullptr;
    // A value without a button leaves lit null, which turns every button off. If two choices share
    // a value, the last one is lit.
    for (auto& choice : choices)
        if (choice.value == value)
            lit = choice.button;
    light (lit);
}

int RadioGroupAttachment::litValue() const
{
    for (auto& choice : choices)
        if (choice.button->getToggleState())
            return choice.value;
    return -1;
}
} // namespace lumo
