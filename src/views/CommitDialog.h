#pragma once

#include "views/UserInteraction.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace lumo
{
/** The "Commit Patch Changes" box: a question with "Commit Changes" (Return) and "Cancel"
    (Escape), and below the message either a switch to also write the patch to the
    synthesizer's target bank or a note why that is not possible. Built whole by the
    constructor, so that its layout can be looked at without running it. */
class CommitDialog
{
public:
    static constexpr int width = 520;
    static constexpr int height = 220;

    explicit CommitDialog (const CommitDialogRequest& request);
    ~CommitDialog();

    /** Runs the box modally and gives the user's answer. */
    CommitDialogResult run();

    juce::AlertWindow& getWindow() noexcept { return window; }
    juce::Label& getWriteOptionLabel() noexcept { return writeOptionLabel; }
    /** The "also write" switch; null when the target cannot be written. */
    juce::ToggleButton* getAlsoWriteToggle() noexcept { return alsoWriteToggle.get(); }

private:
    juce::AlertWindow window;
    juce::Label writeOptionLabel;
    std::unique_ptr<juce::ToggleButton> alsoWriteToggle;
};
} // namespace lumo
