// The attachments that bind controls to stored bytes: what a stored value shows, what a user's
// edit sends, and that showing never sends.

#include "catalogue/ValueDisplaySliders.h"
#include "views/ControlAttachments.h"
#include "views/ControlPanel.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lumo;

namespace
{
// Tests each attachment kind (slider, list, toggle, radio group) and the panel that routes by key.
// In each, show sets the control without calling the edit handler, while a change made with
// synchronous notification, a click or onClick calls the handler once with the stored-side value.
// Sent records what the handler receives, in order. Its handler captures this, so each test
// declares the Sent before the attachment that holds the handler, which is then destroyed first.
// The slider cases trace the display rules both ways: minus64 shows stored 0 as -64 and sends a
// move to 10 as 74.
struct Sent
{
    std::vector<int> values;
    ControlAttachment::EditHandler handler()
    {
        return [this] (int v) { values.push_back (v); };
    }
};
} // namespace

TEST (SliderAttachment, ShowsAndSendsThroughTheDisplayRule)
{
    // Each row gives a display rule, the stored byte and the slider value it must show, then a
    // slider value and the byte that move must send. For example, quarterSteps shows 127 as (127 -
    // 64) * 0.25 = 15.75 and sends -2.5 as -2.5 / 0.25 + 64 = 54.
    struct Case
    {
        DisplayRule rule;
        ControlRange range;
        int stored;
        double shown;
        double moved;
        int sent;
    };
    const Case cases[] = {
        { DisplayRule::value, { 0, 127, 1 }, 100, 100.0, 12.0, 12 },
        { DisplayRule::minus64, { -64, 63, 1 }, 0, -64.0, 10.0, 74 },
        { DisplayRule::minus24, { -24, 24, 1 }, 24, 0.0, -12.0, 12 },
        { DisplayRule::quarterSteps, { -16, 15.75, 0.25 }, 127, 15.75, -2.5, 54 },
    };

    for (const auto& c : cases)
    {
        // A fresh slider and Sent for each case keep values and sends from carrying over between
        // rules.
        juce::Slider slider;
        Sent sent;
        SliderAttachment attachment (slider, c.rule, c.range, sent.handler());
        EXPECT_EQ (slider.getMinimum(), c.range.minimum);
        EXPECT_EQ (slider.getMaximum(), c.range.maximum);

        attachment.show (c.stored);
        EXPECT_EQ (slider.getValue(), c.shown);
        EXPECT_TRUE (sent.values.empty()) << "showing a value must not send it";

        // sendNotificationSync runs the listener before setValue returns, so the send is counted
        // at once without a message loop.
        slider.setValue (c.moved, juce::sendNotificationSync);
        ASSERT_EQ (sent.values.size(), 1u);
        EXPECT_EQ (sent.values[0], c.sent);
    }
}

// A stored 20, beyond the 0..16 range, lands on the maximum 16 instead of being refused, and that
// clamping does not count as an edit.
TEST (SliderAttachment, StoredValueOutsideTheRangeShowsAtTheEndAndSendsNothing)
{
    juce::Slider slider;
    Sent sent;
    SliderAttachment attachment (slider, DisplayRule::value, { 0, 16, 1 }, sent.handler());
    attachment.show (20);
    EXPECT_EQ (slider.getValue(), 16.0);
    EXPECT_TRUE (sent.values.empty());
}

TEST (ListAttachment, SelectsByItemIdOrByPosition)
{
    // Both rules must show stored 2 as the third item and send 1 when the second item is picked,
    // so with these items they agree.
    for (auto rule : { DisplayRule::selectorItem, DisplayRule::listPosition })
    {
        juce::ComboBox box;
        box.addItemList ({ "zero", "one", "two" }, 1);
        Sent sent;
        ListAttachment attachment (box, rule, sent.handler());

        attachment.show (2);
        EXPECT_EQ (box.getText(), "two");
        attachment.show (7); // no such item: nothing selected
        EXPECT_EQ (box.getSelectedId(), 0);
        EXPECT_TRUE (sent.values.empty());

        box.setSelectedItemIndex (1, juce::sendNotificationSync);
        ASSERT_EQ (sent.values.size(), 1u);
        EXPECT_EQ (sent.values[0], 1);
    }
}

