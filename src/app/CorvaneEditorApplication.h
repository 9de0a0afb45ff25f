#pragma once

#include "app/AlertWindowNotifier.h"
#include "common/Bytes.h"
#include "app/ApplicationIcon.h"
#include "app/InstanceChannel.h"
#include "common/ProgramNames.h"
#include "midi/MidiManager.h"
#include "settings/Settings.h"
#include "views/JuceUserInteraction.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace lumo
{
class VirtualMidiPeer;

/** The application object: one instance, the MIDI manager, the main window. */
class CorvaneEditorApplication final : public juce::JUCEApplication
{
public:
    CorvaneEditorApplication();
    ~CorvaneEditorApplication() override;

    const juce::String getApplicationName() override { return programnames::application; }
    const juce::String getApplicationVersion() override { return programnames::version; }
    /** One instance is allowed, but InstanceChannel keeps to that rather than JUCE: JUCE's check
        ends a second start before it can reach the running instance, and on Linux JUCE passes
        nothing between instances. */
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    /** Another start asked for this instance: its window comes to the front. */
    void anotherInstanceStarted (const juce::String&) override;
    void systemRequestedQuit() override { quit(); }

    /** The document window whose content is the main component. */
    class MainWindow final : public juce::DocumentWindow
    {
    public:
        /** The size the window opens with, when the display has room: every page shows whole. */
        static constexpr int openingWidth = 1280;
        static constexpr int openingHeight = 900;

        static constexpr int minimumWidth = 496, minimumHeight = 640;
        static constexpr int maximumWidth = 1296, maximumHeight = 1180;

        /** Opens where the settings remember it, when a display still shows that place, and
            remembers where the user moves it. */
        MainWindow (const juce::String& name, MidiManager& midiManager, UserNotifier& notifier, UserInteraction& interaction, Settings& settings);
        /** With settings that live in memory only. */
        MainWindow (const juce::String& name, MidiManager& midiManager, UserNotifier& notifier, UserInteraction& interaction);
        ~MainWindow() override;

        void closeButtonPressed() override;
        void parentHierarchyChanged() override;
        void moved() override;
        void resized() override;
        /** Keys that reach the window itself, when no component has the focus, go to its content
            (which takes Undo and Redo) as they would from a focused component. */
        bool keyPressed (const juce::KeyPress& key) override;

    private:
        MainWindow (const juce::String&, MidiManager&, UserNotifier&, UserInteraction&, std::unique_ptr<Settings> own, Settings* external);
        void rememberBounds();

        std::unique_ptr<Settings> ownSettings;
        Settings& settings;
        bool placed = false;

        /** The program's icon, handed to the desktop at this size; it scales it to wherever it shows. */
        const juce::Image icon { makeApplicationIcon (128) };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
    };

    MainWindow* getMainWindow() const noexcept { return mainWindow.get(); }

private:
    std::unique_ptr<InstanceChannel> instanceChannel;
    std::unique_ptr<VirtualMidiPeer> simulator;
    AlertWindowNotifier notifier;
    /** Outlives everything that remembers in it. */
    std::unique_ptr<Settings> settings;
    std::unique_ptr<JuceUserInteraction> interaction;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<MidiManager> midiManager;
    juce::TooltipWindow tooltipWindow;
};
} // namespace lumo
