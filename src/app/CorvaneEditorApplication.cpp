#include "app/CorvaneEditorApplication.h"

#include "app/CorvaneEditor.h"
#include "app/WindowPlacement.h"
#include "catalogue/ProgramSimulator.h"
#include "common/AppTypeface.h"
#include "midi/ProgramPorts.h"
#include "midi/SimulatedLumo.h"

#include <iostream>

namespace lumo
{
CorvaneEditorApplication::CorvaneEditorApplication() = default;
CorvaneEditorApplication::~CorvaneEditorApplication() = default;

void CorvaneEditorApplication::initialise (const juce::String&)
{
    instanceChannel = std::make_unique<InstanceChannel> (InstanceChannel::defaultFolder(), [this] { anotherInstanceStarted ({}); });
    switch (instanceChannel->start())
    {
        case InstanceChannel::Start::askedRunningInstance:
            std::cerr << programnames::application << " is running already; its window was brought to the front." << std::endl;
            quit();
            return;
        case InstanceChannel::Start::runningInstanceUnreachable:
            std::cerr << programnames::application << " is running already (or starting)." << std::endl;
            quit();
            return;
        case InstanceChannel::Start::firstInstance:
        case InstanceChannel::Start::noChannel:
            break;
    }

    settings = std::make_unique<Settings> (Settings::defaultFolder());
    interaction = std::make_unique<JuceUserInteraction> (settings.get());
    simulator = makeApplicationSimulator();
    midiManager = std::make_unique<MidiManager> (makeApplicationPorts (*simulator));
    mainWindow = std::make_unique<MainWindow> (getApplicationName(), *midiManager, notifier, *interaction, *settings);
    usePreferredSansSerifTypeface();

    // The program works with its defaults; the user learns what became of the old file.
    if (settings->getStartNotice().isNotEmpty())
        notifier.warn ("Settings", settings->getStartNotice());
}

void CorvaneEditorApplication::shutdown()
{
    // The main component and its pages keep references to the MIDI manager: window first.
    mainWindow = nullptr;
    midiManager = nullptr;
    simulator = nullptr;
    interaction = nullptr;
    // Written now, whatever is still waiting for its short delay.
    settings = nullptr;
    instanceChannel = nullptr;
}

void CorvaneEditorApplication::anotherInstanceStarted (const juce::String&)
{
    if (mainWindow == nullptr)
        return;
    mainWindow->setMinimised (false);
    mainWindow->toFront (true);
}

CorvaneEditorApplication::MainWindow::MainWindow (const juce::String& name,
                                                  MidiManager& manager,
                                                  UserNotifier& notifier,
                                                  UserInteraction& interaction,
                                                  Settings& settingsToUse)
    : MainWindow (name, manager, notifier, interaction, nullptr, &settingsToUse)
{
}

CorvaneEditorApplication::MainWindow::MainWindow (const juce::String& name,
                                                  MidiManager& manager,
                                                  UserNotifier& notifier,
                                                  UserInteraction& interaction)
    : MainWindow (name, manager, notifier, interaction, std::make_unique<Settings>(), nullptr)
{
}

CorvaneEditorApplication::MainWindow::MainWindow (const juce::String& name,
                                                  MidiManager& manager,
                                                  UserNotifier& notifier,
                                                  UserInteraction& interaction,
                                                  std::unique_ptr<Settings> own,
                                                  Settings* external)
    : juce::DocumentWindow (name,
                            juce::Desktop::getInstance().getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                            juce::DocumentWindow::allButtons),
      ownSettings (std::move (own)),
      settings (external != nullptr ? *external : *ownSettings)
{
    const auto remembered = settings.getWindowBounds();

    setResizable (true, false);
    setUsingNativeTitleBar (true);
    auto* editor = new CorvaneEditor (manager, notifier, interaction, settings, library::defaultLibraryFile());
    setContentOwned (editor, true);

    // Large enough for the patch page with its editor pages, but never larger than the
    // display's usable area; the limits then keep it within what the pages can use.
    juce::Rectangle<int> area (openingWidth, openingHeight);
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    if (const auto* display = displays.getPrimaryDisplay())
        area = display->userArea;
    centreWithSize (juce::jmin (openingWidth, area.getWidth()), juce::jmin (openingHeight, area.getHeight()));
    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);

    // Where the user left it, if a display still shows it.
    juce::Array<juce::Rectangle<int>> displayAreas;
    for (const auto& display : displays.displays)
        displayAreas.add (display.userArea);
    if (remembered.has_value())
        if (const auto bounds = restoredWindowBounds (*remembered, displayAreas, { minimumWidth, minimumHeight }, { maximumWidth, maximumHeight }))
            setBounds (*bounds);

    placed = true;
    setVisible (true);

    // The library opens on its own thread once the window is up, so that start-up never waits
    // for it.
    juce::Component::SafePointer<CorvaneEditor> opened (editor);
    juce::MessageManager::callAsync ([opened] {
        if (opened != nullptr)
            opened->openLibrary();
    });
}

CorvaneEditorApplication::MainWindow::~MainWindow() { placed = false; }

void CorvaneEditorApplication::MainWindow::rememberBounds()
{
    // Bounds while building, minimised or filling the screen are no place to come back to.
    if (placed && ! isMinimised() && ! isFullScreen() && ! isKioskMode())
        settings.setWindowBounds (getBounds());
}

void CorvaneEditorApplication::MainWindow::moved()
{
    juce::DocumentWindow::moved();
    rememberBounds();
}

void CorvaneEditorApplication::MainWindow::resized()
{
    juce::DocumentWindow::resized();
    rememberBounds();
}

void CorvaneEditorApplication::MainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}

bool CorvaneEditorApplication::MainWindow::keyPressed (const juce::KeyPress& key)
{
    if (auto* content = getContentComponent(); content != nullptr && content->keyPressed (key))
        return true;
    return juce::DocumentWindow::keyPressed (key);
}

void CorvaneEditorApplication::MainWindow::parentHierarchyChanged()
{
    juce::DocumentWindow::parentHierarchyChanged();

    // The desktop's title bar, task bar and window switcher show the native window's icon;
    // the native window is made anew whenever the window goes (back) onto the desktop, as
    // setUsingNativeTitleBar does during construction.
    if (auto* peer = getPeer())
        peer->setIcon (icon);
}
} // namespace lumo
