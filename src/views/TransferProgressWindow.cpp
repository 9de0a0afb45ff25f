/*
 * Shows a transfer's progress in a window of its own: a stage line, a bar with its percentage, a
 * time estimate, and Cancel. `TransferProgressPanel` holds the state and draws it. `Window` puts
 * the panel in a modal document window without a modal loop. `TransferProgressWindow` owns that
 * window and passes each `show` on to the panel; destroying it ends the modal state and closes the
 * window.
 */
#include "views/TransferProgressWindow.h"

namespace lumo
{
namespace
{
    // All layout positions below are fixed pixels inside the 480 × 150 panel.
    constexpr int margin = 16;
    constexpr int barHeight = 18;
    const juce::Colour barColour { 0xFF4682B4 }; // the lists' selection colour
} // namespace

TransferProgressPanel::TransferProgressPanel (std::function<void()> onCancel)
{
    stageLabel.setJustificationType (juce::Justification::centredLeft);
    stageLabel.setFont (juce::Font (15.0f, juce::Font::bold));
    addAndMakeVisible (stageLabel);

    timeLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (timeLabel);

    cancelButton.setButtonText ("Cancel");
    // The button disables itself before it calls back, so a second click cannot cancel twice.
    // Since `show` only sets the stage while the button is enabled, "Cancelling..." stays on
    // screen until the window is destroyed.
    cancelButton.onClick = [this, onCancel = std::move (onCancel)] {
        cancelButton.setEnabled (false);
        stageLabel.setText ("Cancelling...", juce::dontSendNotification);
        if (onCancel)
            onCancel();
    };
    addAndMakeVisible (cancelButton);

    setSize (width, height);
}

void TransferProgressPanel::show (double newFraction, const juce::String& stage, const juce::String& timeLeft)
{
    // Out-of-range values are clamped, e.g. 1.4 shows as 1.0. Only the bar's area is repainted,
    // and only when the value changed.
    const auto clamped = juce::jlimit (0.0, 1.0, newFraction);
    if (clamped != fraction)
    {
        fraction = clamped;
        repaint (barBounds());
    }
    if (cancelButton.isEnabled())
        stageLabel.setText (stage, juce::dontSendNotification);
    timeLabel.setText (timeLeft, juce::dontSendNotification);
}

// At the panel's 480 width the bar runs from x 16 to 464, i.e. 448 pixels wide, 48 pixels from the
// top.
juce::Rectangle<int> TransferProgressPanel::barBounds() const { return { margin, 48, getWidth() - 2 * margin, barHeight }; }

void TransferProgressPanel::resized()
{
    stageLabel.setBounds (margin - 4, 14, getWidth() - 2 * margin + 8, 24);
    timeLabel.setBounds (margin - 4, 72, getWidth() - 2 * margin + 8, 22);
    // Bottom right corner: x = 480 − 16 − 110 = 354, y = 150 − 16 − 26 = 108.
    cancelButton.setBounds (getWidth() - margin - 110, getHeight() - margin - 26, 110, 26);
}

void TransferProgressPanel::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));

    const auto bar = barBounds().toFloat();
    const auto text = getLookAndFeel().findColour (juce::Label::textColourId);
    g.setColour (text.withAlpha (0.12f));
    g.fillRoundedRectangle (bar, 3.0f);
    g.setColour (barColour);
    // The filled part is the bar's width times the fraction, e.g. 448 × 0.25 = 112 pixels.
    g.fillRoundedRectangle (bar.withWidth ((float) (bar.getWidth() * fraction)), 3.0f);
    g.setColour (text.withAlpha (0.5f));
    g.drawRoundedRectangle (bar, 3.0f, 1.0f);

    g.setColour (text);
    g.setFont (12.0f);
    // The label is rounded to a whole percent, e.g. 0.574 shows "57 %".
    g.drawText (juce::String (juce::roundToInt (fraction * 100.0)) + " %", barBounds(), juce::Justification::centred);
}

//==============================================================================
class TransferProgressWindow::Window final : public juce::DocumentWindow
{
public:
    // Passing 0 for the title-bar buttons requests none.
    Window (const juce::String& title, std::function<void()> onCancel)
        : juce::DocumentWindow (title, juce::Desktop::getInstance().getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId), 0),
          panel (std::move (onCancel))
    {
        setUsingNativeTitleBar (true);
        // Resizing to fit the content gives the window the panel's size before `centreWithSize`
        // uses it.
        setContentNonOwned (&panel, true);
        setResizable (false, false);
        centreWithSize (getWidth(), getHeight());
        setVisible (true);
        setAlwaysOnTop (true);
        // Modal to the rest of the program, but without a loop of its own: the replies must
        // go on being dispatched by the normal message loop.
        enterModalState (true, nullptr, false);
    }

    ~Window() override
    {
        // The modal state ends before the content is detached, while the window is still whole.
        exitModalState (0);
        clearContentComponent();
    }

    // The close button does nothing; only destroying the owning `TransferProgressWindow` closes
    // the window.
    void closeButtonPressed() override {}

    TransferProgressPanel panel;
};

TransferProgressWindow::TransferProgressWindow (const juce::String& title, std::function<void()> onCancel)
    : window (std::make_unique<Window> (title, std::move (onCancel)))
{
}

TransferProgressWindow::~TransferProgressWindow() = default;

void TransferProgressWindow::show (double fraction, const juce::String& stage, const juce::String& timeLeft)
{
    window->panel.show (fraction, stage, timeLeft);
}
} // namespace lumo
