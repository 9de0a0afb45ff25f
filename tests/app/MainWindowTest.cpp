#include "app/CorvaneEditor.h"
#include "app/CorvaneEditorApplication.h"
#include "support/Fakes.h"
#include "support/MessagePump.h"
#include "support/ScriptedInteraction.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
struct WindowFixture
{
    WindowFixture()
        : manager (std::make_unique<FakeMidiPorts> (juce::StringArray {}, juce::StringArray {})),
          window (std::make_unique<CorvaneEditorApplication::MainWindow> ("Lumo Manager", manager, notifier, interaction))
    {
        drainMessageQueue();
    }

    RecordingNotifier notifier;
    ScriptedInteraction interaction;
    MidiManager manager;
    std::unique_ptr<CorvaneEditorApplication::MainWindow> window;
};
} // namespace

TEST (MainWindow, OpensCentredLargeEnoughForEveryPageWithItsLimits)
{
    WindowFixture f;
    auto& w = *f.window;

    EXPECT_EQ (w.getName(), "Lumo Manager");
    EXPECT_TRUE (w.isVisible());
    EXPECT_TRUE (w.isUsingNativeTitleBar());
    EXPECT_TRUE (w.isResizable());
    EXPECT_EQ (w.getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasCloseButton, juce::ComponentPeer::windowHasCloseButton);
    EXPECT_EQ (w.getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasMaximiseButton, juce::ComponentPeer::windowHasMaximiseButton);

    // The opening size, unless the display's usable area is smaller.
    auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    const int width = juce::jmin (1280, area.getWidth()), height = juce::jmin (900, area.getHeight());
    EXPECT_EQ (w.getWidth(), juce::jmax (496, width));
    EXPECT_EQ (w.getHeight(), juce::jmax (640, height));
    ASSERT_NE (dynamic_cast<CorvaneEditor*> (w.getContentComponent()), nullptr);
    EXPECT_EQ (w.getContentComponent()->getBounds(), w.getLocalBounds());
    EXPECT_NEAR (w.getBounds().getCentreX(), area.getCentreX(), 1);
    EXPECT_NEAR (w.getBounds().getCentreY(), area.getCentreY(), 1);

    auto* limits = w.getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), 496);
    EXPECT_EQ (limits->getMinimumHeight(), 640);
    EXPECT_EQ (limits->getMaximumWidth(), 1296);
    EXPECT_EQ (limits->getMaximumHeight(), 1180);
}

TEST (MainWindow, SizesStayWithinTheLimits)
{
    WindowFixture f;
    auto& w = *f.window;
    // Resizing by the user goes through the window's constrainer.
    auto* limits = w.getConstrainer();
    ASSERT_NE (limits, nullptr);
    // The limits hold for the window with the frame the system draws around it (Windows' title
    // bar and borders; none without a window manager), as the user sees and drags it.
    juce::BorderSize<int> frame;
    if (auto* peer = w.getPeer())
        if (const auto size = peer->getFrameSizeIfPresent())
            frame = *size;
    limits->setBoundsForComponent (&w, w.getBounds().withSize (200, 200), false, false, true, true);
    EXPECT_EQ (w.getWidth() + frame.getLeftAndRight(), 496);
    EXPECT_EQ (w.getHeight() + frame.getTopAndBottom(), 640);
    limits->setBoundsForComponent (&w, w.getBounds().withSize (3000, 3000), false, false, true, true);
    EXPECT_EQ (w.getWidth() + frame.getLeftAndRight(), 1296);
    EXPECT_EQ (w.getHeight() + frame.getTopAndBottom(), 1180);
}

TEST (MainWindow, ClosingTheMainComponentBeforeTheManagerIsClean)
{
    // The window (and everything it owns) goes first; the manager outlives it.
    WindowFixture f;
    f.window.reset();
    f.manager.sendFrame ({ 0xF0, 0x7D, 0x22, 0x11, 0x34, 0x00, 0x00, 0x00, 0xF7 });
    SUCCEED();
}
