#pragma once

#include "BenchMain.h"
#include "history/EditHistory.h"
#include "history/PatchCompare.h"
#include "history/PatchEdits.h"
#include "midi/SimulatedLumo.h"
#include "midi/VirtualMidiPorts.h"
#include "store/SoundStore.h"
#include "support/Fakes.h"
#include "support/ScriptedInteraction.h"
#include "views/PatchEditorPage.h"
#include "views/SynthesisEditorHost.h"

#include <memory>

namespace lumo::bench
{
/** The patch page in a window at the program's opening size, against the simulated synthesizer
    over the virtual ports, with the window's history behind it; with the synthesis editor pages
    below it when asked for. Built and torn down on the message thread. */
struct PatchPageOnScreen
{
    explicit PatchPageOnScreen (bool withEditorPages = false)
    {
        manager.selectMainInput (1);
        manager.openOutput (0);
        onMessageThread ([this, withEditorPages] {
            page = withEditorPages ? std::make_unique<PatchEditorPage> (edits, interaction, std::make_unique<SynthesisEditorHost> (edits))
                                   : std::make_unique<PatchEditorPage> (edits, interaction);
            window = std::make_unique<juce::DocumentWindow> ("Patch page", juce::Colours::darkgrey, 0);
            window->setContentNonOwned (page.get(), false);
            window->setSize (1270, 818);
            window->setVisible (true);
        });
    }

    ~PatchPageOnScreen()
    {
        onMessageThread ([this] {
            window = nullptr;
            page = nullptr;
        });
    }

    SimulatedLumo simulator;
    MidiManager manager { std::make_unique<VirtualMidiPorts> (simulator) };
    test::FakeDeviceContext context;
    test::RecordingNotifier notifier;
    SoundStore store { context, manager, notifier };
    EditHistory history;
    PatchCompare compare { store, history };
    PatchEdits edits { store, history, compare };
    test::ScriptedInteraction interaction;
    std::unique_ptr<PatchEditorPage> page;
    std::unique_ptr<juce::DocumentWindow> window;
};
} // namespace lumo::bench