TEST (ToggleAttachment, ShowsAnyNonZeroAsOnAndSendsTheNewState)
{
    juce::ToggleButton button;
    Sent sent;
    ToggleAttachment attachment (button, sent.handler());
    attachment.show (1);
    EXPECT_TRUE (button.getToggleState());
    attachment.show (0);
    EXPECT_FALSE (button.getToggleState());
    attachment.show (5);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (sent.values.empty());

    // triggerClick delivers the click asynchronously, so the dispatch loop runs after each one.
    // show(5) left the button on, so the clicks turn it off and then on and send 0 then 1.
    button.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    button.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (sent.values, (std::vector<int> { 0, 1 }));
}

TEST (RadioGroupAttachment, LightsOneButtonAndSendsTheClickedValue)
{
    // Declared in another order than their values, as some pages do.
    juce::ToggleButton b0, b2, b4, b1;
    Sent sent;
    // Each button is paired with a value, independent of declaration order, so show and clicks
    // must find buttons by value, not by position.
    RadioGroupAttachment attachment ({ { &b0, 0 }, { &b2, 2 }, { &b4, 4 }, { &b1, 1 } }, sent.handler());

    attachment.show (4);
    EXPECT_TRUE (b4.getToggleState());
    EXPECT_FALSE (b0.getToggleState() || b2.getToggleState() || b1.getToggleState());
    EXPECT_EQ (attachment.litValue(), 4);

    attachment.show (9); // a value without a button: nothing lit
    // litValue reports -1 while no button is lit.
    EXPECT_EQ (attachment.litValue(), -1);
    EXPECT_TRUE (sent.values.empty());

    // A click lights the button alone and sends its value, also when it was lit already.
    b2.onClick();
    b2.onClick();
    b1.onClick();
    EXPECT_EQ (sent.values, (std::vector<int> { 2, 2, 1 }));
    EXPECT_EQ (attachment.litValue(), 1);
    // Lighting b1 turned b2 off, so only one button of the group stays on.
    EXPECT_FALSE (b2.getToggleState());
}

TEST (ControlPanel, RoutesShownValuesByKeyAndEditsToTheSender)
{
    juce::Component page;
    std::vector<std::pair<int, int>> sent;
    // The panel's callback receives the key a control was added under together with the value, so
    // one callback serves every control.
    ControlPanel panel (page, [&] (int key, int value) { sent.emplace_back (key, value); });

    // The unique_ptr hands the slider to the panel, which parents it on the page and labels it
    // with the caption.
    auto& knob = panel.addKnob (7, { DisplayRule::value, { 0, 127, 1 } }, "Level", std::make_unique<juce::Slider>());
    auto& toggle = panel.addToggle (9, "Switch");
    auto& radio = panel.addRadioGroup (11, { { 1, "one" }, { 0, "zero" } }, "Mode");
    EXPECT_EQ (knob.slider->getParentComponent(), &page);
    EXPECT_EQ (knob.caption.getText(), "Level");
    EXPECT_EQ (radio.buttonFor (0)->getButtonText(), "zero");

    panel.show (7, 99);
    panel.show (9, 1);
    panel.show (11, 0);
    panel.show (12, 5); // nothing bound: ignored
    EXPECT_EQ (knob.slider->getValue(), 99.0);
    EXPECT_TRUE (toggle.getToggleState());
    EXPECT_TRUE (radio.buttonFor (0)->getToggleState());
    EXPECT_TRUE (sent.empty());

    knob.slider->setValue (3.0, juce::sendNotificationSync);
    radio.buttonFor (1)->onClick();
    // The sends come in the order of the edits, and the untouched toggle sends nothing for key 9.
    EXPECT_EQ (sent, (std::vector<std::pair<int, int>> { { 7, 3 }, { 11, 1 } }));

    // An edit handler of the page's own replaces the plain send.
    panel.attachment (7).setEditHandler ([&] (int v) { sent.emplace_back (-1, v); });
    knob.slider->setValue (4.0, juce::sendNotificationSync);
    EXPECT_EQ (sent.back(), (std::pair<int, int> { -1, 4 }));
}
