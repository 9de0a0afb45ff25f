#pragma once

#include "catalogue/ControlMapping.h"
#include "history/EditHistory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace lumo
{
/** Binds one on-screen control to one stored byte, the way JUCE's own attachments bind controls
    to plug-in parameters: `show` puts a stored value into the control without notifying anyone,
    and every change the user makes in the control becomes one value handed to the edit handler
    (normally: store it and send it to the synthesizer). There is one attachment kind per kind
    of control; the conversion between stored value and control value is the display rule's.

    With a history, each of the user's edits is one step of it: whatever the edit handler
    changes for one click, one typed value or one drag from press to release is taken back by
    one Undo, and named after the control's key.

    An attachment neither owns its control nor outlives it: the page that holds both declares
    the control first. */
class ControlAttachment
{
public:
    /** What a user's edit does with the value it produced. */
    using EditHandler = std::function<void (int value)>;

    virtual ~ControlAttachment() = default;

    /** Shows a stored value; nothing is sent back. */
    virtual void show (int value) = 0;

    /** Replaces what a user's edit does (for controls whose edits do more than send one byte). */
    void setEditHandler (EditHandler handler) { onEdit = std::move (handler); }

    /** The history whose steps the edits are, and the key the control is known by there. */
    void recordStepsIn (EditHistory* history, int key);

protected:
    explicit ControlAttachment (EditHandler handler) : onEdit (std::move (handler)) {}
    void edited (int value) const;

    /** A gesture of several edits (a drag) is one step; steps of a control that `joinsRuns`
        join when they follow each other closely (mouse-wheel clicks), but a drag with the mouse
        (`byMouse`) is what one user action did, from press to release, and joins nothing. */
    void beginGesture (bool byMouse = false);
    void endGesture();
    void setJoinsRuns (bool joins) noexcept { joinsRuns = joins; }

private:
    EditHistory::StepStart stepStart (bool joining) const { return { key, {}, joining }; }

    EditHandler onEdit;
    EditHistory* history = nullptr;
    int key = EditHistory::noKey;
    bool joinsRuns = false;
    bool inGesture = false;
};

/** A slider: its range comes from the binding, it shows the rule's control value and sends the
    rule's value for whatever the user sets (drag, wheel, typed text). */
class SliderAttachment final : public ControlAttachment, private juce::Slider::Listener
{
public:
    SliderAttachment (juce::Slider& slider, DisplayRule rule, ControlRange range, EditHandler onEdit);
    ~SliderAttachment() override;

    void show (int value) override;

private:
    void sliderValueChanged (juce::Slider*) override;
    // A drag, a typed value, a double click and a wheel click each come between these.
    // Only a drag holds a mouse button down (JUCE marks the button before telling of it).
    void sliderDragStarted (juce::Slider*) override { beginGesture (slider.isMouseButtonDown()); }
    void sliderDragEnded (juce::Slider*) override { endGesture(); }

    juce::Slider& slider;
    const DisplayRule rule;
};

/** A drop-down list: selected by item identifier (value + 1) for DisplayRule::selectorItem, or
    by item position (value) for DisplayRule::listPosition. A value without an item shows no
    selection. */
class ListAttachment final : public ControlAttachment, private juce::ComboBox::Listener
{
public:
    ListAttachment (juce::ComboBox& box, DisplayRule rule, EditHandler onEdit);
    ~ListAttachment() override;

    void show (int value) override;

private:
    void comboBoxChanged (juce::ComboBox*) override;

    juce::ComboBox& box;
    const DisplayRule rule;
};

/** A two-state button: on for any value but 0; the user's click sends 1 (now on) or 0. */
class ToggleAttachment final : public ControlAttachment
{
public:
    ToggleAttachment (juce::Button& button, EditHandler onEdit);
    ~ToggleAttachment() override;

    void show (int value) override;

private:
    juce::Button& button;
};

/** A group of buttons, one per value, of which at most one is lit. Showing a value lights its
    button and turns the others off (a value without a button turns them all off); clicking a
    button lights it alone and sends its value, also when it was lit already. The group is kept
    here rather than through JUCE's radio group ids, so that the buttons need not share a
    parent and no button's "turned off" click ever sends anything. */
class RadioGroupAttachment final : public ControlAttachment
{
public:
    struct Choice
    {
        juce::Button* button;
        int value;
    };

    RadioGroupAttachment (std::vector<Choice> choices, EditHandler onEdit);
    ~RadioGroupAttachment() override;

    void show (int value) override;

    /** The value whose button is lit, or -1. */
    int litValue() const;

private:
    void light (const juce::Button* lit);

    std::vector<Choice> choices;
};
} // namespace lumo
