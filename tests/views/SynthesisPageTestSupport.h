#pragma once

#include "PageDriving.h"

#include "catalogue/ParameterCatalogue.h"
#include "support/Snapshot.h"
#include "views/ControlPanel.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace lumo::test
{
/** The values whose buttons are lit. */
inline std::vector<int> litValues (const RadioButtons& group)
{
    std::vector<int> lit;
    for (size_t i = 0; i < group.buttons.size(); ++i)
        if (group.buttons[i]->getToggleState())
            lit.push_back (group.values[i]);
    return lit;
}

/** How many of the group's buttons are showing. */
inline int visibleButtons (const RadioButtons& group)
{
    int shown = 0;
    for (const auto& button : group.buttons)
        shown += button->isVisible() ? 1 : 0;
    return shown;
}

/** One radio button: the parameter it sends, the value it stands for and its caption. Listed
    in the order the buttons of a group are declared. */
struct RadioCase
{
    int index;
    int value;
    const char* caption;
};

/** For each group of the table: its buttons stand for the listed values in the listed order.
    For each button: its caption; a click sends exactly its (index, value) and lights it alone;
    showing its value after another lights exactly it. */
template <typename Page>
void checkRadioButtons (FakeStoreRig& rig, Page& page, const std::vector<RadioCase>& cases)
{
    std::map<int, std::vector<int>> declared;
    for (const auto& c : cases)
        declared[c.index].push_back (c.value);
    for (const auto& [index, values] : declared)
        EXPECT_EQ (page.getRadioGroup (index).values, values) << "declared order of the group of index " << index;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.index) + " = " + juce::String (c.value) + " (" + c.caption + ")");
        auto& group = page.getRadioGroup (c.index);
        auto* button = group.buttonFor (c.value);
        ASSERT_NE (button, nullptr);
        EXPECT_EQ (button->getButtonText(), juce::String (c.caption));

        rig.clearSent();
        clickLikeAUser (*button);
        EXPECT_EQ (takeSentChanges (rig), (std::vector<ParameterChange> { { c.index, c.value } }));
        EXPECT_EQ (litValues (group), std::vector<int> { c.value });
        EXPECT_EQ ((int) rig.store.getEditBuffer().bytes[(size_t) c.index], c.value);

        const int other = c.value == declared[c.index].front() ? declared[c.index].back() : declared[c.index].front();
        page.updateFromParameter (c.index, (Byte) other);
        EXPECT_EQ (litValues (group), std::vector<int> { other });
        page.updateFromParameter (c.index, (Byte) c.value);
        EXPECT_EQ (litValues (group), std::vector<int> { c.value });
    }
    rig.clearSent();
}

/** One knob: the parameter it shows and its caption. */
struct KnobCase
{
    int index;
    const char* caption;
};

/** For each knob: its caption, and that turning it to either end sends its own index with the
    parameter's largest and smallest value (so its range and display rule are the parameter's). */
template <typename Page>
void checkKnobs (FakeStoreRig& rig, Page& page, const std::vector<KnobCase>& cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.index) + " (" + juce::String (c.caption).replace ("\n", " ") + ")");
        auto& knob = page.getKnob (c.index);
        EXPECT_EQ (knob.caption.getText(), juce::String (c.caption));
        EXPECT_TRUE (knob.slider->isVisible());

        page.updateFromParameter (c.index, 1);
        rig.clearSent();
        knob.slider->setValue (knob.slider->getMaximum(), juce::sendNotificationSync);
        knob.slider->setValue (knob.slider->getMinimum(), juce::sendNotificationSync);
        const int maximum = ParameterMaxima()[(size_t) c.index];
        EXPECT_EQ (takeSentChanges (rig), (std::vector<ParameterChange> { { c.index, maximum }, { c.index, 0 } }));
    }
    rig.clearSent();
}

/** Renders the page, saves it for a person to look at and checks that it painted something
    and that every visible control lies inside the area a synthesis page has in the window at
    its opening size. */
inline void renderAndCheck (juce::Component& page, const juce::String& name)
{
    const juce::Rectangle<int> openingArea (0, 0, 790, 480);
    page.setBounds (openingArea);
    for (auto* child : page.getChildren())
    {
        if (child->isVisible())
        {
            EXPECT_TRUE (openingArea.contains (child->getBounds()))
                << name << ": " << child->getBounds().toString() << " lies outside the page";
        }
    }

    // In the program the page stands on its tab's background; its own snapshot is transparent.
    const auto snapshot = renderComponent (page);
    juce::Image image (juce::Image::RGB, snapshot.getWidth(), snapshot.getHeight(), true);
    {
        juce::Graphics g (image);
        g.fillAll (page.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
        g.drawImageAt (snapshot, 0, 0);
    }
    EXPECT_TRUE (showsMoreThanOneColour (snapshot)) << name << " painted nothing";
    saveScreenshot (image, name);
}
} // namespace lumo::test
