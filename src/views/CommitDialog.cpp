#include "views/CommitDialog.h"

namespace lumo
{
namespace
{
    constexpr int commitResult = 1;
    constexpr int cancelResult = 0;

    // The option row sits between the message and the buttons. The note (two lines) spans the
    // box's width less its margins, so that it is read whole.
    const juce::Rectangle<int> toggleBounds { 126, 104, 22, 24 };
    const juce::Rectangle<int> toggleCaptionBounds { 152, 104, CommitDialog::width - 152 - 24, 24 };
    const juce::Rectangle<int> noteBounds { 24, 104, CommitDialog::width - 48, 44 };
} // namespace

CommitDialog::CommitDialog (const CommitDialogRequest& request)
    : window (request.title(), request.message(), juce::MessageBoxIconType::QuestionIcon)
{
    window.addButton ("Commit Changes", commitResult, juce::KeyPress (juce::KeyPress::returnKey));
    window.addButton ("Cancel", cancelResult, juce::KeyPress (juce::KeyPress::escapeKey));
    window.setSize (width, height);

    // The box lays its buttons out in a row of its own; they go under the option row instead,
    // side by side (the first one is wider than the gap the box would leave it).
    int buttonX = 202;
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
        {
            button->setTopLeftPosition (buttonX, 168);
            buttonX = button->getRight() + 12;
        }

    writeOptionLabel.setText (request.writeOptionText(), juce::dontSendNotification);
    writeOptionLabel.setJustificationType (juce::Justification::centredLeft);
    if (request.canWriteToSynth())
    {
        alsoWriteToggle = std::make_unique<juce::ToggleButton>();
        alsoWriteToggle->setBounds (toggleBounds);
        window.addAndMakeVisible (*alsoWriteToggle);
        writeOptionLabel.setBounds (toggleCaptionBounds);
    }
    else
    {
        writeOptionLabel.setJustificationType (juce::Justification::centred);
        writeOptionLabel.setBounds (noteBounds);
    }
    window.addAndMakeVisible (writeOptionLabel);
}

CommitDialog::~CommitDialog() = default;

CommitDialogResult CommitDialog::run()
{
    window.centreWithSize (width, height);
    const auto result = window.runModalLoop();
    return { result == commitResult, alsoWriteToggle != nullptr && alsoWriteToggle->getToggleState() };
}
} // namespace lumo
