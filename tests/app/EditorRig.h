#pragma once

#include "app/CorvaneEditor.h"
#include "settings/Settings.h"
#include "support/Fakes.h"
#include "support/MessagePump.h"
#include "support/ScriptedInteraction.h"

namespace lumo::test
{
/** The program's main component over fake system ports the test lists and changes, with the
    user's settings when given (memory-only ones otherwise). */
struct EditorRig
{
    EditorRig (juce::StringArray inputs, juce::StringArray outputs, Settings* settings = nullptr)
    {
        auto fake = std::make_unique<FakeMidiPorts> (inputs, outputs);
        ports = fake.get();
        shared = fake->shared;
        manager = std::make_unique<MidiManager> (std::move (fake));
        editor = settings != nullptr ? std::make_unique<CorvaneEditor> (*manager, notifier, interaction, *settings)
                                     : std::make_unique<CorvaneEditor> (*manager, notifier, interaction);
        drainMessageQueue(); // the selectors notify, and the ports open, once the message loop runs
    }

    ~EditorRig()
    {
        editor.reset();
        manager.reset();
    }

    /** Devices come and go: the system's lists become these, and it says so. */
    void portsBecome (juce::StringArray inputs, juce::StringArray outputs)
    {
        ports->inputs = std::move (inputs);
        ports->outputs = std::move (outputs);
        ports->announceChange();
    }

    std::vector<juce::MidiMessage> sent() const
    {
        const juce::ScopedLock sl (shared->lock);
        return shared->sent;
    }

    size_t sentCount() const { return sent().size(); }

    static juce::StringArray entries (juce::ComboBox& box)
    {
        juce::StringArray texts;
        for (int i = 0; i < box.getNumItems(); ++i)
            texts.add (box.getItemText (i));
        return texts;
    }

    RecordingNotifier notifier;
    ScriptedInteraction interaction;
    FakeMidiPorts* ports = nullptr;
    std::shared_ptr<FakeMidiPorts::Shared> shared;
    std::unique_ptr<MidiManager> manager;
    std::unique_ptr<CorvaneEditor> editor;
};
} // namespace lumo::test
