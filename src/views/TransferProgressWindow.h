#pragma once

#include "views/UserInteraction.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumo
{
/** The content of the progress window: what is being done, a bar, the time it may still take,
    and Cancel. Built whole by its constructor so that it can be looked at on its own. */
class TransferProgressPanel final : public juce::Component
{
public:
    static constexpr int width = 480;
    static constexpr int height = 150;

    explicit TransferProgressPanel (std::function<void()> onCancel);

    void show (double fraction, const juce::String& stage, const juce::String& timeLeft);

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Label& getStageLabel() noexcept { return stageLabel; }
    juce::Label& getTimeLabel() noexcept { return timeLabel; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }
    double getFraction() const noexcept { return fraction; }

private:
    juce::Rectangle<int> barBounds() const;

    juce::Label stageLabel, timeLabel;
    juce::TextButton cancelButton;
    double fraction = 0.0;
};

/** The program's progress window: a window of its own, modal to the rest of the program
    without a modal loop of its own, so the message loop goes on dispatching the synthesizer's
    replies. Cancel runs the callback once and stays disabled after. */
class TransferProgressWindow final : public ProgressDisplay
{
public:
    TransferProgressWindow (const juce::String& title, std::function<void()> onCancel);
    ~TransferProgressWindow() override;

    void show (double fraction, const juce::String& stage, const juce::String& timeLeft) override;

private:
    class Window;
    std::unique_ptr<Window> window;
};
} // namespace lumo
