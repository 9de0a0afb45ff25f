/*
 * Places controls the page already owns as rows and grids, from a start point and a cell size.
 * placeRadioGroup builds on placeGrid through buttonsOf and puts the caption above the buttons.
 */
#include "views/ControlLayout.h"

namespace lumo
{
void placeKnobRow (const std::vector<CaptionedKnob*>& knobs, int x, int y, int pitch)
{
    for (auto* knob : knobs)
    {
        knob->place (x, y);
        // Each knob's left edge moves by pitch. With the default pitch of cellWidth + 4, which is
        // 92, neighbouring 88-wide cells sit 4 pixels apart.
        x += pitch;
    }
}

void placeGrid (const std::vector<juce::Component*>& components, int x, int y, int columns, int width, int height, int gap)
{
    jassert (columns > 0);
    for (size_t i = 0; i < components.size(); ++i)
    {
        // Index i fills the grid row by row: with 3 columns, item 4 lands in column 1 of row 1.
        const auto column = (int) i % columns;
        const auto row = (int) i / columns;
        components[i]->setBounds (x + column * (width + gap), y + row * (height + gap), width, height);
    }
}

std::vector<juce::Component*> buttonsOf (const RadioButtons& group)
{
    std::vector<juce::Component*> result;
    for (auto& button : group.buttons)
        result.push_back (button.get());
    return result;
}

void placeRadioGroup (RadioButtons& group, int x, int y, int columns, int width, int height, int captionHeight, int gap)
{
    // A group with fewer buttons than columns gets a caption only as wide as the buttons it has.
    // For example, 2 buttons in 5 columns of width 56 with gap 2 give a caption 2 * 56 + 2 = 114
    // wide.
    const auto usedColumns = juce::jmin (columns, (int) group.buttons.size());
    group.caption.setBounds (x, y, usedColumns * width + (usedColumns - 1) * gap, captionHeight);
    placeGrid (buttonsOf (group), x, y + captionHeight, columns, width, height, gap);
}
} // namespace lumo
